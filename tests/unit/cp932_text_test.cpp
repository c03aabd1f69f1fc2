/*
 * Pins down the byte-level rules of the path and text helpers for CP932, where a lead byte claims
 * the byte after it even if that looks like a backslash, a full stop or a letter. Most tests walk
 * a table of inputs and expected results, and none depends on another. The helpers that fill a
 * caller's array must report a text that does not fit and never leave a shortened one. Two of the
 * tests follow a command line in order: the parameter is cut out first, then its quotes are taken
 * off.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/cp932_text.h"

using namespace setup;

namespace {

struct SplitCase {
    const char* path;
    const char* folder;  // text before the last separator ("" when none)
    const char* name;    // text after it
    bool trailing;       // ends with a separator
};

// ソ is 0x83 0x5C and 表 is 0x95 0x5C: their second bytes are no separators.
const SplitCase kSplits[] = {
    {"D:\\PKG\\SETUP.ZMS", "D:\\PKG", "SETUP.ZMS", false},
    {"SETUP.ZMS", "", "SETUP.ZMS", false},
    {"D:\\PKG\\", "D:\\PKG", "", true},
    {"C:\\\x83\x5c\x83\x74\x83\x67\\\x95\x5c\\SETUP.ZMS", "C:\\\x83\x5c\x83\x74\x83\x67\\\x95\x5c",
     "SETUP.ZMS", false},
    {"C:\\\x95\x5c", "C:", "\x95\x5c", false},
    {"C:\\dir\\\x83\x5c", "C:\\dir", "\x83\x5c", false},
    {"\\", "", "", true},
};

TEST(Cp932Text, SplitsOnlyAtRealBackslashes) {
    for (const auto& c : kSplits) {
        SCOPED_TRACE(c.path);
        // A negative result means no separator, while 0 is a separator at the very start.
        // "SETUP.ZMS" and "\" both give an empty folder, and only the name and the trailing flag
        // tell them apart.
        long at = last_backslash(c.path);
        EXPECT_EQ(std::string(c.path, at < 0 ? 0 : at), c.folder);
        char folder[kPathBuffer];
        EXPECT_TRUE(copy_folder_part(folder, c.path));
        EXPECT_STREQ(folder, c.folder);
        EXPECT_STREQ(after_last_backslash(c.path), c.name);
        EXPECT_EQ(ends_with_backslash(c.path), c.trailing);
    }
}

TEST(Cp932Text, PackageExtension) {
    // The text must end in the extension itself, so a closing quote or a blank after it is
    // refused. Quotes have to come off first, as copy_parameter_path() does.
    struct { const char* path; bool accepted; } cases[] = {
        {"D:\\PKG\\SETUP.ZMS", true},   {"d:\\pkg\\setup.zms", true},
        {"D:\\PKG\\Setup.Zms", true},   {"D:\\PKG\\SETUP.TXT", false},
        {"D:\\PKG\\SETUP", false},      {"D:\\my.pkg\\setup", false},
        {"\"D:\\PKG\\SETUP.ZMS\"", false}, {".zms", true},
        {"D:\\PKG\\SETUP.ZMS ", false},
        // A lead byte and 0x2E are one character: that 0x2E is no full stop.
        {"D:\\x\\\x81\x2ezms", false},
        {"D:\\\x81.zms", false},
    };
    for (const auto& c : cases) EXPECT_EQ(has_package_extension(c.path), c.accepted) << c.path;
}

TEST(Cp932Text, CutsTheParameterTextFromTheCommandLine) {
    // A quoted program name ends at its closing quote, with or without a blank after it. Control
    // bytes separate like blanks. Blanks after the parameter are kept, and they matter to the next
    // test: a quoted path followed by a blank keeps its quotes.
    struct { const char* line; const char* parameter; } cases[] = {
        {"SETUP.EXE", ""},
        {"SETUP.EXE D:\\PKG\\SETUP.ZMS", "D:\\PKG\\SETUP.ZMS"},
        {"\"C:\\Program Files\\SETUP.EXE\" D:\\PKG\\SETUP.ZMS", "D:\\PKG\\SETUP.ZMS"},
        {"\"C:\\Program Files\\SETUP.EXE\"D:\\X.ZMS", "D:\\X.ZMS"},
        {"SETUP.EXE \t \"D:\\PKG\\SETUP.ZMS\"  ", "\"D:\\PKG\\SETUP.ZMS\"  "},
        {"SETUP.EXE\x01\x02 a b", "a b"},
        {"\"C:\\unterminated", ""},
        {"SETUP.EXE   ", ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(cut_parameter_text(c.line), c.parameter) << c.line;
}

TEST(Cp932Text, OnePairOfQuotesAroundTheWholeParameterEnclosesThePath) {
    // Quotes come off only as a pair at both ends with none between them, so two quoted paths stay
    // as they are, and so does a single quote mark.
    struct { const char* parameter; const char* path; } cases[] = {
        {"D:\\PKG\\SETUP.ZMS", "D:\\PKG\\SETUP.ZMS"},
        {"\"D:\\My Packages\\SETUP.ZMS\"", "D:\\My Packages\\SETUP.ZMS"},
        {"\"D:\\PKG\\SETUP.ZMS", "\"D:\\PKG\\SETUP.ZMS"},
        {"D:\\PKG\\SETUP.ZMS\"", "D:\\PKG\\SETUP.ZMS\""},
        {"\"D:\\PKG\\SETUP.ZMS\" ", "\"D:\\PKG\\SETUP.ZMS\" "},
        {"\"D:\\A.ZMS\" \"D:\\B.ZMS\"", "\"D:\\A.ZMS\" \"D:\\B.ZMS\""},
        {"\"\"", ""},
        {"\"", "\""},
        {"\"\x83\x5C.zms\"", "\x83\x5C.zms"},
    };
    for (const auto& c : cases) {
        char path[kPathBuffer];
        EXPECT_TRUE(copy_parameter_path(path, c.parameter)) << c.parameter;
        EXPECT_STREQ(path, c.path) << c.parameter;
    }
    // What does not fit is no path, quoted or not.
    std::string long_path = "D:\\" + std::string(kPathBuffer, 'a') + ".zms";
    // Without its quotes the path is 3 + kPathBuffer + 4 bytes, so it is too long in both forms.
    for (const std::string& p : {long_path, "\"" + long_path + "\""}) {
        char path[kPathBuffer];
        EXPECT_FALSE(copy_parameter_path(path, p.c_str()));
        EXPECT_STREQ(path, "");
    }
}

TEST(Cp932Text, BoundedCopiesNeverCutAPath) {
    // Eight bytes hold seven characters and the terminator. A failed copy or join empties the
    // buffer.
    char small[8];
    EXPECT_TRUE(copy_text(small, "1234567"));
    EXPECT_STREQ(small, "1234567");
    EXPECT_FALSE(copy_text(small, "12345678"));
    EXPECT_STREQ(small, "");

    EXPECT_TRUE(join_texts(small, {"ab", "cd", "efg"}));
    EXPECT_STREQ(small, "abcdefg");
    EXPECT_FALSE(join_texts(small, {"abcd", "efgh"}));
    EXPECT_STREQ(small, "");

    // Unlike a copy, a failed append keeps the old text: 3 + 5 characters are refused, then 3 + 4
    // still fit behind the same "abc".
    copy_text(small, "abc");
    EXPECT_FALSE(append_text(small, "defgh"));
    EXPECT_STREQ(small, "abc");
    EXPECT_TRUE(append_text(small, "defg"));
    EXPECT_STREQ(small, "abcdefg");
}

TEST(Cp932Text, NumbersAndKeys) {
    char number[kDecimalBuffer];
    format_decimal(number, 0);
    EXPECT_STREQ(number, "0");
    // The largest 32-bit value has ten digits, so the buffer needs at least eleven bytes.
    format_decimal(number, 4294967295u);
    EXPECT_STREQ(number, "4294967295");
    char out[24];
    numbered_key(out, "FileName", 10);
    EXPECT_STREQ(out, "FileName10");
    numbered_key(out, "", 1000);
    EXPECT_STREQ(out, "1000");
}

TEST(Cp932Text, CaseFoldingLeavesDoubleByteCharactersWhole) {
    // 0x41 and 0x61 are "A" and "a" when read alone, so folding byte by byte would make two
    // different characters equal.
    struct { const char* a; const char* b; bool equal; } cases[] = {
        {"YeS", "yes", true},
        {"\x82\x60", "\x82\x81", false},  // Ａ and ａ: no folding beyond ASCII
        // Second bytes that look like letters: ア/ヂ, 気/議.
        {"\x83\x41.MAC", "\x83\x61.MAC", false},
        {"\x8B\x43", "\x8B\x63", false},
        {"E:\\\x83\x41\\A.MAC", "e:\\\x83\x41\\a.mac", true},
        {"a\x83", "A\x83", true},  // a lone lead byte at the end
        {"a\x83", "a\x83x", false},
    };
    // Checked in both orders, so that neither a shorter text nor a lone lead byte is treated
    // differently on one side.
    for (const auto& c : cases) {
        EXPECT_EQ(equal_ignoring_ascii_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(equal_ignoring_ascii_case(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

}  // namespace
