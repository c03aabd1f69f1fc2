#include "platform/system_library.h"

#include <windows.h>

namespace platform {

namespace {

constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
constexpr int kMaxDllName = 16;                // "comctl32.dll", "shell32.dll"

using SetDefaultDllDirectoriesCall = BOOL WINAPI(DWORD);
using SetDllDirectoryCall = BOOL WINAPI(LPCSTR);

HMODULE load_system_library(const char* dll) {
    if (HMODULE module = LoadLibraryExA(dll, nullptr, kSearchSystem32)) return module;
    // Systems without the flag refuse it: name the file in the system folder.
    char path[MAX_PATH + kMaxDllName + 1];
    UINT n = GetSystemDirectoryA(path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return nullptr;
    path[n] = '\\';
    lstrcpynA(path + n + 1, dll, kMaxDllName);
    return LoadLibraryA(path);
}

}  // namespace

void restrict_dll_search_to_system_folder() {
    HMODULE kernel32 = GetModuleHandleA("kernel32.dll");
    auto* set_default = reinterpret_cast<SetDefaultDllDirectoriesCall*>(
        reinterpret_cast<void*>(GetProcAddress(kernel32, "SetDefaultDllDirectories")));
    if (set_default && set_default(kSearchSystem32)) return;
    auto* set_directory = reinterpret_cast<SetDllDirectoryCall*>(
        reinterpret_cast<void*>(GetProcAddress(kernel32, "SetDllDirectoryA")));
    if (set_directory) set_directory("");
}

void* find_system_function(const char* dll, const char* function) {
    HMODULE module = load_system_library(dll);
    return module ? reinterpret_cast<void*>(GetProcAddress(module, function)) : nullptr;
}

}  // namespace platform
