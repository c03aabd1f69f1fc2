#include "ui/text_format.h"

namespace setup {

// Divides by 10 in 16-bit steps: a 64-bit division would bring the
// compiler's helper routines (about 1 KiB) into the 32-bit program.
void format_decimal64(char (&out)[kDecimal64Buffer], std::uint64_t value) {
    std::uint32_t high = std::uint32_t(value >> 32);
    std::uint32_t low = std::uint32_t(value);
    char digits[kDecimal64Buffer];
    std::size_t n = 0;
    do {
        std::uint32_t rest = high % 10;
        high /= 10;
        std::uint32_t middle = (rest << 16) | (low >> 16);
        rest = middle % 10;
        middle /= 10;
        std::uint32_t bottom = (rest << 16) | (low & 0xFFFF);
        rest = bottom % 10;
        bottom /= 10;
        low = (middle << 16) | bottom;
        digits[n++] = char('0' + rest);
    } while (high != 0 || low != 0);
    for (std::size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = '\0';
}

namespace {

struct Writer {
    std::span<char> out;
    std::size_t used = 0;
    bool fits = true;

    void put(char c) {
        // One byte stays for the NUL.
        if (used + 1 >= out.size()) {
            fits = false;
            return;
        }
        out[used++] = c;
    }
    void put_text(const char* text, std::size_t width, char pad) {
        std::size_t n = 0;
        while (text[n] != '\0') ++n;
        for (std::size_t i = n; i < width; ++i) put(pad);
        for (std::size_t i = 0; i < n; ++i) put(text[i]);
    }
};

void put_number(Writer& w, std::int64_t number, std::size_t width, char pad) {
    char digits[kDecimal64Buffer];
    bool negative = number < 0;
    format_decimal64(digits, negative ? 0 - std::uint64_t(number) : std::uint64_t(number));
    if (negative) {
        w.put('-');
        if (width > 0) --width;
    }
    w.put_text(digits, width, pad);
}

}  // namespace

bool fill_format(std::span<char> out, const char* format, std::initializer_list<FormatArg> args) {
    if (out.empty()) return false;
    Writer w{out};
    const FormatArg* next = args.begin();
    for (const char* p = format; *p != '\0' && w.fits; ++p) {
        if (*p != '%') {
            w.put(*p);
            continue;
        }
        ++p;
        if (*p == '%') {
            w.put('%');
            continue;
        }
        char pad = ' ';
        if (*p == '0') {
            pad = '0';
            ++p;
        }
        std::size_t width = 0;
        while (*p >= '0' && *p <= '9') width = width * 10 + std::size_t(*p++ - '0');
        if ((*p != 'd' && *p != 's') || next == args.end()) {
            w.fits = false;
            break;
        }
        const FormatArg& arg = *next++;
        if (arg.text) {
            w.put_text(arg.text, 0, ' ');  // a stand-in text is never padded
        } else {
            put_number(w, arg.number, width, pad);
        }
    }
    if (!w.fits) {
        out[0] = '\0';
        return false;
    }
    out[w.used] = '\0';
    return true;
}

}  // namespace setup
