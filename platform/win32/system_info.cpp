#include "platform/system_info.h"

#include <windows.h>

#include <sddl.h>

#include "platform/system_library.h"

namespace platform {

namespace {

struct TokenUserBytes {
    alignas(TOKEN_USER) unsigned char bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    PSID sid() { return reinterpret_cast<TOKEN_USER*>(bytes)->User.Sid; }
};

bool read_token_user(HANDLE process, TokenUserBytes& out) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return false;
    DWORD length = 0;
    BOOL read = GetTokenInformation(token, TokenUser, out.bytes, sizeof out.bytes, &length);
    CloseHandle(token);
    return read;
}

}  // namespace

// GetShellWindow is looked up at run time: the oldest systems lack it.
DesktopUser get_desktop_user() {
    using Function = HWND WINAPI();
    auto* get_shell_window = system_function<Function>("user32.dll", "GetShellWindow");
    HWND shell = get_shell_window ? get_shell_window() : nullptr;
    DWORD id = 0;
    if (!shell || !GetWindowThreadProcessId(shell, &id)) return DesktopUser::unknown;
    // PROCESS_QUERY_LIMITED_INFORMATION, which systems before Vista refuse.
    HANDLE process = OpenProcess(0x1000, FALSE, id);
    if (!process) process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, id);
    if (!process) return DesktopUser::unknown;
    TokenUserBytes shell_user, own_user;
    bool known = read_token_user(process, shell_user) &&
                 read_token_user(GetCurrentProcess(), own_user);
    CloseHandle(process);
    if (!known) return DesktopUser::unknown;
    return EqualSid(shell_user.sid(), own_user.sid()) ? DesktopUser::same : DesktopUser::other;
}

bool get_own_user_sid(char* out, std::size_t out_size) {
    if (out_size == 0) return false;
    out[0] = '\0';
    TokenUserBytes own;
    char* text = nullptr;
    if (!read_token_user(GetCurrentProcess(), own) || !ConvertSidToStringSidA(own.sid(), &text))
        return false;
    std::size_t n = 0;
    while (text[n] != '\0') ++n;
    bool fits = n < out_size;
    if (fits) CopyMemory(out, text, n + 1);
    LocalFree(text);
    return fits;
}

unsigned long get_version_platform_id() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    static_assert(sizeof(OSVERSIONINFOA) == 148);
    GetVersionExA(&info);
    return info.dwPlatformId;
}

unsigned get_windows_directory(char* out, std::size_t out_size) {
    return GetWindowsDirectoryA(out, static_cast<UINT>(out_size));
}

unsigned get_system_directory(char* out, std::size_t out_size) {
    return GetSystemDirectoryA(out, static_cast<UINT>(out_size));
}

const char* get_command_line() { return GetCommandLineA(); }

std::uint64_t query_performance_counter() {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return std::uint64_t(count.QuadPart);
}

std::uint64_t query_performance_frequency() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return std::uint64_t(frequency.QuadPart);
}

}  // namespace platform
