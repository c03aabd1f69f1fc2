// The index of a section read at once: which line answers for a key, and the
// rules by which the answer is cut, unquoted and turned into a number. The
// same answers are compared with the system's own reads under Wine
// (tests/wine/section_values_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "package/section_values.h"

using namespace setup;
using namespace std::string_literals;

namespace {

// A section text as the whole-section read gives it: lines ending in NUL.
struct Section {
    std::string text;
    SectionValues values;
    explicit Section(std::string lines) : text(std::move(lines)) {
        EXPECT_TRUE(section_values_build(values, text.data(), text.size()));
    }
    ~Section() { section_values_release(values); }
    std::string read(const char* key, const char* fallback = "", std::size_t size = 64,
                     unsigned* n = nullptr) const {
        std::string out(size, '@');
        unsigned got = section_values_string(values, key, fallback, out.data(), size);
        if (n) *n = got;
        return out.substr(0, out.find('\0'));
    }
};

TEST(SectionValues, TheFirstLineOfANameAnswersInAnyLetterCase) {
    Section s("key=first\0KEY=second\0K1\0K1=later\0Eq=a=b\0Empty=\0=noname\0"s);
    EXPECT_EQ(s.read("Key"), "first");
    EXPECT_EQ(s.read("kEY"), "first");
    // A line without an equals sign has no value: the fallback stands, and a
    // later line of the same name is never reached.
    EXPECT_EQ(s.read("K1", "dflt"), "dflt");
    EXPECT_EQ(s.read("eq"), "a=b");
    EXPECT_EQ(s.read("Empty", "dflt"), "");
    EXPECT_EQ(s.read("missing", "dflt"), "dflt");
    EXPECT_EQ(s.read("noname", "dflt"), "dflt");
}

// Some systems' whole-section read keeps the blanks around names and values
// that their per-key read drops; the index drops them itself.
TEST(SectionValues, BlanksAroundNamesAndValuesAreTrimmed) {
    Section s("  FileName1 = a.mac  \0\tPath1\t=\t\\macrodir\\\t\0Q = \" x \" \0"
              "Inner Blank = a  b \0Bare   \0Wide=\x81\x40v\x81\x40\0"s);
    EXPECT_EQ(s.read("FileName1"), "a.mac");
    EXPECT_EQ(s.read("Path1"), "\\macrodir\\");
    EXPECT_EQ(s.read("Q"), " x ") << "unquoted after the trim, as the system does";
    EXPECT_EQ(s.read("Inner Blank"), "a  b");
    EXPECT_EQ(s.read("Bare", "dflt"), "dflt");
    EXPECT_EQ(s.read("Wide"), "\x81\x40v\x81\x40") << "only spaces and tabs are blanks";
}

// Which of several lines of a name a system's per-key read takes is not the
// index's to promise: such a name is left to the system.
TEST(SectionValues, ANameOnSeveralLinesIsNotAnsweredByTheIndex) {
    Section s("K=1\0k=2\0Bare\0Bare=x\0Late=y\0 late \0One=1\0"s);
    for (const char* key : {"K", "k", "Bare", "LATE"})
        EXPECT_FALSE(section_values_answers(s.values, key)) << key;
    for (const char* key : {"One", "missing"}) EXPECT_TRUE(section_values_answers(s.values, key)) << key;
}

TEST(SectionValues, ManyKeysInAnyOrderAreEachFound) {
    std::string text;
    for (int k = 5000; k >= 1; --k)
        text += (k % 2 ? "FileName" : "filename") + std::to_string(k) + "=v" + std::to_string(k) + '\0';
    text += "FileName77=late"s + '\0';
    Section s(text);
    EXPECT_EQ(s.values.count, 5001u);
    for (int k = 1; k <= 5000; ++k)
        ASSERT_EQ(s.read(("FILENAME" + std::to_string(k)).c_str()), "v" + std::to_string(k)) << k;
    EXPECT_EQ(s.read("FileName5001", "none"), "none");
}

TEST(SectionValues, TheTextEndsAtAnEmptyLineOrItsSize) {
    std::string text = "A=1\0\0B=2\0"s;
    Section s(text);
    EXPECT_EQ(s.read("B", "none"), "none");
    SectionValues cut;
    ASSERT_TRUE(section_values_build(cut, text.data(), 0));
    EXPECT_EQ(cut.count, 0u);
    section_values_release(cut);
}

TEST(SectionValues, ValuesAreUnquotedAndCutAsTheSystemCutsThem) {
    const std::string a = "\x82\xA0";  // あ
    Section s("Q=\"quoted\"\0S='single'\0U=\"open\0M='mixed\"\0E=\"\"\0One=\"\0"
              "Long=abcdefgh\0Wide="s + a + a + a + "\0QWide=\""s + a + a + "\"\0Lone=ab\x82\0"s);
    struct Case {
        const char* key;
        const char* fallback;
        std::size_t size;
        std::string read;
        unsigned n;
    } cases[] = {
        {"Q", "", 64, "quoted", 6},
        {"S", "", 64, "single", 6},
        {"U", "", 64, "\"open", 5},
        {"M", "", 64, "'mixed\"", 7},
        {"E", "d", 64, "", 0},
        {"One", "", 64, "\"", 1},
        // Cut values report the whole buffer.
        {"Long", "", 4, "abc", 3},
        {"Long", "", 1, "", 0},
        {"Wide", "", 6, a + a, 5},
        {"Wide", "", 5, a + a, 4},
        {"Wide", "", 4, a, 3},
        {"Wide", "", 2, "", 1},
        // A quoted value of exactly the buffer's characters loses one more.
        {"Q", "", 7, "quote", 5},
        {"Q", "", 6, "quote", 5},
        {"Q", "", 8, "quoted", 6},
        {"QWide", "", 3, a, 2},
        {"QWide", "", 4, a, 3},
        // A lone lead byte never ends a value that filled its buffer.
        {"Lone", "", 4, "ab", 3},
        // Fallbacks: trailing blanks go, but never the first byte; quotes too.
        {"missing", "d  ", 64, "d", 1},
        {"missing", "   ", 64, " ", 1},
        {"missing", "\"qd\"", 64, "qd", 2},
        {"missing", "\"qd\"", 3, "q", 1},
    };
    for (const Case& c : cases) {
        unsigned n = 0;
        EXPECT_EQ(s.read(c.key, c.fallback, c.size, &n), c.read) << c.key << " " << c.size;
        EXPECT_EQ(n, c.n) << c.key << " " << c.size;
    }
    char none[1] = {'x'};
    EXPECT_EQ(section_values_string(s.values, "Q", "", none, 0), 0u);
    EXPECT_EQ(none[0], 'x');
}

TEST(SectionValues, NumbersReadAsTheSystemReadsThem) {
    Section s("I1=42\0I2=-7\0I3=\x01+8\0I4=0x1F\0I5=0X1F\0I6=0b101\0I7=0o17\0I8=12abc\0"
              "I9=abc\0I10=99999999999\0I11=\"15\"\0I12=\0I13=000000000000000000000000000001\0"
              "I14=-0x10\0I15=0x\0I16=4294967295\0I17='-3'\0I18=\"\"\0I19\0"
              "I20=\"00000000000000000000000000012\"\0I21=\"0000000000000000000000000012\"\0"s);
    struct Case {
        const char* key;
        unsigned value;
    } cases[] = {
        {"I1", 42},         {"I2", 0u - 7},      {"I3", 8},           {"I4", 31},
        {"I5", 0},          {"I6", 5},           {"I7", 15},          {"I8", 12},
        {"I9", 0},          {"I10", 1215752191}, {"I11", 15},         {"I12", 99},
        {"I13", 0},  // the 30th digit is past what the system reads
        {"I14", 0u - 16},   {"I15", 0},          {"I16", 4294967295}, {"I17", 0u - 3},
        {"I18", 99},        {"I19", 99},         {"missing", 99},
        // 29 characters in quotes just fill the system's buffer and lose one.
        {"I20", 1},         {"I21", 12},
    };
    for (const Case& c : cases) EXPECT_EQ(section_values_int(s.values, c.key, 99), c.value) << c.key;
}

TEST(SectionValues, PlainNamesAreThoseTheIndexCanAnswer) {
    for (const char* name : {"FileName1", "1", "UnInstallOption20000", "Make Directory", "a;b"})
        EXPECT_TRUE(is_plain_profile_name(name)) << name;
    for (const char* name : {"", " A", "A ", ";A", "\x82\xA0", "A\tB"})
        EXPECT_FALSE(is_plain_profile_name(name)) << name;
}

}  // namespace
