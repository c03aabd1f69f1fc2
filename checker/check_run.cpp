#include "checker/check_run.h"

namespace zmscheck {

bool same_name(const char* a, std::size_t na, const char* b) {
    return profile_names_match(a, na, b, text_length(b));
}
bool same_name(const char* a, const char* b) { return same_name(a, text_length(a), b); }

int known_section_index(const char* name, std::size_t n) {
    for (int i = 0; i < kKnownSections; ++i)
        if (same_name(name, n, kKnownSectionNames[i])) return i;
    return -1;
}
int known_section_index(const char* name) { return known_section_index(name, text_length(name)); }

// `section` and `key` as the installer names them; the finding names them as
// the file does and points at the line the value is read from.
void Checker::report(Level level, const char* section, const char* key, const char* message) {
    // Past the findings held, only the count is kept: no search for the line.
    if (kept_count == kMaxKept) return report_at(level, 0, "", "", message);
    const char* s = sec(section);
    const char* k = section[0] ? key_in_file(section, key) : key;
    report_at(level, s[0] ? file_lines.line_of_key(s, k) : 0, s, k, message);
}

namespace {

// A control character of a value shown as its name, so that every finding
// stays one line for an editor's tag jump.
void copy_escaped(std::span<char> out, const char* text) {
    std::size_t n = 0;
    for (const char* p = text; *p && n + 7 < out.size(); ++p) {
        auto b = static_cast<unsigned char>(*p);
        if (b >= 0x20 && b != 0x7F) {
            out[n++] = *p;
            if (is_lead_byte(b) && p[1]) out[n++] = *++p;
            continue;
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        const char* named = b == '\r' ? "<CR>" : b == '\n' ? "<LF>" : b == '\t' ? "<TAB>" : nullptr;
        char code[7] = {'<', '0', 'x', kHex[b >> 4], kHex[b & 15], '>', '\0'};
        for (const char* q = named ? named : code; *q;) out[n++] = *q++;
    }
    out[n] = '\0';
}

}  // namespace

void Checker::report_at(Level level, unsigned line, const char* section, const char* key,
                        const char* message) {
    (level == Level::error ? counts.errors : level == Level::warning ? counts.warnings
                                                                       : counts.notes)++;
    if (kept_count == kMaxKept) return;
    Kept& k = kept[kept_count++];
    k.level = level;
    k.line = line;
    copy_escaped(k.section, section);
    copy_escaped(k.key, key);
    copy_escaped(k.message, message);
}

void Checker::hand_over(FindingSink sink, void* context) const {
    // Line order; findings of one line keep the order they were found in.
    int order[kMaxKept];
    for (int i = 0; i < kept_count; ++i) {
        int j = i;
        for (; j > 0 && kept[order[j - 1]].line > kept[i].line; --j) order[j] = order[j - 1];
        order[j] = i;
    }
    for (int i = 0; i < kept_count; ++i) {
        const Kept& k = kept[order[i]];
        sink(Finding{k.level, k.line, k.section, k.key, k.message}, context);
    }
}

}  // namespace zmscheck
