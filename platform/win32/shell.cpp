#include "platform/shell.h"

#include <shellapi.h>

#include "platform/system_library.h"

// shell32 is loaded at run time: imported, it brings DLLs along before the
// program's first line, looked for in the program's folder first.
namespace platform {

namespace {

constexpr char kShell[] = "shell32.dll";

}  // namespace

HICON extract_icon(HINSTANCE instance, const char* file, unsigned index) {
    auto* extract = system_function<decltype(ExtractIconA)>(kShell, "ExtractIconA");
    return extract ? extract(instance, file, index) : nullptr;
}

HICON extract_associated_icon(HINSTANCE instance, char* path, WORD index) {
    auto* extract =
        system_function<decltype(ExtractAssociatedIconA)>(kShell, "ExtractAssociatedIconA");
    return extract ? extract(instance, path, &index) : nullptr;
}

HICON extract_icon_sized(const char* file, int index, int size) {
    using Extract = UINT WINAPI(LPCSTR, int, int, int, HICON*, UINT*, UINT, UINT);
    // In user32 since Windows 2000; looked up, as the import would keep
    // older systems from starting the program.
    auto* extract = system_function<Extract>("user32.dll", "PrivateExtractIconsA");
    HICON icon = nullptr;
    if (!extract || extract(file, index, size, size, &icon, nullptr, 1, 0) != 1) return nullptr;
    return icon;
}

bool get_icon_location(const char* path, char* file, int file_size, int& index) {
    auto* info_of = system_function<decltype(SHGetFileInfoA)>(kShell, "SHGetFileInfoA");
    SHFILEINFOA info{};
    if (!info_of || !info_of(path, 0, &info, sizeof info, SHGFI_ICONLOCATION) ||
        info.szDisplayName[0] == '\0')
        return false;
    int n = 0;
    while (info.szDisplayName[n] && n + 1 < file_size) file[n] = info.szDisplayName[n], ++n;
    if (info.szDisplayName[n]) return false;
    file[n] = '\0';
    index = info.iIcon;
    return true;
}

void destroy_icon(HICON icon) {
    if (icon) DestroyIcon(icon);
}

INT_PTR shell_execute(const char* verb, const char* file, const char* parameters,
                      const char* folder, int show) {
    auto* execute = system_function<decltype(ShellExecuteA)>(kShell, "ShellExecuteA");
    // SE_ERR_DLLNOTFOUND, as the call itself reports a missing DLL.
    if (!execute) return 32;
    return reinterpret_cast<INT_PTR>(execute(nullptr, verb, file, parameters, folder, show));
}

}  // namespace platform
