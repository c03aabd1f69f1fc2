#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/common/called_from.h"
#include "ui/file_description.h"
#include "ui/text_format.h"

namespace setup {
namespace {

std::string grouped(const char* digits, std::size_t buffer = kGroupedDecimalBuffer,
                    Caller where = Caller::current()) {
    const CalledFrom called_from(where);
    char text[64] = {};
    std::strcpy(text, digits);
    EXPECT_TRUE(group_thousands(std::span<char>(text, buffer)));
    return text;
}

TEST(GroupThousands, CommaBeforeEveryThreeDigitsFromTheRight) {
    struct Case {
        const char* digits;
        const char* grouped;
    } cases[] = {
        {"", ""},
        {"0", "0"},
        {"12", "12"},
        {"999", "999"},
        {"1000", "1,000"},
        {"123456", "123,456"},
        {"1234567", "1,234,567"},
        {"2147483648", "2,147,483,648"},
        {"18446744073709551615", "18,446,744,073,709,551,615"},  // fills the whole buffer
    };
    for (const auto& c : cases) EXPECT_EQ(grouped(c.digits), c.grouped) << c.digits;
}

TEST(GroupThousands, LeavesTextThatWouldNotFitUnchanged) {
    char text[8] = "1234567";  // needs 10 bytes grouped
    EXPECT_FALSE(group_thousands(text));
    EXPECT_STREQ(text, "1234567");
    EXPECT_EQ(grouped("123456", 8), "123,456");  // exactly fits with its NUL
}

std::string describe(const platform::FileStamp* stamp) {
    char out[kFileDescriptionBuffer];
    format_file_description(out, stamp);
    return out;
}

TEST(FileDescription, SizeGroupedAndTimeWithTwoDigitMinutesAndSeconds) {
    struct Case {
        platform::FileStamp stamp;
        const char* text;
    } cases[] = {
        {{1234567, 1997, 3, 5, 9, 7, 3},
         "ｻｲｽﾞ : 1,234,567 Byte\n更新日時 : 1997年3月5日、9:07:03"},
        {{0, 2024, 12, 31, 23, 59, 59}, "ｻｲｽﾞ : 0 Byte\n更新日時 : 2024年12月31日、23:59:59"},
        {{999, 2000, 1, 1, 0, 0, 0}, "ｻｲｽﾞ : 999 Byte\n更新日時 : 2000年1月1日、0:00:00"},
        // 2 GiB and more: the whole 64-bit size, never the low 32 bits as a signed number.
        {{0x80000000ull, 2001, 2, 3, 4, 5, 6},
         "ｻｲｽﾞ : 2,147,483,648 Byte\n更新日時 : 2001年2月3日、4:05:06"},
        {{0x100000000ull, 2001, 2, 3, 4, 5, 6},
         "ｻｲｽﾞ : 4,294,967,296 Byte\n更新日時 : 2001年2月3日、4:05:06"},
        {{0x1234567890ull, 2001, 2, 3, 14, 50, 9},
         "ｻｲｽﾞ : 78,187,493,520 Byte\n更新日時 : 2001年2月3日、14:50:09"},
        {{UINT64_MAX, 2001, 2, 3, 4, 5, 6},
         "ｻｲｽﾞ : 18,446,744,073,709,551,615 Byte\n更新日時 : 2001年2月3日、4:05:06"},
    };
    for (const auto& c : cases) EXPECT_EQ(describe(&c.stamp), c.text);
}

TEST(FileDescription, UnknownWhenTheFileCouldNotBeRead) {
    EXPECT_EQ(describe(nullptr), "ｻｲｽﾞ : ? Byte\n更新日時 : ?年?月?日、?:?:?");
}

TEST(FillFormat, ConversionsAndOverflow) {
    char out[32];
    EXPECT_TRUE(fill_format(out, "%d%%|%02d|%02d|%s|%d", {number_arg(-12), number_arg(7),
                                                         number_arg(123), text_arg("ab"),
                                                         text_arg("?")}));
    EXPECT_STREQ(out, "-12%|07|123|ab|?");
    char small[6];
    EXPECT_FALSE(fill_format(small, "'%s'", {text_arg("abcd")}));  // needs 7 bytes
    EXPECT_STREQ(small, "");
    EXPECT_TRUE(fill_format(small, "'%s'", {text_arg("abc")}));
    EXPECT_STREQ(small, "'abc'");
    EXPECT_FALSE(fill_format(out, "%d %d", {number_arg(1)}));  // an argument short
}

}  // namespace
}  // namespace setup
