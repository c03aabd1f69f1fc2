#include "platform/win32/cut_points.h"

#ifdef SETUP_CUT_POINTS

#include <windows.h>

#include "platform/change_hook.h"

namespace platform {

namespace {

// Gives -1 for a variable that is unset, empty or over 15 characters, and 0 for text without
// leading digits, so any short text in SETUP_CUT_MID turns it on.
long number_in(const char* name) {
    char text[16];
    DWORD n = GetEnvironmentVariableA(name, text, sizeof text);
    if (n == 0 || n >= sizeof text) return -1;
    long value = 0;
    for (const char* c = text; *c >= '0' && *c <= '9'; ++c) value = value * 10 + (*c - '0');
    return value;
}

// Where the run is cut: before the change, after it (its result on the
// machine), or half-way through a copy.
enum class Phase { before, after, mid };

Phase cut_phase() {
    if (number_in("SETUP_CUT_MID") >= 0) return Phase::mid;
    return number_in("SETUP_CUT_AFTER") >= 0 ? Phase::after : Phase::before;
}

// True when this change is the one to cut at; counts the changes of its kind.
bool reached(Phase phase) {
    static const long at = number_in("SETUP_CUT_AT");
    static const Phase cut = cut_phase();
    static long seen = 0;
    if (at <= 0 || cut != phase) return false;
    return ++seen == at;
}

void cut_after(const Change&, unsigned long) {
    if (reached(Phase::after)) ExitProcess(99);
}

void cut_before(const Change& change) {
    if (reached(Phase::before)) ExitProcess(99);
    if (change.kind != ChangeKind::file_copied || !reached(Phase::mid)) return;
    // Half the file written, as a copy ended part-way leaves it.
    CopyFileA(change.detail, change.subject, change.fail_if_exists ? TRUE : FALSE);
    HANDLE h = CreateFileA(change.subject, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        SetFilePointer(h, LONG(GetFileSize(h, nullptr) / 2), nullptr, FILE_BEGIN);
        SetEndOfFile(h);
        CloseHandle(h);
    }
    ExitProcess(99);
}

// Opened at the first change and kept open: a line written is in the file
// however the run ends after it.
HANDLE trace_file() {
    static HANDLE file = [] {
        char path[MAX_PATH];
        DWORD n = GetEnvironmentVariableA("SETUP_CHANGE_TRACE", path, sizeof path);
        if (n == 0 || n >= sizeof path) return INVALID_HANDLE_VALUE;
        return CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, 0, nullptr);
    }();
    return file;
}

void write_text(HANDLE file, const char* text) {
    DWORD written;
    if (text) WriteFile(file, text, DWORD(lstrlenA(text)), &written, nullptr);
}

void trace_after(const Change& change, unsigned long error) {
    HANDLE file = trace_file();
    if (file == INVALID_HANDLE_VALUE) return;
    bool named_below = change.kind == ChangeKind::key_created ||
                       change.kind == ChangeKind::key_deleted ||
                       change.kind == ChangeKind::value_set ||
                       change.kind == ChangeKind::value_deleted;
    write_text(file, change_kind_name(change.kind));
    write_text(file, "\t");
    write_text(file, change.subject);
    if (named_below) {
        write_text(file, "\\");
        write_text(file, change.name);
    }
    write_text(file, "\t");
    if (change.kind == ChangeKind::profile_written) {
        write_text(file, "[");
        write_text(file, change.detail);
        write_text(file, "]");
        write_text(file, change.name);
    } else {
        write_text(file, named_below ? change.subject : change.detail);
    }
    char code[16];
    wsprintfA(code, "\t%lu\r\n", error);
    write_text(file, code);
}

ChangeObserver cut_points{cut_before, cut_after, nullptr};

}  // namespace

ChangeObserver test_build_observers{nullptr, trace_after, &cut_points};

}  // namespace platform

#endif
