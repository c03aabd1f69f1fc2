// Filling the catalogue's formats ("%s", "%d", "%02d", "%%") with our own
// decimal formatting, so the texts need neither wsprintf nor the C library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace setup {

// One value for a conversion: a text, or a number when `text` is null. A
// text given for "%d" stands in for a number that is not known.
struct FormatArg {
    const char* text;
    std::int64_t number;
};
constexpr FormatArg text_arg(const char* text) { return {text, 0}; }
constexpr FormatArg number_arg(std::int64_t number) { return {nullptr, number}; }

// Decimal digits of an unsigned 64-bit number (at most 20 and the NUL).
constexpr std::size_t kDecimal64Buffer = 21;
void format_decimal64(char (&out)[kDecimal64Buffer], std::uint64_t value);

// Writes the format with its conversions filled from `args` in order. When
// the result does not fit (or an argument is missing), out becomes the empty
// text and the result is false.
bool fill_format(std::span<char> out, const char* format, std::initializer_list<FormatArg> args);

}  // namespace setup
