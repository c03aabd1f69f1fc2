// The package in the current user's list of installed programs (Settings >
// Apps): an install lists it with what the list shows, the list's command
// runs the program copy's uninstall to its end from any folder, and the
// entry lives as long as this user's install: it goes when this user is
// counted out (the files kept for other users or not) and nothing is left
// for this user to remove.
#include "tests/e2e/scenario.h"

#include <cstring>

namespace e2e {
namespace {

const std::string kEntry = std::string(kUserUninstallList) + "\\" + kEntryPrefix + "ListPack";

std::string zms(const std::string& version) {
    return "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=ﾘｽﾄ ﾃｽﾄ ﾏｸﾛ\r\n"
           "InternalName=ListPack\r\nMacroVersion=" + version + "\r\n"
           "[Install Macros]\r\nFileName1=list.mac\r\nMacroTitle1=ﾘｽﾄ\r\n"
           "[Install Files]\r\nFileName1=big.txt\r\n"
           "[Group]\r\nInstallToMainGroup=yes\r\n";
}

std::string text_value(const std::string& name) {
    RegValue v;
    if (!read_value(HKEY_CURRENT_USER, kEntry, name, v)) return "<missing>";
    if (v.type != REG_SZ) return "<type " + std::to_string(v.type) + ">";
    return std::string(v.data.c_str());  // without the terminating NUL
}

std::uint32_t dword_value(const std::string& name) {
    RegValue v;
    if (!read_value(HKEY_CURRENT_USER, kEntry, name, v) || v.type != REG_DWORD || v.data.size() != 4)
        return 0xFFFFFFFF;
    std::uint32_t n;
    std::memcpy(&n, v.data.data(), 4);
    return n;
}

class ListedEntry : public Scenario {
protected:
    // Installs version `version`; the path of the program copy.
    std::string install(const std::string& version, Caller where = Caller::current()) {
        const CalledFrom called_from(where);
        std::string package = write_package("Package" + version, zms(version));
        write_file(package + "\\list.mac", "macro");
        write_file(package + "\\big.txt", std::string(300 * 1024, 'x'));
        RunResult r = run_agreeing(package + "\\SETUP.EXE", where);
        EXPECT_EQ(r.exit_code, 0u) << r.transcript();
        return editor_ + "\\MACRO\\SETUP.EXE";
    }
};

TEST_F(ListedEntry, InstallListsThePackageAndTheListsCommandUninstallsIt) {
    install_standard_editor();
    std::string copy = install("3");
    ASSERT_TRUE(file_exists(copy));
    ASSERT_TRUE(key_exists(HKEY_CURRENT_USER, kEntry));
    EXPECT_EQ(to_utf8(text_value("DisplayName")), to_utf8("ﾘｽﾄ ﾃｽﾄ ﾏｸﾛ"));
    EXPECT_EQ(text_value("DisplayVersion"), "3");
    EXPECT_EQ(text_value("UninstallString"), "\"" + copy + "\"");
    EXPECT_EQ(text_value("DisplayIcon"), copy);
    EXPECT_EQ(text_value("InstallLocation"), editor_ + "\\MACRO");
    // The macro, the 300 KB file, the program copy and the package file copy.
    std::uint32_t kb = dword_value("EstimatedSize");
    EXPECT_GE(kb, 300u + 20u);
    EXPECT_LE(kb, 300u + 200u);
    EXPECT_EQ(dword_value("NoModify"), 1u);
    EXPECT_EQ(dword_value("NoRepair"), 1u);

    // An update lists its own version.
    install("4");
    EXPECT_EQ(text_value("DisplayVersion"), "4");
    EXPECT_EQ(text_value("UninstallString"), "\"" + copy + "\"");

    // As the list starts it: its command as it stands, from another folder.
    RunOptions o;
    o.raw_command_line = text_value("UninstallString");
    o.working_folder = "C:\\windows";
    RunResult r = run_program(o, agree_to_everything);
    EXPECT_EQ(r.exit_code, 0u) << r.transcript();
    ASSERT_FALSE(r.shown.empty());
    EXPECT_EQ(r.shown.front().kind, Kind::uninstall_question) << r.transcript();
    EXPECT_EQ(r.shown.back().kind, Kind::uninstall_notice) << r.transcript();
    EXPECT_NE(r.shown.back().text.find("'" + copy + "'"), std::string::npos) << r.transcript();
    EXPECT_FALSE(file_exists(editor_ + "\\MACRO\\list.mac"));
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, std::string(kRecordsKey) + "\\ListPack"));
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, kEntry));
}

// The entry is this user's: it goes when this user is counted out, also
// while the files stay for other users; clicked then, it could only offer
// the install again or point at files others still use.
TEST_F(ListedEntry, GoesWithThisUsersInstallWhileOtherUsersKeepTheFiles) {
    install_standard_editor();
    std::string copy = install("3");
    std::string package_copy = editor_ + "\\MACRO\\SETUP.ZMS";
    ASSERT_TRUE(WritePrivateProfileStringA("Zentrope Macro Setup", "InstalledUsers", "2",
                                           package_copy.c_str()));
    RunResult r = run_agreeing(copy);
    ASSERT_FALSE(r.shown.empty());
    EXPECT_NE(r.shown.back().text.find("他のﾕｰｻﾞｰ"), std::string::npos) << r.transcript();
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, kEntry)) << r.transcript();
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, std::string(kRecordsKey) + "\\ListPack"));
    EXPECT_TRUE(file_exists(editor_ + "\\MACRO\\list.mac")) << "the files stay for the others";
}

// Declined, the file removal is still this user's to finish: the entry
// stays, and its command asks for the removal again (not for an install)
// and takes the entry out once the files are gone.
TEST_F(ListedEntry, StaysWhileThisUsersUninstallHasFilesToRemove) {
    install_standard_editor();
    std::string copy = install("3");
    RunOptions o;
    o.program = copy;
    o.working_folder = editor_;
    RunResult r = run_scripted(o, {click(IDOK), click(IDYES), click(IDCANCEL), click(IDOK)});
    EXPECT_FALSE(r.script_exhausted) << r.transcript();
    EXPECT_TRUE(file_exists(editor_ + "\\MACRO\\list.mac"));
    ASSERT_TRUE(key_exists(HKEY_CURRENT_USER, kEntry)) << r.transcript();

    o.raw_command_line = text_value("UninstallString");
    o.working_folder = "C:\\windows";
    r = run_program(o, agree_to_everything);
    ASSERT_EQ(r.shown.size(), 3u) << r.transcript();
    EXPECT_EQ(r.shown[0].kind, Kind::uninstall_question) << r.transcript();
    EXPECT_NE(r.shown[0].text.find("削除しますか"), std::string::npos) << r.transcript();
    EXPECT_EQ(r.shown[2].kind, Kind::uninstall_notice) << r.transcript();
    EXPECT_NE(r.shown[2].text.find("'" + copy + "'"), std::string::npos) << r.transcript();
    EXPECT_FALSE(file_exists(editor_ + "\\MACRO\\list.mac"));
    EXPECT_FALSE(file_exists(editor_ + "\\MACRO\\SETUP.ZMS"));
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, kEntry));
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, std::string(kRecordsKey) + "\\ListPack"));
}

// A file the removal could not take: the record and the entry stay, and the
// entry's command, once the file is free, finishes.
TEST_F(ListedEntry, StaysWhileAFileCouldNotBeRemoved) {
    install_standard_editor();
    std::string copy = install("3");
    std::string held = editor_ + "\\MACRO\\big.txt";
    HANDLE h = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    RunResult r = run_agreeing(copy);
    CloseHandle(h);
    ASSERT_FALSE(r.shown.empty());
    // Named by its folder, then its name below it.
    EXPECT_NE(r.shown.back().text.find(editor_ + "\\MACRO\\\n  big.txt"), std::string::npos)
        << r.transcript();
    EXPECT_TRUE(key_exists(HKEY_CURRENT_USER, kEntry)) << r.transcript();

    RunOptions o;
    o.raw_command_line = text_value("UninstallString");
    o.working_folder = "C:\\windows";
    r = run_program(o, agree_to_everything);
    EXPECT_FALSE(file_exists(held)) << r.transcript();
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, kEntry)) << r.transcript();
}

// The list shows SetupName; a package without one is shown by its
// InternalName rather than as an empty line.
TEST_F(ListedEntry, APackageWithoutSetupNameIsShownByItsInternalName) {
    install_standard_editor();
    std::string text = zms("1");
    text.replace(text.find("SetupName=ﾘｽﾄ ﾃｽﾄ ﾏｸﾛ"), std::string("SetupName=ﾘｽﾄ ﾃｽﾄ ﾏｸﾛ").size(),
                 "SetupName=");
    std::string package = write_package("Package", text);
    write_file(package + "\\list.mac", "macro");
    write_file(package + "\\big.txt", "small");
    RunResult r = run_agreeing(package + "\\SETUP.EXE");
    EXPECT_EQ(text_value("DisplayName"), "ListPack") << r.transcript();
}

}  // namespace
}  // namespace e2e
