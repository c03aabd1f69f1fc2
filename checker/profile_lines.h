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

// One line of the file as the profile functions see it.
enum class LineKind { blank, comment, section, key, no_equals };
struct ProfileLine {
    LineKind kind;
    unsigned number;     // 1-based
    const char* name;    // section name inside the brackets, or key name; trimmed
    std::size_t name_length;
    const char* value;   // the key's value, trimmed
    std::size_t value_length;
};
using LineVisit = void (*)(const ProfileLine& line, void* context);

// Every line in order, split as line_of_key splits them. A line that begins
// with ';' is a comment; a line in brackets opens a section; a line with '='
// gives a key; any other non-blank line has no '='.
void scan_profile_lines(std::span<const char> text, LineVisit visit, void* context);

// Names as the profile functions match them (ASCII case ignored, blanks
// around them not part of them).
bool profile_names_match(const char* a, std::size_t a_length, const char* b, std::size_t b_length);

}  // namespace zmscheck
