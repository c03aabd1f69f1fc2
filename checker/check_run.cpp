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
    const char* s = sec(section);
    const char* k = section[0] ? key_in_file(section, key) : key;
    report_at(level, s[0] ? file_lines.line_of_key(s, k) : 0, s, k, message);
}

void Checker::report_at(Level level, unsigned line, const char* section, const char* key,
                        const char* message) {
    (level == Level::error ? counts.errors : level == Level::warning ? counts.warnings
                                                                       : counts.notes)++;
    if (kept_count == kMaxKept) return;
    Kept& k = kept[kept_count++];
    k.level = level;
    k.line = line;
    copy_text(k.section, section);
    copy_text(k.key, key);
    copy_text(k.message, message);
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
