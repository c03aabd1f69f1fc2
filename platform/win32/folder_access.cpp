#include "platform/folder_access.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/system_library.h"

namespace platform {

namespace {

constexpr DWORD kWidePath = 520;

// False when a character has no form of its own in the ANSI code page (it
// would become '?' or a look-alike, naming another file) or it does not fit.
// Systems before Windows 2000 know no WC_NO_BEST_FIT_CHARS (without it they
// still say where the default character was put), and with UTF-8 as the
// ANSI code page, where every character has its form, nothing may be asked.
bool narrow_exactly(const wchar_t* wide, char* out, std::size_t out_size) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        BOOL replaced = FALSE;
        int n = WideCharToMultiByte(CP_ACP, attempt == 0 ? WC_NO_BEST_FIT_CHARS : 0, wide, -1,
                                    out, int(out_size), nullptr, attempt < 2 ? &replaced : nullptr);
        if (n > 0) return !replaced;
        DWORD error = GetLastError();
        if (error != ERROR_INVALID_FLAGS && error != ERROR_INVALID_PARAMETER) break;
    }
    return false;
}

}  // namespace

// The name holds the process id, and the file goes when its handle closes
// (when the process ends, at the latest): no other run has it open.
bool can_create_file_in(const char* folder) {
    char name[1024];  // as much as wsprintfA writes
    wsprintfA(name, "%s\\~ZMS%X.TMP", folder, unsigned(GetCurrentProcessId()));
    HANDLE h = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

AnsiPath ansi_path_of(const wchar_t* wide, char* out, std::size_t out_size) {
    if (narrow_exactly(wide, out, out_size)) return AnsiPath::ok;
    wchar_t short_form[kWidePath];
    DWORD n = GetShortPathNameW(wide, short_form, kWidePath);
    if (n != 0 && n < kWidePath && narrow_exactly(short_form, out, out_size)) return AnsiPath::ok;
    out[0] = '\0';
    return AnsiPath::not_in_code_page;
}

namespace {

AnsiPath shell_folder(int folder, char* out, std::size_t out_size) {
    out[0] = '\0';
    using Function = HRESULT WINAPI(HWND, int, HANDLE, DWORD, LPWSTR);
    auto* query = system_function<Function>("shell32.dll", "SHGetFolderPathW");
    wchar_t wide[MAX_PATH];
    if (!query || query(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, wide) != S_OK)
        return AnsiPath::unavailable;
    return ansi_path_of(wide, out, out_size);
}

}  // namespace

AnsiPath get_app_data_folder(char* out, std::size_t out_size) {
    return shell_folder(CSIDL_APPDATA, out, out_size);
}

AnsiPath get_local_app_data_folder(char* out, std::size_t out_size) {
    return shell_folder(CSIDL_LOCAL_APPDATA, out, out_size);
}

AnsiPath get_own_path(char* out, std::size_t out_size) {
    out[0] = '\0';
    wchar_t wide[kWidePath];
    DWORD n = GetModuleFileNameW(nullptr, wide, kWidePath);
    if (n != 0 && n < kWidePath) return ansi_path_of(wide, out, out_size);
    // Where the wide call is a stub (Windows 95, 98 and Me), the ANSI one.
    n = GetModuleFileNameA(nullptr, out, DWORD(out_size));
    return n == 0 || n >= out_size ? AnsiPath::unavailable : AnsiPath::ok;
}

}  // namespace platform
