/*
 * Measures, searches, compares, builds and parses NUL-terminated code page 932 texts in buffers
 * the caller owns, with no allocation and no shared state. The searches for a backslash or full
 * stop share one forward scan, and the path helpers cut at the index it returns. The bounded
 * writers check for room, NUL included, before each write; copy_text and copy_folder_part rest on
 * copy_prefix, and numbered_key on join_texts.
 */
#include "base/cp932_text.h"

#include <cstring>

namespace setup {

std::size_t text_length(const char* text) { return std::strlen(text); }

namespace {

// Index of the last single-byte character `wanted`, skipping trailing bytes.
long last_single_byte(const char* text, char wanted) {
    // A byte's role depends on the bytes before it, so the scan must run from the start and cannot
    // search backwards. In 0x83 0x5C 0x5C the first 0x5C is skipped as a trailing byte and the
    // result is 2.
    long found = -1;
    for (long i = 0; text[i] != '\0'; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (is_lead_byte(c)) {
            if (text[i + 1] == '\0') break;  // a lone lead byte ends the text
            ++i;
            continue;
        }
        if (text[i] == wanted) found = i;
    }
    return found;
}

// The cast keeps bytes from 0x80 up from counting as blanks where char is signed. Leaving out NUL
// makes the skipping loops stop at the end of the text.
constexpr bool blank_or_control(char c) {
    return static_cast<unsigned char>(c) <= ' ' && c != '\0';
}

// Index of the last full stop that is a character of its own, or -1.
long last_full_stop(const char* text) { return last_single_byte(text, '.'); }

}  // namespace

long last_backslash(const char* text) { return last_single_byte(text, '\\'); }

bool ends_with_backslash(const char* text) {
    long at = last_backslash(text);
    // Without the test of `at`, an empty text would pass, since -1 + 1 is the index of its NUL.
    return at >= 0 && text[at + 1] == '\0';
}

const char* after_last_backslash(const char* text) {
    long at = last_backslash(text);
    return at < 0 ? text : text + at + 1;
}

// `text` must hold at least `count` bytes, as no NUL is looked for here.
bool copy_prefix(std::span<char> out, const char* text, std::size_t count) {
    if (out.empty()) return false;
    if (count + 1 > out.size()) {
        out[0] = '\0';
        return false;
    }
    std::memmove(out.data(), text, count);
    out[count] = '\0';
    return true;
}

bool copy_text(std::span<char> out, const char* text) {
    return copy_prefix(out, text, text_length(text));
}

bool join_texts(std::span<char> out, std::initializer_list<const char*> parts) {
    if (out.empty()) return false;
    std::size_t used = 0;
    for (const char* part : parts) {
        std::size_t n = text_length(part);
        if (used + n + 1 > out.size()) {
            out[0] = '\0';
            return false;
        }
        // Only the part being moved may overlap its destination; a later part lying in `out` could
        // already be overwritten.
        std::memmove(out.data() + used, part, n);
        used += n;
    }
    out[used] = '\0';
    return true;
}

bool append_text(std::span<char> out, const char* text) {
    std::size_t used = text_length(out.data());
    std::size_t n = text_length(text);
    if (used + n + 1 > out.size()) return false;
    std::memmove(out.data() + used, text, n + 1);
    return true;
}

bool copy_folder_part(std::span<char> out, const char* path) {
    long cut = last_backslash(path);
    return copy_prefix(out, path, cut < 0 ? 0 : std::size_t(cut));
}

bool equal_ignoring_ascii_case(const char* a, const char* b) {
    for (;;) {
        // A double-byte character matches only itself: its second byte may
        // look like a letter (ア is 0x83 0x41, ヂ 0x83 0x61).
        if (is_lead_byte(static_cast<unsigned char>(*a))) {
            // b[1] is read only after b[0] matched a lead byte, so the read never passes b's NUL.
            if (a[0] != b[0] || a[1] != b[1]) return false;
            if (a[1] == '\0') return true;  // a lone lead byte ends both texts
            a += 2;
            b += 2;
            continue;
        }
        if (ascii_lower(*a) != ascii_lower(*b)) return false;
        if (*a == '\0') return true;
        ++a;
        ++b;
    }
}

bool begins_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, text_length(prefix)) == 0;
}

void replace_last_three(char* path, const char* letters) {
    std::size_t n = text_length(path);
    if (n < 3) return;
    // `letters` needs three bytes; the path's length and NUL stay as they are.
    std::memcpy(path + n - 3, letters, 3);
}

void format_decimal(char (&out)[kDecimalBuffer], std::uint32_t value) {
    char digits[10];
    int n = 0;
    // The body runs once even for 0, giving "0". Digits come out lowest first (305 as 5, 0, 3),
    // hence the reversal below.
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = '\0';
}

bool numbered_key(std::span<char> out, const char* base, std::uint32_t number) {
    char digits[kDecimalBuffer];
    format_decimal(digits, number);
    return join_texts(out, {base, digits});
}

const char* cut_parameter_text(const char* command_line) {
    const char* p = command_line;
    if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"') ++p;
        // With an unclosed quote p rests on the NUL and must not step past it; the result is then
        // empty.
        if (*p == '"') ++p;
    } else {
        while (*p != '\0' && !blank_or_control(*p)) ++p;
    }
    while (blank_or_control(*p)) ++p;
    return p;
}

bool copy_parameter_path(std::span<char> out, const char* parameter_text) {
    // 0x22 is never the second byte of a double-byte character.
    std::size_t length = text_length(parameter_text);
    // A lone quote is both first and last byte; the length test keeps `length - 2` from wrapping.
    bool enclosed = length >= 2 && parameter_text[0] == '"' && parameter_text[length - 1] == '"';
    for (std::size_t i = 1; enclosed && i + 1 < length; ++i)
        if (parameter_text[i] == '"') enclosed = false;  // more than one pair
    if (!enclosed) return copy_text(out, parameter_text);
    return copy_prefix(out, parameter_text + 1, length - 2);
}

bool has_package_extension(const char* path) {
    long dot = last_full_stop(path);
    // Only the last full stop counts: "a.zms.bak" compares ".bak" and fails.
    return dot >= 0 && equal_ignoring_ascii_case(path + dot, ".zms");
}

}  // namespace setup
