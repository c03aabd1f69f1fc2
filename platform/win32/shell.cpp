#include "platform/shell.h"

#include <shellapi.h>

namespace platform {

HICON extract_icon(HINSTANCE instance, const char* file, unsigned index) {
    return ExtractIconA(instance, file, index);
}

HICON extract_associated_icon(HINSTANCE instance, char* path, WORD index) {
    return ExtractAssociatedIconA(instance, path, &index);
}

void destroy_icon(HICON icon) {
    if (icon) DestroyIcon(icon);
}

INT_PTR shell_execute(const char* verb, const char* file, const char* parameters,
                      const char* folder, int show) {
    return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, verb, file, parameters, folder, show));
}

}  // namespace platform
