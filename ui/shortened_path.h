// A long path shortened in its middle for a text field of fixed size: the
// drive and first folder, "...", and the end of the path, so that the file
// name (and any text that follows the path in the field) stays in view.
#pragma once

#include <cstddef>
#include <span>

namespace setup {

// Whether a text, with the path in it, fits its field.
using TextFits = bool (*)(const char* path, void* context);

// Writes into `out` the path itself when `fits` accepts it. Otherwise the
// path with a part of its middle replaced by "...": what stays is the head up
// to and including the first backslash after the drive or server ("C:\",
// "\\server\"), then "...", then as much of the path's end as fits, cut
// before a backslash where one fits at all. The file name is never cut
// unless even the head, "..." and the file name do not fit; then as much of
// its end as fits. Double-byte characters are never split. When nothing
// fits, the shortest form is written. `out` holds at least the path's length
// and the NUL.
void shorten_path_middle(std::span<char> out, const char* path, TextFits fits, void* context);

}  // namespace setup
