#include "package/section_values.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/cp932_text.h"

namespace setup {

namespace {

unsigned char folded(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// ASCII letters match in either case. Trail bytes of double-byte names are
// folded too, which is harmless: a plain key never equals a name with a
// byte above 0x7F.
bool same_name(const char* a, std::size_t a_length, const char* b, std::size_t b_length) {
    if (a_length != b_length) return false;
    for (std::size_t i = 0; i < a_length; ++i)
        if (folded(static_cast<unsigned char>(a[i])) != folded(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::uint32_t name_hash(const char* name, std::size_t length) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < length; ++i)
        h = (h ^ folded(static_cast<unsigned char>(name[i]))) * 16777619u;
    return h;
}

// The slot of the name: the one holding its first line, or the empty one
// where that line belongs.
std::uint32_t* slot_of(const SectionValues& v, const char* name, std::size_t length) {
    for (std::uint32_t i = name_hash(name, length);; ++i) {
        std::uint32_t* slot = &v.slots[i & v.slot_mask];
        if (*slot == 0) return slot;
        const SectionKey& k = v.keys[*slot - 1];
        if (same_name(v.text + k.name, k.name_length, name, length)) return slot;
    }
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

const SectionKey* find_key(const SectionValues& v, const char* key) {
    if (v.count == 0) return nullptr;
    std::uint32_t slot = *slot_of(v, key, std::strlen(key));
    return slot ? &v.keys[slot - 1] : nullptr;
}

struct Text {
    const char* bytes;
    std::size_t length;
};

// What the system reads for the key before its quotes come off: the value of
// its first line, or the fallback when that line has no equals sign or there
// is none. A fallback loses its trailing blanks, though never its first byte.
Text raw_value(const SectionValues& v, const char* key, const char* fallback) {
    const SectionKey* k = find_key(v, key);
    if (k && k->value != kNoValue) return {v.text + k->value, k->value_length};
    if (!fallback) fallback = "";
    std::size_t kept = std::strlen(fallback);
    while (kept > 1 && fallback[kept - 1] == ' ') --kept;
    return {fallback, kept};
}

std::size_t character_length(const char* p) {
    return is_lead_byte(static_cast<unsigned char>(*p)) ? 2 : 1;
}

// A value in matching single or double quotes is read without them; the
// closing one must be a character of its own, not the second byte of one.
Text unquoted(Text t, bool& quoted) {
    quoted = false;
    if (t.length < 2 || (t.bytes[0] != '"' && t.bytes[0] != '\'')) return t;
    std::size_t last = 0;
    for (std::size_t at = 0; at < t.length; at += character_length(t.bytes + at)) last = at;
    quoted = last == t.length - 1 && t.bytes[last] == t.bytes[0];
    return quoted ? Text{t.bytes + 1, t.length - 2} : t;
}

// Bytes of the first `characters` characters of t (all of them when fewer).
std::size_t prefix_bytes(Text t, std::size_t characters) {
    std::size_t at = 0;
    for (; characters > 0 && at < t.length; --characters) at += character_length(t.bytes + at);
    return std::min(at, t.length);
}

// What the system's first step keeps of a value: it copies it, unquoted, into
// a buffer of `size` wide characters, whole or cut to size - 1 of them; a
// quoted value that just fills that buffer loses its last character there.
Text wide_copy(Text raw, std::size_t size) {
    bool quoted = false;
    Text t = unquoted(raw, quoted);
    const std::size_t room = size - 1;
    std::size_t characters = room;
    if (quoted) {
        std::size_t all = 0;
        for (std::size_t at = 0; at < t.length && all <= room; ++all)
            at += character_length(t.bytes + at);
        if (all == room && room > 0) characters = room - 1;
    }
    return {t.bytes, prefix_bytes(t, characters)};
}

}  // namespace

bool section_values_build(SectionValues& v, const char* text, std::size_t size) {
    section_values_release(v);
    v.text = text;
    std::size_t lines = 0;
    for (std::size_t at = 0; at < size && text[at] != '\0'; ++lines)
        at += std::strlen(text + at) + 1;
    if (lines == 0) return true;
    // Offsets are 32-bit; a section of 4 GiB is no package file.
    if (size >= kNoValue) return false;
    // The slots are at least twice the lines, so every search ends soon.
    std::size_t slots = 1;
    while (slots < 2 * lines) slots *= 2;
    void* block = std::calloc(1, lines * sizeof(SectionKey) + slots * sizeof(std::uint32_t));
    if (!block) return false;
    v.keys = static_cast<SectionKey*>(block);
    v.slots = reinterpret_cast<std::uint32_t*>(v.keys + lines);
    v.slot_mask = std::uint32_t(slots - 1);
    for (std::size_t at = 0; at < size && text[at] != '\0'; ++v.count) {
        const std::size_t length = std::strlen(text + at);
        const std::size_t end = at + length;
        // The name ends at the first equals sign; later ones belong to the value.
        const char* equals = static_cast<const char*>(std::memchr(text + at, '=', length));
        const std::size_t name_end = equals ? std::size_t(equals - text) : end;
        std::size_t name = at, name_last = name_end;
        while (name < name_last && is_blank(text[name])) ++name;
        while (name_last > name && is_blank(text[name_last - 1])) --name_last;
        SectionKey& k = v.keys[v.count];
        k.name = std::uint32_t(name);
        k.name_length = std::uint32_t(name_last - name);
        k.repeated = false;
        if (equals) {
            std::size_t value = name_end + 1, value_last = end;
            while (value < value_last && is_blank(text[value])) ++value;
            while (value_last > value && is_blank(text[value_last - 1])) --value_last;
            k.value = std::uint32_t(value);
            k.value_length = std::uint32_t(value_last - value);
        } else {
            k.value = kNoValue;
            k.value_length = 0;
        }
        // The first line of a name answers for it, as in the system's search.
        std::uint32_t* slot = slot_of(v, text + k.name, k.name_length);
        if (*slot == 0) {
            *slot = std::uint32_t(v.count + 1);
        } else {
            v.keys[*slot - 1].repeated = true;
        }
        at = end + 1;
    }
    return true;
}

void section_values_release(SectionValues& v) {
    std::free(v.keys);
    v.keys = nullptr;
    v.slots = nullptr;
    v.count = 0;
}

bool section_values_answers(const SectionValues& v, const char* key) {
    const SectionKey* k = find_key(v, key);
    return !k || !k->repeated;
}

bool is_plain_profile_name(const char* key) {
    std::size_t n = std::strlen(key);
    if (n == 0 || key[0] == ';' || key[0] == ' ' || key[n - 1] == ' ') return false;
    for (std::size_t i = 0; i < n; ++i)
        if (key[i] < 0x20 || key[i] > 0x7E) return false;
    return true;
}

unsigned section_values_string(const SectionValues& v, const char* key, const char* fallback,
                               char* out, std::size_t out_size) {
    if (out_size == 0) return 0;
    std::memset(out, 0, out_size);
    const Text t = wide_copy(raw_value(v, key, fallback), out_size);
    const std::size_t room = out_size - 1;
    const std::size_t wide = t.length;
    // Then it converts whole characters into out_size - 1 bytes; what does not
    // fit is left out and the full buffer reported.
    std::size_t kept = wide;
    unsigned n = unsigned(wide);
    if (wide > room) {
        kept = 0;
        while (kept + character_length(t.bytes + kept) <= room) kept += character_length(t.bytes + kept);
        n = unsigned(room);
    }
    std::memcpy(out, t.bytes, kept);
    // A value that filled the buffer never ends in a lone lead byte.
    if (n + 1 >= out_size) {
        for (std::size_t i = 0; i < kept; ++i) {
            if (!is_lead_byte(static_cast<unsigned char>(out[i]))) continue;
            if (i + 1 == kept) out[i] = '\0';
            ++i;
        }
    }
    return n;
}

unsigned section_values_int(const SectionValues& v, const char* key, int fallback) {
    // As the system does: the text read into a buffer of 30, where only ASCII
    // can take part: blanks and control characters lead, then a sign, then
    // "0b", "0o" or "0x" for another base; the digits run to the first
    // character that is none, and the sum wraps at 32 bits.
    char text[30];
    if (section_values_string(v, key, "", text, sizeof text) == 0) return unsigned(fallback);
    const char* p = text;
    const char* end = text + std::strlen(text);
    while (p < end && static_cast<unsigned char>(*p) <= ' ') ++p;
    bool minus = false;
    if (p < end && (*p == '+' || *p == '-')) minus = *p++ == '-';
    unsigned base = 10;
    if (end - p >= 2 && p[0] == '0') {
        if (p[1] == 'b') base = 2;
        else if (p[1] == 'o') base = 8;
        else if (p[1] == 'x') base = 16;
        if (base != 10) p += 2;
    }
    std::uint32_t total = 0;
    for (; p < end; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        unsigned digit = c >= '0' && c <= '9'   ? c - '0'
                         : c >= 'A' && c <= 'Z' ? c - 'A' + 10
                         : c >= 'a' && c <= 'z' ? c - 'a' + 10
                                                : 99;
        if (digit >= base) break;
        total = total * base + digit;
    }
    return minus ? 0u - total : total;
}

}  // namespace setup
