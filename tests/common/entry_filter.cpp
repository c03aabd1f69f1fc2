#include "tests/common/entry_filter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A GoogleTest filter: "POSITIVE:PATTERNS-NEGATIVE:PATTERNS", '*' and '?'
// as wildcards; an empty positive part passes every test.
struct Filter {
    std::vector<std::string> positive;
    std::vector<std::string> negative;
};

std::vector<std::string> split_patterns(const std::string& text) {
    std::vector<std::string> patterns;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(':', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) patterns.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return patterns;
}

Filter parse_filter(const std::string& text) {
    size_t dash = text.find('-');
    Filter filter;
    filter.positive = split_patterns(text.substr(0, dash));
    if (dash != std::string::npos) filter.negative = split_patterns(text.substr(dash + 1));
    if (filter.positive.empty()) filter.positive.push_back("*");
    return filter;
}

bool matches(const char* pattern, const char* name) {
    if (*pattern == '\0') return *name == '\0';
    if (*pattern == '*') return matches(pattern + 1, name) || (*name != '\0' && matches(pattern, name + 1));
    if (*name == '\0') return false;
    return (*pattern == '?' || *pattern == *name) && matches(pattern + 1, name + 1);
}

bool any_matches(const std::vector<std::string>& patterns, const std::string& name) {
    for (const std::string& pattern : patterns)
        if (matches(pattern.c_str(), name.c_str())) return true;
    return false;
}

bool passes(const Filter& filter, const std::string& name) {
    return any_matches(filter.positive, name) && !any_matches(filter.negative, name);
}

bool passes_all(const Filter& filter) {
    return filter.positive.size() == 1 && filter.positive[0] == "*";
}

std::string join(const std::vector<std::string>& patterns) {
    std::string text;
    for (const std::string& pattern : patterns) text += (text.empty() ? "" : ":") + pattern;
    return text;
}

std::string with_negatives(const std::vector<std::string>& positive, const Filter& a, const Filter& b) {
    std::vector<std::string> negative = a.negative;
    negative.insert(negative.end(), b.negative.begin(), b.negative.end());
    return negative.empty() ? join(positive) : join(positive) + "-" + join(negative);
}

std::vector<std::string> every_test_name() {
    std::vector<std::string> names;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t)
            names.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(t)->name());
    }
    return names;
}

}  // namespace

bool apply_entry_filter() {
    const char* entry_text = std::getenv("TEST_ENTRY_FILTER");
    if (entry_text == nullptr || *entry_text == '\0') return true;
    const Filter entry = parse_filter(entry_text);
    const Filter user = parse_filter(GTEST_FLAG_GET(filter));
    const std::vector<std::string> names = every_test_name();

    std::vector<std::string> both;
    bool entry_picks_some = false;
    for (const std::string& name : names) {
        if (!passes(entry, name)) continue;
        entry_picks_some = true;
        if (passes(user, name)) both.push_back(name);
    }
    if (!entry_picks_some) {
        std::fprintf(stderr, "TEST_ENTRY_FILTER=%s passes none of this program's tests\n", entry_text);
        return false;
    }
    // Written as one filter where one can say it (it is printed at the
    // start), else as the names that both pass.
    std::string combined;
    if (passes_all(entry))
        combined = with_negatives(user.positive, user, entry);
    else if (passes_all(user))
        combined = with_negatives(entry.positive, entry, user);
    else
        combined = both.empty() ? "-*" : join(both);
    GTEST_FLAG_SET(filter, combined);
    return true;
}

void apply_list_tests_variable() {
    const char* list = std::getenv("GTEST_LIST_TESTS");
    if (list != nullptr && *list != '\0' && std::string(list) != "0") GTEST_FLAG_SET(list_tests, true);
}
