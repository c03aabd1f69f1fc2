// Byte-string helpers for code page 932 texts and paths. Every search for a
// backslash or a full stop steps over the second byte of a double-byte
// character, whose value may be 0x5C or 0x2E too (ソ is 0x83 0x5C).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace setup {

constexpr std::size_t kPathBuffer = 520;  // 519 bytes of path and the NUL

constexpr bool is_lead_byte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

std::size_t text_length(const char* text);

// Index of the last backslash that is a separator, or -1 when there is none.
long last_backslash(const char* text);
// True when the last character (not a trailing byte) is a backslash.
bool ends_with_backslash(const char* text);
// The text after the last backslash, or the whole text when it has none.
const char* after_last_backslash(const char* text);

// Copies text into out. When it does not fit (with its NUL), out becomes the
// empty text and the result is false: a cut path would name another file.
bool copy_text(std::span<char> out, const char* text);
// The same for a copy of the first `count` bytes of text.
bool copy_prefix(std::span<char> out, const char* text, std::size_t count);
// Writes the parts one after another. When they do not fit, out becomes the
// empty text and the result is false.
bool join_texts(std::span<char> out, std::initializer_list<const char*> parts);
// Appends to the text already in out; on overflow out is left unchanged.
bool append_text(std::span<char> out, const char* text);
// The text before the last backslash ("" when there is none): a path's
// folder without its closing backslash.
bool copy_folder_part(std::span<char> out, const char* path);

// ASCII letters match in either case; every other character, double-byte
// ones whole, matches only itself.
constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
bool equal_ignoring_ascii_case(const char* a, const char* b);
bool begins_with(const char* text, const char* prefix);

// Replaces the last three bytes of a path (an extension's letters); a
// shorter path stays as it is.
void replace_last_three(char* path, const char* letters);

constexpr std::size_t kDecimalBuffer = 11;  // any 32-bit number and the NUL

// Decimal text of an unsigned number.
void format_decimal(char (&out)[kDecimalBuffer], std::uint32_t value);

// Key name of a numbered key: the base word and the number in decimal
// ("FileName" and 3 give "FileName3"; an empty base gives "3"). When it does
// not fit, out becomes the empty text and the result is false.
bool numbered_key(std::span<char> out, const char* base, std::uint32_t number);

// The parameter text of a full command line: the program name is skipped (to
// its closing quote when it begins with one, otherwise to the first blank or
// control character), then every blank and control character after it.
const char* cut_parameter_text(const char* command_line);

// The path a parameter text names: the text itself, or the text inside one
// pair of double quotes that encloses it whole, as launchers and a drop onto
// the program give a path with blanks. When it does not fit, out becomes the
// empty text and the result is false.
bool copy_parameter_path(std::span<char> out, const char* parameter_text);

// True when the text from the last full stop on equals ".zms" in any ASCII case.
bool has_package_extension(const char* path);

}  // namespace setup
