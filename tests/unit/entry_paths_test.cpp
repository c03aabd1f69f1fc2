#include "package/path_rules.h"
#include "tests/common/called_from.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace setup {
namespace {

// ソ is 0x83 0x5C and 表 is 0x95 0x5C: their second bytes are no separators.
const std::string kSo = "\x83\x5c";
const std::string kHyo = "\x95\x5c";
const std::string kSoft = kSo + "\x83\x74\x83\x67";  // ソフト

int g_windows_asked = 0;
int g_system_asked = 0;

unsigned windows_folder(char* out, std::size_t size) {
    ++g_windows_asked;
    std::strncpy(out, "E:\\WINDOWS", size);
    return 10;
}

unsigned system_folder(char* out, std::size_t size) {
    ++g_system_asked;
    std::strncpy(out, "E:\\WINDOWS\\SYSTEM", size);
    return 17;
}

const FolderSources kFolders{"E:\\Zen", "E:\\Zen\\MACRO", windows_folder, system_folder};

struct Path {
    char text[kPathBuffer];
    explicit Path(const std::string& s = "") {
        EXPECT_LT(s.size(), kPathBuffer);
        std::memset(text, '#', sizeof text);
        std::memcpy(text, s.c_str(), s.size() + 1);
    }
    std::string str() const { return text; }
};

// The expanded form of a path, which must fit.
std::string expanded(const std::string& input, bool in_macro_folder,
                     const FolderSources& folders = kFolders, Caller where = Caller::current()) {
    const CalledFrom called_from(where);
    Path p(input);
    EXPECT_TRUE(expand_with_folders(p.text, folders, in_macro_folder)) << input;
    return p.str();
}

TEST(EntryPaths, SourcePaths) {
    struct { const char* file; const char* result; } cases[] = {
        {"a.mac", "D:\\PKG\\a.mac"},
        {"sub\\a.mac", "D:\\PKG\\sub\\a.mac"},
        {"\\macrodir\\a.mac", "D:\\PKG\\\\macrodir\\a.mac"},  // no token is expanded here
    };
    for (const auto& c : cases) {
        Path out;
        EXPECT_EQ(source_path_from_value("D:\\PKG", c.file, out.text), EntryStatus::resolved);
        EXPECT_EQ(out.str(), c.result);
    }
}

TEST(EntryPaths, TargetPathsBeforeAndAfterExpansion) {
    struct Case {
        std::string file, path, target, expanded;
    } cases[] = {
        {"sub\\a.mac", "", "a.mac", "E:\\Zen\\MACRO\\a.mac"},
        {"a.mac", "\\windowsdir\\", "\\windowsdir\\a.mac", "E:\\WINDOWS\\a.mac"},
        {"a.mac", "\\winsysdir\\b.dll", "\\winsysdir\\b.dll", "E:\\WINDOWS\\SYSTEM\\b.dll"},
        {"a.mac", "tools", "tools", "E:\\Zen\\MACRO\\tools"},
        {"a.mac", "\\zentropedir\\lib\\", "\\zentropedir\\lib\\a.mac", "E:\\Zen\\lib\\a.mac"},
        {"a.mac", "\\macrodir\\Pack\\", "\\macrodir\\Pack\\a.mac", "E:\\Zen\\MACRO\\Pack\\a.mac"},
        // Double-byte names: only real backslashes split or end a path.
        {kSoft + "\\" + kHyo + ".mac", "", kHyo + ".mac", "E:\\Zen\\MACRO\\" + kHyo + ".mac"},
        {"sub\\" + kSo, "\\macrodir\\", "\\macrodir\\" + kSo, "E:\\Zen\\MACRO\\" + kSo},
        {"a.mac", "\\macrodir\\" + kSo, "\\macrodir\\" + kSo, "E:\\Zen\\MACRO\\" + kSo},
        {"a.mac", "\\macrodir\\" + kSo + "\\", "\\macrodir\\" + kSo + "\\a.mac",
         "E:\\Zen\\MACRO\\" + kSo + "\\a.mac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " | " + c.path);
        Path out;
        ASSERT_EQ(target_path_from_values(c.file.c_str(), c.path.c_str(), out.text), EntryStatus::resolved);
        EXPECT_EQ(out.str(), c.target);
        EXPECT_EQ(expanded(out.str(), true), c.expanded);
    }
}

TEST(EntryPaths, EmptyFileValueIsAMissingEntryAndLeavesTheOutputAlone) {
    Path out("before");
    EXPECT_EQ(source_path_from_value("D:\\PKG", "", out.text), EntryStatus::missing);
    EXPECT_EQ(target_path_from_values("", "", out.text), EntryStatus::missing);
    EXPECT_EQ(target_path_from_values("", "\\windowsdir\\x.dll", out.text), EntryStatus::missing);
    EXPECT_EQ(out.str(), "before");
}

TEST(EntryPaths, ExpansionInBothModes) {
    struct { const char* input; bool in_macro_folder; const char* result; } cases[] = {
        {"\\macrodir\\", true, "E:\\Zen\\MACRO\\"},
        {"\\macrodir", true, "E:\\Zen\\MACRO"},
        {"\\macrodirx\\a", true, "E:\\Zen\\MACROx\\a"},  // matched by its bytes alone
        {"\\MACRODIR\\a.mac", true, "E:\\Zen\\MACRO\\\\MACRODIR\\a.mac"},
        {"\\zentropedir", true, "E:\\Zen"},
        {"\\winsysdir\\b.dll", true, "E:\\WINDOWS\\SYSTEM\\b.dll"},
        {"D:\\abs\\x", true, "E:\\Zen\\MACRO\\D:\\abs\\x"},
        {"", true, "E:\\Zen\\MACRO\\"},
        {"readme.txt", false, "readme.txt"},
        {"\\MACRODIR\\a", false, "\\MACRODIR\\a"},
        {"\\windowsdir\\notepad.exe", false, "E:\\WINDOWS\\notepad.exe"},
        {"\\macrodir\\x.txt", false, "E:\\Zen\\MACRO\\x.txt"},
        {"\\winsysdirs", false, "E:\\WINDOWS\\SYSTEMs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        g_windows_asked = g_system_asked = 0;
        EXPECT_EQ(expanded(c.input, c.in_macro_folder), c.result);
        // The system folders are asked for only when their token begins the path.
        EXPECT_EQ(g_windows_asked, std::strncmp(c.input, "\\windowsdir", 11) == 0);
        EXPECT_EQ(g_system_asked, std::strncmp(c.input, "\\winsysdir", 10) == 0);
    }
}

TEST(EntryPaths, ReplacementShorterThanItsToken) {
    FolderSources folders = kFolders;
    folders.windows_folder = [](char* out, std::size_t size) -> unsigned {
        std::strncpy(out, "E:\\WIN", size);
        return 6;
    };
    folders.macro_folder = "M:";
    EXPECT_EQ(expanded("\\windowsdir\\a.dll", false, folders), "E:\\WIN\\a.dll");
    EXPECT_EQ(expanded("\\macrodir\\a.mac", true, folders), "M:\\a.mac");
}

TEST(EntryPaths, ResultsPastTheBufferAreRefusedNotCut) {
    const std::string folder(500, 'f');
    // Source: folder, backslash and file value; 519 bytes fit, 520 do not.
    Path out("kept");
    EXPECT_EQ(source_path_from_value(folder.c_str(), std::string(18, 'a').c_str(), out.text),
              EntryStatus::resolved);
    EXPECT_EQ(out.str().size(), 519u);
    out = Path("kept");
    EXPECT_EQ(source_path_from_value(folder.c_str(), std::string(19, 'a').c_str(), out.text),
              EntryStatus::too_long);
    EXPECT_EQ(out.str(), "kept");

    // Target: a path value ending in a backslash and the file's name.
    const std::string long_path = std::string(514, 'p') + "\\";  // 515 bytes
    EXPECT_EQ(target_path_from_values("sub\\a.mac", long_path.c_str(), out.text), EntryStatus::too_long);
    EXPECT_EQ(out.str(), "kept");
    EXPECT_EQ(target_path_from_values("sub\\a.ma", long_path.c_str(), out.text), EntryStatus::resolved);
    EXPECT_EQ(out.str(), long_path + "a.ma");

    // Expansion: the replacement and the rest, or the macro folder and the path.
    FolderSources folders = kFolders;
    const std::string macro(500, 'm');
    folders.macro_folder = macro.c_str();
    struct { std::string input; bool in_macro_folder; std::size_t length; } cases[] = {
        {"\\macrodir\\" + std::string(9, 'x'), false, 510},
        {"\\macrodir" + std::string(19, 'x'), false, 519},
        {"\\macrodir" + std::string(20, 'x'), false, 0},  // 0: does not fit
        {std::string(18, 'x'), true, 519},                // folder, backslash, path
        {std::string(19, 'x'), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        Path p(c.input);
        EXPECT_EQ(expand_with_folders(p.text, folders, c.in_macro_folder), c.length != 0);
        EXPECT_EQ(p.str().size(), c.length != 0 ? c.length : c.input.size());
        if (c.length == 0) {
            EXPECT_EQ(p.str(), c.input);
        }
    }

    // A system folder query that leaves its buffer unterminated still gives
    // a replacement that ends inside the buffer.
    folders.windows_folder = [](char* out, std::size_t size) -> unsigned {
        std::memset(out, 'W', size);
        return unsigned(size);
    };
    Path w("\\windowsdir\\" + std::string(258, 'r'));
    EXPECT_TRUE(expand_with_folders(w.text, folders, false));
    EXPECT_EQ(w.str(), std::string(260, 'W') + "\\" + std::string(258, 'r'));
    Path w2("\\windowsdir\\" + std::string(259, 'r'));
    EXPECT_FALSE(expand_with_folders(w2.text, folders, false));
}

TEST(EntryPaths, SamePathText) {
    struct { std::string a, b; bool same; } cases[] = {
        {"E:\\Zen\\MACRO\\A.MAC", "e:\\zen\\macro\\a.mac", true},
        {"E:\\Zen\\a.mac", "E:\\Zen\\b.mac", false},
        {"E:\\Zen\\a.mac", "E:\\Zen\\a.mac2", false},
        {"E:\\" + kSo + ".mac", "E:\\" + kSo + ".mac", true},
        // ア (0x83 0x41) and ヂ (0x83 0x61) differ in a second byte that only
        // looks like a letter; Ａ and ａ (full width) are not folded either.
        {"E:\\\x83\x41.mac", "E:\\\x83\x61.mac", false},
        {"E:\\\x82\x60", "E:\\\x82\x81", false},
        {"a\x83", "A\x83", true},  // a lone lead byte at the end
        {"a\x83", "a\x83x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(same_path_text(c.a.c_str(), c.b.c_str()), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(same_path_text(c.b.c_str(), c.a.c_str()), c.same) << c.b << " / " << c.a;
    }
}

TEST(EntryPaths, AbsolutePaths) {
    struct { std::string path; bool absolute; } cases[] = {
        {"C:\\", true},
        {"e:\\Tools\\Zen\\", true},
        {"Z:\\" + kSoft, true},
        {"\\\\server\\share\\", true},
        {"\\\\server\\share", true},
        {"\\\\server\\share\\Zen\\MACRO", true},
        {"\\\\" + kSo + "\\" + kHyo + "\\", true},  // second bytes 0x5C are no separators
        {"", false},
        {"\\", false},  // the root of whatever drive is current
        {"\\MACRO", false},
        {"MACRO", false},
        {"C:", false},  // the current folder of drive C
        {"C:MACRO", false},
        {"C:/MACRO", false},
        {"1:\\", false},
        {"::\\", false},
        {"\\\\", false},
        {"\\\\server", false},
        {"\\\\server\\", false},
        {"\\\\\\share\\", false},  // no server name
        {"\\\\" + kSo + "\\", false},  // ソ then a separator: still no share
        {"\x83\x5c:\\", false},
        {"\x01\x7f\xff\x80garbage", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_absolute_path(c.path.c_str()), c.absolute) << c.path;
}

}  // namespace
}  // namespace setup
