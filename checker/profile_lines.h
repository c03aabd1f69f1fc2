// Where the profile functions find a key, so that each finding can name the
// line an editor jumps to.
#pragma once

#include <cstddef>
#include <span>

namespace zmscheck {

// The 1-based line of the key that a profile read of `section` and `key`
// would take its value from: the first section of that name, and in it the
// first key of that name (ASCII letters in either case, blanks around the
// names ignored). When that key is missing (or `key` is empty), the line of
// the section; 0 when the section is missing too. `text` is the file's bytes
// in code page 932.
unsigned line_of_key(std::span<const char> text, const char* section, const char* key);

}  // namespace zmscheck
