#include "base/run_switches.h"

namespace setup {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The word from `at` to its end (a blank outside quotes); `end` is set past it.
const char* word_end(const char* at) {
    bool quoted = false;
    for (; *at != '\0'; ++at) {
        if (*at == '"') quoted = !quoted;
        else if (!quoted && is_blank(*at)) break;
    }
    return at;
}

// The switch's name compared without regard to case, up to `end` or ":".
bool named(const char* name, std::size_t length, const char* expected) {
    std::size_t n = 0;
    for (; n < length && expected[n] != '\0'; ++n)
        if (ascii_lower(name[n]) != expected[n]) return false;
    return n == length && expected[n] == '\0';
}

// A value after ":", its quotes dropped; false when empty or too long.
bool copy_value(std::span<char> out, const char* value, const char* end) {
    std::size_t n = 0;
    for (; value < end; ++value) {
        if (*value == '"') continue;
        if (n + 1 >= out.size()) return false;
        out[n++] = *value;
    }
    out[n] = '\0';
    return n != 0;
}

bool read_switch(const char* name, const char* end, RunSwitches& out) {
    const char* colon = name;
    while (colon < end && *colon != ':') ++colon;
    std::size_t length = std::size_t(colon - name);
    bool valued = colon < end;
    if (!valued) {
        if (named(name, length, "quiet")) return out.quiet = true;
        if (named(name, length, "keepfiles")) return out.keep_files = true;
        if (named(name, length, "uninstall")) return out.uninstall = true;
        return false;
    }
    const char* value = colon + 1;
    if (named(name, length, "log")) return copy_value(out.log_path, value, end);
    if (named(name, length, "overwrite")) {
        char answer[8];
        if (!copy_value(answer, value, end)) return false;
        if (equal_ignoring_ascii_case(answer, "yes")) out.overwrite = OverwriteSwitch::yes;
        else if (equal_ignoring_ascii_case(answer, "no")) out.overwrite = OverwriteSwitch::no;
        else return false;
        return true;
    }
    return false;
}

}  // namespace

const char* read_run_switches(const char* parameter_text, RunSwitches& out) {
    const char* path_start = nullptr;  // the path's first and last words
    const char* path_end = nullptr;
    bool switch_seen = false, path_cut = false;
    for (const char* at = parameter_text; *at != '\0';) {
        if (is_blank(*at)) {
            ++at;
            continue;
        }
        const char* end = word_end(at);
        if ((*at == '/' || *at == '-') && end > at + 1) {
            switch_seen = true;
            if (!read_switch(at + 1, end, out)) out.refused = true;
        } else {
            if (path_end && switch_seen && path_end < at && !path_cut) {
                // A word of the path after a switch that followed the path.
                for (const char* c = path_end; c < at; ++c)
                    if (!is_blank(*c)) path_cut = true;
            }
            if (!path_start) path_start = at;
            path_end = end;
        }
        at = end;
    }
    if (!switch_seen) return parameter_text;
    if (path_cut) out.refused = true;
    if (path_start && !copy_prefix(out.path_text, path_start, std::size_t(path_end - path_start)))
        out.refused = true;
    return out.path_text;
}

}  // namespace setup
