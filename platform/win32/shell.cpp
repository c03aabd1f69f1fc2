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
