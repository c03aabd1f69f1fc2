#include "platform/run_log.h"

#include <windows.h>

namespace platform {

namespace {

HANDLE log_file = INVALID_HANDLE_VALUE;
constexpr int kLineChars = 4096;
// The line's conversion, taken from the heap once the log is open.
wchar_t* wide = nullptr;
char* utf8 = nullptr;
constexpr int kUtf8Bytes = kLineChars * 3 + 2;

void write_bytes(const char* bytes, DWORD length) {
    DWORD written;
    WriteFile(log_file, bytes, length, &written, nullptr);
}

}  // namespace

bool open_run_log(const char* path) {
    log_file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log_file == INVALID_HANDLE_VALUE) return false;
    wide = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, kLineChars * sizeof(wchar_t)));
    utf8 = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, kUtf8Bytes));
    if (!wide || !utf8) {
        CloseHandle(log_file);
        log_file = INVALID_HANDLE_VALUE;
        return false;
    }
    LARGE_INTEGER size;
    if (GetFileSizeEx(log_file, &size) && size.QuadPart == 0) write_bytes("\xEF\xBB\xBF", 3);
    return true;
}

bool run_log_open() { return log_file != INVALID_HANDLE_VALUE; }

void write_run_log_line(const char* text) {
    if (log_file == INVALID_HANDLE_VALUE) return;
    int n = MultiByteToWideChar(932, 0, text, -1, wide, kLineChars);
    if (n <= 0) {
        // Longer than a line holds: as much as fits.
        n = kLineChars;
        wide[n - 1] = L'\0';
    }
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, n - 1, utf8, kUtf8Bytes - 2, nullptr, nullptr);
    if (bytes < 0) bytes = 0;
    utf8[bytes] = '\r';
    utf8[bytes + 1] = '\n';
    write_bytes(utf8, DWORD(bytes + 2));
}

void local_time_text(char (&out)[24]) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    wsprintfA(out, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
              t.wSecond);
}

}  // namespace platform
