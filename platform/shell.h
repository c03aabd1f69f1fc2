// Shell service: icons and opening a file with its associated program.
#pragma once

#include <windows.h>

namespace platform {

HICON extract_icon(HINSTANCE instance, const char* file, unsigned index);
// The call may rewrite `path` (a 520-byte buffer of the caller's).
HICON extract_associated_icon(HINSTANCE instance, char* path, WORD index);
// PrivateExtractIconsA: icon `index` of a file (a negative index names a
// resource id) at `size` pixels; null when it cannot be had.
HICON extract_icon_sized(const char* file, int index, int size);
// SHGetFileInfoA with SHGFI_ICONLOCATION: the file and index of the icon of
// the path's type; false when the system names none.
bool get_icon_location(const char* path, char* file, int file_size, int& index);
void destroy_icon(HICON icon);
// ShellExecuteA with no owner window; the result as the call returns it.
INT_PTR shell_execute(const char* verb, const char* file, const char* parameters,
                      const char* folder, int show);

}  // namespace platform
