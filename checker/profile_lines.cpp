#include "checker/profile_lines.h"

#include "base/cp932_text.h"

namespace zmscheck {

namespace {

using setup::is_lead_byte;

struct Piece {
    const char* begin;
    const char* end;
};

// The blanks the profile functions strip: ASCII white space and the
// end-of-file mark. The full-width blank of code page 932 is part of a name.
bool blank_at(const char* p) {
    auto c = static_cast<unsigned char>(*p);
    return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x1A;
}

// A blank is one ASCII byte, never the second byte of a double-byte
// character (those are 0x40 and above), so bytes can be looked at alone.
Piece trimmed(Piece s) {
    while (s.begin < s.end && blank_at(s.begin)) ++s.begin;
    while (s.end > s.begin && blank_at(s.end - 1)) --s.end;
    return s;
}

// ASCII letters match in either case; a double-byte character only itself,
// its second byte never folded as if it were a letter.
bool names_match(Piece stored, Piece wanted) {
    if (stored.end - stored.begin != wanted.end - wanted.begin) return false;
    for (const char *a = stored.begin, *b = wanted.begin; a < stored.end;) {
        auto x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (is_lead_byte(x) && a + 1 < stored.end) {
            if (x != y || a[1] != b[1]) return false;
            a += 2;
            b += 2;
        } else {
            if (setup::ascii_lower(char(x)) != setup::ascii_lower(char(y))) return false;
            ++a;
            ++b;
        }
    }
    return true;
}

Piece whole(const char* text) { return trimmed({text, text + setup::text_length(text)}); }

// The last ']' that is a character of its own, or null.
const char* last_closing_bracket(Piece s) {
    const char* found = nullptr;
    for (const char* p = s.begin; p < s.end;) {
        if (*p == ']') found = p;
        p += is_lead_byte(static_cast<unsigned char>(*p)) && p + 1 < s.end ? 2 : 1;
    }
    return found;
}

// The next line from p, trimmed, with p moved past it. A line ends at a line
// feed; a file without any further line feed is split at carriage returns
// instead.
Piece take_line(const char*& p, const char* end) {
    const char* next = p;
    while (next < end && *next != '\n') ++next;
    if (next == end) {
        next = p;
        while (next < end && *next != '\r') ++next;
    }
    Piece line = trimmed({p, next});
    p = next < end ? next + 1 : end;
    return line;
}

}  // namespace

bool profile_names_match(const char* a, std::size_t a_length, const char* b, std::size_t b_length) {
    return names_match(trimmed({a, a + a_length}), trimmed({b, b + b_length}));
}

void scan_profile_lines(std::span<const char> text, LineVisit visit, void* context) {
    const char* p = text.data();
    const char* const end = p + text.size();
    unsigned number = 0;
    while (p < end) {
        Piece s = take_line(p, end);
        ProfileLine line{LineKind::blank, ++number, s.begin, 0, s.end, 0};
        if (s.begin != s.end) {
            const char* close = *s.begin == '[' ? last_closing_bracket({s.begin + 1, s.end}) : nullptr;
            const char* equals = s.begin;
            while (equals < s.end && *equals != '=') ++equals;
            if (*s.begin == ';') {
                line.kind = LineKind::comment;
            } else if (close) {
                Piece name = trimmed({s.begin + 1, close});
                line = {LineKind::section, number, name.begin, std::size_t(name.end - name.begin), close, 0};
            } else if (equals < s.end) {
                Piece name = trimmed({s.begin, equals});
                Piece value = trimmed({equals + 1, s.end});
                line = {LineKind::key, number, name.begin, std::size_t(name.end - name.begin), value.begin,
                        std::size_t(value.end - value.begin)};
            } else {
                line = {LineKind::no_equals, number, s.begin, std::size_t(s.end - s.begin), s.end, 0};
            }
        }
        visit(line, context);
    }
}

unsigned line_of_key(std::span<const char> text, const char* section, const char* key) {
    const Piece wanted_section = whole(section);
    const Piece wanted_key = whole(key ? key : "");
    const bool want_key = wanted_key.begin != wanted_key.end;
    const char* p = text.data();
    const char* const end = p + text.size();
    unsigned line = 0;
    unsigned section_line = 0;
    bool inside = false;  // in the first section of the wanted name
    while (p < end) {
        Piece s = take_line(p, end);
        ++line;
        if (s.begin == s.end) continue;
        if (*s.begin == '[') {
            const char* close = last_closing_bracket({s.begin + 1, s.end});
            if (close) {
                if (inside) return section_line;  // the key is not in this section
                if (names_match(trimmed({s.begin + 1, close}), wanted_section)) {
                    inside = true;
                    section_line = line;
                    if (!want_key) return line;
                }
                continue;
            }
        }
        if (!inside) continue;
        const char* name_end = s.begin;
        while (name_end < s.end && *name_end != '=') ++name_end;
        if (names_match(trimmed({s.begin, name_end}), wanted_key)) return line;
    }
    return section_line;
}

}  // namespace zmscheck
