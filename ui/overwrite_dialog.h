// The overwrite confirmation: template 104, owned by the progress window,
// with the two files' icons, sizes and dates.
#pragma once

#include <span>
#include <windows.h>

namespace setup {

enum class OverwriteAnswer { replace, replace_all, keep, cancel };

// Asks whether `target` is replaced by `source`. No, and a dialog that
// cannot be created, keep the file; Cancel, Escape and the close box cancel.
OverwriteAnswer ask_overwrite(HINSTANCE instance, HWND owner, const char* source,
                              const char* target);

// The size-and-date text of a file (format_file_description); size and date
// read "?" when the file cannot be opened.
void describe_file(std::span<char> out, const char* path);

}  // namespace setup
