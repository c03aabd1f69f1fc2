// Indexes arbitrary section text and checks each read against a plain
// reference: a search of the lines from the top for the first whose name
// matches, and the system's steps taken one by one on a list of characters
// (the unquoting into a buffer of wide characters, then the conversion of
// whole characters into bytes, then the cut of a lone lead byte).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "package/section_values.h"

namespace {

bool lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

std::string trimmed(const std::string& s) {
    std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The value of the first line named `key`, names and values without the
// blanks at their ends; nullopt for no line or a line without an equals sign.
std::optional<std::string> reference_lookup(const std::string& text, const std::string& key,
                                            bool& found) {
    found = false;
    std::size_t at = 0;
    while (at < text.size() && text[at] != '\0') {
        std::size_t end = text.find('\0', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        std::size_t eq = line.find('=');
        if (upper(trimmed(line.substr(0, eq))) == upper(key)) {
            found = true;
            if (eq == std::string::npos) return std::nullopt;
            return trimmed(line.substr(eq + 1));
        }
        at = end + 1;
    }
    return std::nullopt;
}

std::vector<std::string> characters(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

std::string raw_value(const std::string& text, const std::string& key, const std::string& fallback) {
    bool found = false;
    std::optional<std::string> v = reference_lookup(text, key, found);
    if (v) return *v;
    std::string d = fallback;
    while (d.size() > 1 && d.back() == ' ') d.pop_back();
    return d;
}

// The copy into `len` wide characters, as the system's per-key read makes it.
std::vector<std::string> wide_copy(const std::string& raw, std::size_t len) {
    std::vector<std::string> value = characters(raw);
    bool quote = !value.empty() && (value[0] == "\"" || value[0] == "'") && value.size() >= 2 &&
                 value.back() == value[0];
    if (quote) value.erase(value.begin());
    std::vector<std::string> buffer(value.begin(), value.begin() + std::min(value.size(), len - 1));
    if (quote && len >= value.size() && !buffer.empty()) buffer.pop_back();
    return buffer;
}

void reference_string(const std::string& text, const std::string& key, const std::string& fallback,
                      std::size_t len, std::string& out, unsigned& n) {
    out.assign(len, '\0');
    std::vector<std::string> wide = wide_copy(raw_value(text, key, fallback), len);
    std::string bytes;
    for (const auto& c : wide) bytes += c;
    if (bytes.size() <= len - 1) {
        bytes.copy(out.data(), bytes.size());
        n = unsigned(bytes.size());
    } else {
        std::size_t at = 0;
        for (const auto& c : wide) {
            if (at + c.size() > len - 1) break;
            c.copy(out.data() + at, c.size());
            at += c.size();
        }
        n = unsigned(len - 1);
    }
    if (n + 1 >= len) {
        std::size_t end = std::strlen(out.c_str());
        for (std::size_t i = 0; i < end; ++i) {
            if (!lead(static_cast<unsigned char>(out[i]))) continue;
            if (i + 1 == end) out[i] = '\0';
            ++i;
        }
    }
}

unsigned reference_int(const std::string& text, const std::string& key, int fallback) {
    std::string s;
    for (const auto& c : wide_copy(raw_value(text, key, ""), 30)) s += c;
    if (s.empty()) return unsigned(fallback);
    std::size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    bool minus = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) minus = s[i++] == '-';
    std::uint32_t base = 10;
    if (s.size() - i >= 2 && s[i] == '0' && (s[i + 1] == 'b' || s[i + 1] == 'o' || s[i + 1] == 'x')) {
        base = s[i + 1] == 'b' ? 2 : s[i + 1] == 'o' ? 8 : 16;
        i += 2;
    }
    std::uint32_t total = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        std::uint32_t d = c >= '0' && c <= '9'   ? std::uint32_t(c - '0')
                          : c >= 'a' && c <= 'z' ? std::uint32_t(c - 'a' + 10)
                          : c >= 'A' && c <= 'Z' ? std::uint32_t(c - 'A' + 10)
                                                 : 99;
        if (d >= base) break;
        total = total * base + d;
    }
    return minus ? 0u - total : total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // Names from a small alphabet, so that lines and keys meet often.
    auto name = [&] {
        static const char kLetters[] = "aAbB1=\"' ;\x82\xA0";
        std::string s;
        for (int n = in.ConsumeIntegralInRange(1, 3); n > 0; --n)
            s += kLetters[in.ConsumeIntegralInRange<std::size_t>(0, sizeof kLetters - 2)];
        return s;
    };
    std::vector<std::string> keys, fallbacks;
    for (int n = in.ConsumeIntegralInRange(1, 4); n > 0; --n) keys.push_back(name());
    for (int n = in.ConsumeIntegralInRange(1, 3); n > 0; --n)
        fallbacks.push_back(in.ConsumeRandomLengthString(12).c_str());
    std::vector<std::size_t> sizes;
    for (int n = in.ConsumeIntegralInRange(1, 4); n > 0; --n)
        sizes.push_back(in.ConsumeIntegralInRange<std::size_t>(1, 40));
    int number_fallback = in.ConsumeIntegral<int>();
    // The rest is the section text; keys are also taken from its lines.
    std::string text = in.ConsumeRemainingBytesAsString();
    for (std::size_t at = 0; at < text.size() && keys.size() < 12;) {
        std::size_t end = text.find('\0', at);
        if (end == std::string::npos) end = text.size();
        keys.push_back(text.substr(at, std::min(text.find('=', at), end) - at));
        at = end + 1;
    }

    setup::SectionValues values;
    CHECK(setup::section_values_build(values, text.data(), text.size()));
    for (const std::string& key : keys) {
        if (!setup::is_plain_profile_name(key.c_str())) continue;
        for (const std::string& fallback : fallbacks)
            for (std::size_t len : sizes) {
                std::string want;
                unsigned want_n = 0;
                reference_string(text, key, fallback, len, want, want_n);
                std::string got(len, '@');
                unsigned got_n = setup::section_values_string(values, key.c_str(), fallback.c_str(),
                                                              got.data(), len);
                if (got_n != want_n || got != want) {
                    std::fprintf(stderr, "key [%s] fallback [%s] size %zu: %u against %u\n",
                                 key.c_str(), fallback.c_str(), len, got_n, want_n);
                    std::abort();
                }
            }
        CHECK(setup::section_values_int(values, key.c_str(), number_fallback) ==
              reference_int(text, key, number_fallback));
    }
    setup::section_values_release(values);
    return 0;
}
