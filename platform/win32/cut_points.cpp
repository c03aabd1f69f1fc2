/*
 * Ends the process with exit code 99 at a chosen call, which the environment picks once, at the
 * first hook reached. Only calls of the chosen kind are counted: with SETUP_CUT_AT=3 and no
 * SETUP_CUT_MID, two changes pass and the third ends the run.
 */
#include "platform/win32/cut_points.h"

#ifdef SETUP_CUT_POINTS

#include <windows.h>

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

// True when this call is the one to cut at; counts the calls of its kind.
bool reached(bool copy) {
    static const long at = number_in("SETUP_CUT_AT");
    static const bool mid = number_in("SETUP_CUT_MID") >= 0;
    static long seen = 0;
    if (at <= 0 || mid != copy) return false;
    return ++seen == at;
}

}  // namespace

void cut_before_change() {
    if (reached(false)) ExitProcess(99);
}

void cut_copy(const char* source, const char* target, bool fail_if_exists) {
    // A copy also counts as a change, so it can be cut before it starts.
    cut_before_change();
    if (!reached(true)) return;
    CopyFileA(source, target, fail_if_exists ? TRUE : FALSE);
    HANDLE h = CreateFileA(target, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        SetFilePointer(h, LONG(GetFileSize(h, nullptr) / 2), nullptr, FILE_BEGIN);
        SetEndOfFile(h);
        CloseHandle(h);
    }
    ExitProcess(99);
}

}  // namespace platform

#endif
