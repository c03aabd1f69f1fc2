// The InternalName names the package's keys: its install record and, after
// "ZenMacroSetup.", its entry in the user's list of installed programs. A
// name that cannot be one key name there is refused before anything is
// written; one that can, the longest included, gets both keys.
#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

const std::string kInvalid =
    "*.ZMSﾌｧｲﾙのInternalNameの値が不正です。\n"
    "InternalNameには \\ を使わず、半角241文字 (全角120文字) 以内にしてください。\n\nｾｯﾄｱｯﾌﾟを中止します。";

// A package of one macro with its own uninstall info folder, so that two of
// them can be installed side by side.
std::string zms(const std::string& internal, const std::string& folder) {
    return "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=ﾅﾏｴ " + folder +
           "\r\nInternalName=" + internal + "\r\nMacroVersion=1\r\n"
           "UnInstallInfoPath=\\macrodir\\" + folder + "\\\r\n"
           "[Install Macros]\r\nFileName1=" + folder + ".mac\r\nMacroTitle1=" + folder + "\r\n"
           "[Make Directory]\r\n1=\\macrodir\\" + folder + "\r\n";
}

class InternalName : public Scenario {
protected:
    std::string package(const std::string& internal, const std::string& folder) {
        std::string at = write_package("pkg" + folder, zms(internal, folder));
        write_file(at + "\\" + folder + ".mac", "macro " + folder);
        return at;
    }
    // Opened below their parents: the whole path of a long name is more
    // than the ANSI registry calls take.
    static bool key_below(const char* parent, const std::string& name) {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, parent, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        HKEY below;
        LONG opened = RegOpenKeyExA(key, name.c_str(), 0, KEY_READ, &below);
        if (opened == ERROR_SUCCESS) RegCloseKey(below);
        RegCloseKey(key);
        return opened == ERROR_SUCCESS;
    }
    static bool record(const std::string& internal) { return key_below(kRecordsKey, internal); }
    static bool entry(const std::string& internal) {
        return key_below(kUserUninstallList, kEntryPrefix + internal);
    }
};

TEST_F(InternalName, ANameThatIsNoKeyNameIsRefusedBeforeAnythingIsWritten) {
    install_standard_editor();
    const std::string cases[] = {
        "Other\\Sub",
        "\\Lead",
        std::string(242, 'n'),
        std::string(255, 'n'),  // all the package file reader keeps
        std::string(240, 'n') + "\x82\xA0",  // a double-byte character across the limit
    };
    for (const std::string& name : cases) {
        SCOPED_TRACE(to_utf8(name.substr(0, 20)) + "... of " + std::to_string(name.size()));
        std::string folder = package(name, "Bad");
        World before = world();
        RunResult r = run_agreeing(folder + "\\SETUP.EXE");
        ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
        expect_box(r.shown[0], kInvalid, BoxIcon::error);
        EXPECT_EQ(world(), before);
    }
}

// 241 bytes, and a name whose double-byte character ends in the byte of a
// backslash (ソ is 83 5C): both are one key name, with a record and an entry.
TEST_F(InternalName, TheLongestNameAndASecondByteLikeABackslashGetTheirKeys) {
    install_standard_editor();
    for (const std::string& name : {std::string(241, 'n'), std::string("\x83\x5C\x83\x74\x83\x67")}) {
        SCOPED_TRACE(name.size());
        std::string folder = package(name, "Good");
        RunResult r = run_agreeing(folder + "\\SETUP.EXE");
        ASSERT_FALSE(r.shown.empty());
        EXPECT_EQ(r.shown.back().kind, Kind::setup_notice) << r.transcript();
        EXPECT_TRUE(record(name));
        EXPECT_TRUE(entry(name));

        r = run_agreeing(editor_ + "\\MACRO\\Good\\SETUP.EXE");
        EXPECT_FALSE(record(name)) << r.transcript();
        EXPECT_FALSE(entry(name));
    }
}

// A name with a backslash would make its keys inside another package's
// record and list entry, which then could not be deleted: that package's
// uninstall must still take out all of it.
TEST_F(InternalName, ANameReachingIntoAnotherPackageLeavesThatPackageWhole) {
    install_standard_editor();
    RunResult r = run_agreeing(package("OtherPack", "Other") + "\\SETUP.EXE");
    ASSERT_TRUE(entry("OtherPack")) << r.transcript();

    std::string sub = package("OtherPack\\Sub", "Sub");
    World before = world();
    r = run_agreeing(sub + "\\SETUP.EXE");
    ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
    expect_box(r.shown[0], kInvalid, BoxIcon::error);
    EXPECT_EQ(world(), before);

    r = run_agreeing(editor_ + "\\MACRO\\Other\\SETUP.EXE");
    ASSERT_FALSE(r.shown.empty());
    EXPECT_EQ(r.shown.back().kind, Kind::uninstall_notice) << r.transcript();
    EXPECT_FALSE(record("OtherPack"));
    EXPECT_FALSE(entry("OtherPack"));
    EXPECT_FALSE(file_exists(editor_ + "\\MACRO\\Other.mac"));
}

}  // namespace
}  // namespace e2e
