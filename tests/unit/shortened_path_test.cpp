#include "ui/shortened_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/cp932_text.h"

namespace setup {
namespace {

// A field that holds `limit` bytes; counts how often it was asked.
struct Field {
    std::size_t limit;
    int asked = 0;
};

bool fits_field(const char* text, void* context) {
    auto* field = static_cast<Field*>(context);
    ++field->asked;
    return std::strlen(text) <= field->limit;
}

std::string shortened(const std::string& path, std::size_t limit) {
    char out[kPathBuffer];
    Field field{limit};
    shorten_path_middle(out, path.c_str(), fits_field, &field);
    return out;
}

// No byte of a double-byte character is ever parted from its pair.
bool whole_characters(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (is_lead_byte(static_cast<unsigned char>(text[i])) && ++i >= text.size()) return false;
    return true;
}

TEST(ShortenedPath, KeepsTheHeadAndTheEndAndCutsBeforeAFolder) {
    const std::string path = "C:\\Program Files\\Zentrope\\MACRO\\Sample\\wrap.mac";  // 47 bytes
    struct Case {
        std::size_t limit;
        const char* shown;
    } cases[] = {
        {47, "C:\\Program Files\\Zentrope\\MACRO\\Sample\\wrap.mac"},  // fits as it is
        {46, "C:\\...\\Zentrope\\MACRO\\Sample\\wrap.mac"},
        {30, "C:\\...\\MACRO\\Sample\\wrap.mac"},
        {27, "C:\\...\\Sample\\wrap.mac"},
        {15, "C:\\...\\wrap.mac"},
        {14, "C:\\...wrap.mac"},   // the file name itself, from its end
        {12, "C:\\...ap.mac"},
        {3, "C:\\...c"},           // nothing fits: the shortest form
    };
    for (const auto& c : cases) EXPECT_EQ(shortened(path, c.limit), c.shown) << c.limit;
}

TEST(ShortenedPath, ServerPathsAndPathsWithoutFolders) {
    EXPECT_EQ(shortened("\\\\server\\share\\macros\\today.mac", 24), "\\\\server\\...\\today.mac");
    EXPECT_EQ(shortened("C:\\today.mac", 5), "C:\\...c");
    EXPECT_EQ(shortened("today.mac", 6), "...mac");
    EXPECT_EQ(shortened("", 0), "");
}

TEST(ShortenedPath, NeverSplitsADoubleByteCharacterNorCutsAtItsSecondByte) {
    // ソ is 0x83 0x5C: its second byte is the backslash byte.
    const std::string path = "C:\\ソフト\\ソース\\表示\\ソ.mac";
    for (std::size_t limit = 0; limit <= path.size(); ++limit) {
        std::string s = shortened(path, limit);
        SCOPED_TRACE(limit);
        EXPECT_TRUE(whole_characters(s));
        if (limit >= path.size()) {
            EXPECT_EQ(s, path);
            continue;
        }
        ASSERT_EQ(s.rfind("C:\\...", 0), 0u) << s;
        std::string rest = s.substr(6);
        // What follows "..." is an end of the path, starting on a character.
        ASSERT_LE(rest.size(), path.size());
        EXPECT_EQ(path.substr(path.size() - rest.size()), rest);
    }
    EXPECT_EQ(shortened(path, 18), "C:\\...\\表示\\ソ.mac");
    EXPECT_EQ(shortened(path, 13), "C:\\...\\ソ.mac");
}

TEST(ShortenedPath, AsksNoMoreThanOncePerPlaceToCut) {
    char out[kPathBuffer];
    std::string path = "C:\\" + std::string(200, 'a') + "\\b\\c\\d.txt";
    Field field{10};
    shorten_path_middle(out, path.c_str(), fits_field, &field);
    // The whole path, three folder boundaries, then each character of the name.
    EXPECT_LE(field.asked, 1 + 3 + 6);
}

}  // namespace
}  // namespace setup
