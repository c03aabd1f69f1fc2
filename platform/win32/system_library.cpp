#include "platform/system_library.h"

#include <windows.h>

namespace platform {

namespace {

constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

using SetDefaultDllDirectoriesCall = BOOL WINAPI(DWORD);
using SetDllDirectoryCall = BOOL WINAPI(LPCSTR);

void* kernel32_function(const char* name) {
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    return kernel32 ? reinterpret_cast<void*>(GetProcAddress(kernel32, name)) : nullptr;
}

HMODULE load_system_library(const char* dll) {
    if (HMODULE module = LoadLibraryExA(dll, nullptr, kSearchSystem32)) return module;
    // Systems without the flag refuse it: name the file in the system folder.
    char path[MAX_PATH];
    UINT n = GetSystemDirectoryA(path, MAX_PATH);
    if (n == 0 || n + 1 + lstrlenA(dll) >= MAX_PATH) return nullptr;
    if (path[n - 1] != '\\') path[n++] = '\\';
    lstrcpyA(path + n, dll);
    return LoadLibraryA(path);
}

}  // namespace

void restrict_dll_search_to_system_folder() {
    if (auto* set_default = reinterpret_cast<SetDefaultDllDirectoriesCall*>(
            kernel32_function("SetDefaultDllDirectories"));
        set_default && set_default(kSearchSystem32))
        return;
    if (auto* set_directory =
            reinterpret_cast<SetDllDirectoryCall*>(kernel32_function("SetDllDirectoryA")))
        set_directory("");
}

void* find_system_function(const char* dll, const char* function) {
    HMODULE module = load_system_library(dll);
    return module ? reinterpret_cast<void*>(GetProcAddress(module, function)) : nullptr;
}

}  // namespace platform
