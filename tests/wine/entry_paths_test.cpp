// Entry paths read from a real package description file, folder tokens with
// the system's own folders, and the same-file test on the real file system.
#include "package/entry_paths.h"
#include "package/package.h"
#include "tests/common/called_from.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace setup {
namespace {

std::string temp_folder(const char* name) {
    char base[MAX_PATH];
    GetTempPathA(sizeof base, base);
    std::string folder = std::string(base) + name;
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

void write_file(const std::string& path, const std::string& bytes,
                Caller where = Caller::current()) {
    const CalledFrom called_from(where);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

struct Path {
    char text[kPathBuffer];
    explicit Path(const std::string& s = "untouched") { std::strcpy(text, s.c_str()); }
    std::string str() const { return text; }
};

class EntryPathsOnDisk : public testing::Test {
protected:
    void SetUp() override {
        folder_ = temp_folder("entry_paths_test");
        package_ = folder_ + "\\SETUP.ZMS";
        write_file(package_,
                   "[Install Macros]\r\n"
                   "FileName1=a.mac\r\n"
                   "FileName2=sub\\b.mac\r\n"
                   "Path2=\\windowsdir\\\r\n"
                   "FileName3=\r\n"
                   "Path3=\\macrodir\\x\\\r\n"
                   "FileName4=c.mac\r\n"
                   "Path4=tools\r\n"
                   "FileName5=" + std::string(259, 'n') + "\r\n"
                   "FileName6=d.mac\r\n"
                   "Path6=" + std::string(514, 'p') + "\\\r\n"
                   "[Install Files]\r\n"
                   "FileName1=ソフト\\表.txt\r\n"
                   "Path1=\\winsysdir\\\r\n");
    }
    EntryStatus source(const char* section, const char* key, Path& out) {
        return resolve_source_path(Package(package_.c_str()).section(section), key, "D:\\PKG", out.text);
    }
    EntryStatus target(const char* section, const char* file_key, const char* path_key, Path& out) {
        return resolve_target_path(Package(package_.c_str()).section(section), file_key, path_key,
                                   out.text);
    }
    std::string folder_, package_;
};

std::string windows_folder() {
    char w[MAX_PATH];
    GetWindowsDirectoryA(w, sizeof w);
    return w;
}

std::string system_folder() {
    char s[MAX_PATH];
    GetSystemDirectoryA(s, sizeof s);
    return s;
}

TEST_F(EntryPathsOnDisk, SourcePathsKeepTheWholeFileValue) {
    struct { const char* section; const char* key; EntryStatus status; std::string path; } cases[] = {
        {"Install Macros", "FileName1", EntryStatus::resolved, "D:\\PKG\\a.mac"},
        {"install macros", "FileName2", EntryStatus::resolved, "D:\\PKG\\sub\\b.mac"},
        {"Install Macros", "FileName5", EntryStatus::resolved, "D:\\PKG\\" + std::string(259, 'n')},
        {"Install Files", "FileName1", EntryStatus::resolved, "D:\\PKG\\ソフト\\表.txt"},
        {"Install Macros", "FileName3", EntryStatus::missing, "untouched"},
        {"Install Macros", "FileName9", EntryStatus::missing, "untouched"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Path out;
        EXPECT_EQ(source(c.section, c.key, out), c.status);
        EXPECT_EQ(out.str(), c.path);
    }
}

TEST_F(EntryPathsOnDisk, TargetPathsAndTheirExpansion) {
    struct {
        const char* section; const char* file_key; const char* path_key;
        EntryStatus status; std::string target, expanded;
    } cases[] = {
        {"Install Macros", "FileName1", "Path1", EntryStatus::resolved, "a.mac", "E:\\Zen\\MACRO\\a.mac"},
        {"Install Macros", "FileName2", "Path2", EntryStatus::resolved, "\\windowsdir\\b.mac",
         windows_folder() + "\\b.mac"},
        {"Install Macros", "FileName4", "Path4", EntryStatus::resolved, "tools", "E:\\Zen\\MACRO\\tools"},
        {"Install Files", "FileName1", "Path1", EntryStatus::resolved, "\\winsysdir\\表.txt",
         system_folder() + "\\表.txt"},
        // An empty file value is a missing entry whatever its path says.
        {"Install Macros", "FileName3", "Path3", EntryStatus::missing, "untouched", ""},
        {"Install Macros", "FileName6", "Path6", EntryStatus::too_long, "untouched", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file_key);
        Path out;
        ASSERT_EQ(target(c.section, c.file_key, c.path_key, out), c.status);
        EXPECT_EQ(out.str(), c.target);
        if (c.status != EntryStatus::resolved) continue;
        EXPECT_TRUE(expand_in_macro_folder(out.text, system_folder_sources("E:\\Zen", "E:\\Zen\\MACRO")));
        EXPECT_EQ(out.str(), c.expanded);
    }
}

TEST(FolderTokens, SystemFoldersComeFromTheSystem) {
    Path p("\\windowsdir\\notepad.exe");
    EXPECT_TRUE(expand_tokens_only(p.text, system_folder_sources("E:\\Zen", "E:\\Zen\\MACRO")));
    EXPECT_EQ(p.str(), windows_folder() + "\\notepad.exe");
    Path s("\\winsysdir");
    EXPECT_TRUE(expand_in_macro_folder(s.text, system_folder_sources("E:\\Zen", "E:\\Zen\\MACRO")));
    EXPECT_EQ(s.str(), system_folder());
    Path plain("readme.txt");
    EXPECT_TRUE(expand_tokens_only(plain.text, system_folder_sources("E:\\Zen", "E:\\Zen\\MACRO")));
    EXPECT_EQ(plain.str(), "readme.txt");
}

TEST(SameFile, OnTheRealFileSystem) {
    std::string folder = temp_folder("Same File Test Folder");
    std::string file = folder + "\\A Long Macro Name.macro";
    std::string other = folder + "\\Another Long Name.macro";
    write_file(file, "x");
    write_file(other, "y");
    char short_form[MAX_PATH] = {};
    ASSERT_NE(GetShortPathNameA(file.c_str(), short_form, sizeof short_form), 0u);
    ASSERT_NE(std::string(short_form), file);  // else the case below proves nothing

    std::string upper = file;
    for (char& c : upper) c = char(toupper(static_cast<unsigned char>(c)));
    struct { std::string a, b; bool same; } cases[] = {
        {file, upper, true},
        {file, short_form, true},
        {short_form, file, true},
        {file, other, false},
        {file, folder + "\\not there yet.macro", false},
        {folder + "\\not there yet.macro", folder + "\\NOT THERE YET.MACRO", true},
        {folder + "\\missing one", folder + "\\missing two", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names_one_file(c.a.c_str(), c.b.c_str()), c.same) << c.a << " / " << c.b;
    }
}

}  // namespace
}  // namespace setup
