// The checker's side of a Package: its PackageLines, the file's bytes, split into lines as the
// profile functions split them, and where a key is among them. SETUP.EXE
// reads the file through the system alone and links none of this.
#include "package/package.h"

#include "platform/files.h"

namespace setup {

namespace {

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
            if (ascii_lower(char(x)) != ascii_lower(char(y))) return false;
            ++a;
            ++b;
        }
    }
    return true;
}

Piece whole(const char* text) { return trimmed({text, text + text_length(text)}); }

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

bool LineCursor::next(ProfileLine& line) {
    if (at_ >= end_) return false;
    Piece s = take_line(at_, end_);
    line = {LineKind::blank, ++number_, s.begin, 0, s.end, 0};
    if (s.begin == s.end) return true;
    const char* close = *s.begin == '[' ? last_closing_bracket({s.begin + 1, s.end}) : nullptr;
    const char* equals = s.begin;
    while (equals < s.end && *equals != '=') ++equals;
    Piece name = trimmed({s.begin, equals});
    if (*s.begin == ';') {
        line = {LineKind::comment, number_, name.begin, std::size_t(name.end - name.begin), s.end, 0};
    } else if (close) {
        Piece section = trimmed({s.begin + 1, close});
        line = {LineKind::section, number_, section.begin, std::size_t(section.end - section.begin),
                close, 0};
    } else if (equals < s.end) {
        Piece value = trimmed({equals + 1, s.end});
        line = {LineKind::key, number_, name.begin, std::size_t(name.end - name.begin), value.begin,
                std::size_t(value.end - value.begin)};
    } else {
        line = {LineKind::no_equals, number_, s.begin, std::size_t(s.end - s.begin), s.end, 0};
    }
    return true;
}

bool profile_names_match(const char* a, std::size_t a_length, const char* b, std::size_t b_length) {
    return names_match(trimmed({a, a + a_length}), trimmed({b, b + b_length}));
}

bool PackageLines::read(const Package& package, std::span<char> buffer) {
    std::size_t length = 0;
    if (!platform::read_file_head(package.path(), buffer.data(), buffer.size(), length))
        return false;
    text_ = {buffer.data(), length};
    return true;
}

unsigned PackageLines::line_of_key(const char* section, const char* key) const {
    const Piece wanted_section = whole(section);
    const Piece wanted_key = whole(key ? key : "");
    const bool want_key = wanted_key.begin != wanted_key.end;
    unsigned section_line = 0;
    bool inside = false;  // in the first section of the wanted name
    LineCursor lines = cursor();
    for (ProfileLine line; lines.next(line);) {
        const Piece name{line.name, line.name + line.name_length};
        if (line.kind == LineKind::blank) continue;
        if (line.kind == LineKind::section) {
            if (inside) return section_line;  // the key is not in this section
            if (names_match(name, wanted_section)) {
                inside = true;
                section_line = line.number;
                if (!want_key) return line.number;
            }
            continue;
        }
        // Any other line is matched by what stands before its first '='.
        if (inside && names_match(name, wanted_key)) return line.number;
    }
    return section_line;
}

}  // namespace setup
