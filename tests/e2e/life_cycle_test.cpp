// A package's whole life as a user lives it: installed into a group from its
// folder, updated from the folder of a newer version, uninstalled from the
// program copy in the uninstall info folder with everything removed, and
// installed again. What is left must be exactly what a fresh install leaves.
#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

const char kRecordKey[] = "Software\\Wexly\\ZenMacroSetup\\LifePack";

std::string package(const std::string& version) {
    return "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=ﾗｲﾌ ﾊﾟｯｹｰｼﾞ\r\n"
           "InternalName=LifePack\r\nMacroVersion=" +
           version +
           "\r\nUnInstallInfoPath=\\macrodir\\Life\\\r\n"
           "[Install Macros]\r\nFileName1=first.mac\r\nMacroTitle1=一番目\r\n"
           "FileName2=second.mac\r\nPath2=\\macrodir\\Life\\\r\nMacroTitle2=二番目\r\n"
           "UnInstallOption2=1\r\n"
           "[Install Files]\r\nFileName1=life.ini\r\nPath1=\\zentropedir\\\r\n"
           "FileName2=notes.txt\r\nPath2=\\macrodir\\Life\\Notes\\\r\n"
           "[Make Directory]\r\n1=\\macrodir\\Life\r\n2=\\macrodir\\Life\\Notes\r\n"
           "[Group]\r\nInstallToMainGroup=no\r\nGroupName=ﾗｲﾌ\r\n";
}

class LifeCycle : public Scenario {
protected:
    // The stand-in editor with a menu entry of its own in the main menu and
    // a named group 1, so the package lands in group 2.
    void prepare_machine() {
        EditorSetup e;
        e.folder = editor_;
        e.macro_path = true;
        e.macro_path_value = editor_ + "\\MACRO";
        e.macro_list = true;
        e.macro_list_value = macro_list_with({{1, {"own.mac", "自前"}}});
        e.group_names = true;
        e.group_names_value = group_table_with({{1, "使用中"}});
        install_editor(e);
        make_folders(e.macro_path_value);
        for (const char* version : {"1", "2"}) {
            std::string folder = write_package(std::string("v") + version, package(version));
            write_file(folder + "\\first.mac", std::string("first ") + version);
            write_file(folder + "\\second.mac", std::string("second ") + version);
            write_file(folder + "\\life.ini", std::string("[Life]\r\nVersion=") + version + "\r\n");
            write_file(folder + "\\notes.txt", std::string("notes ") + version);
        }
    }

    RunResult run_agreeing(const std::string& program, Caller where = Caller::current()) {
        const CalledFrom called_from(where);
        RunResult r = Scenario::run_agreeing(program, where);
        EXPECT_EQ(r.exit_code, 0u) << r.transcript();
        return r;
    }

    std::string last_text(const RunResult& r) {
        return r.shown.empty() ? std::string() : r.shown.back().text;
    }
};

TEST_F(LifeCycle, InstallUpdateUninstallAndInstallAgainEndsAsAFreshInstall) {
    prepare_machine();
    const std::string life = editor_ + "\\MACRO\\Life";

    RunResult r = run_agreeing(root_ + "\\v1\\SETUP.EXE");
    EXPECT_NE(last_text(r).find("ｾｯﾄｱｯﾌﾟが完了しました。"), std::string::npos) << r.transcript();
    RegValue slot;
    ASSERT_TRUE(read_value(HKEY_CURRENT_USER, kRecordKey, "1", slot)) << r.transcript();
    EXPECT_EQ(slot.data, dword_bytes(21));

    r = run_agreeing(root_ + "\\v2\\SETUP.EXE");
    EXPECT_EQ(read_file(life + "\\second.mac"), "second 2") << r.transcript();

    r = run_agreeing(life + "\\SETUP.EXE");
    EXPECT_NE(last_text(r).find("'" + life + "\\SETUP.EXE'"), std::string::npos) << r.transcript();
    EXPECT_FALSE(key_exists(HKEY_CURRENT_USER, kRecordKey));
    EXPECT_FALSE(file_exists(life + "\\SETUP.ZMS"));
    EXPECT_FALSE(folder_exists(life + "\\Notes"));
    EXPECT_TRUE(file_exists(life + "\\second.mac"));  // marked to stay

    r = run_agreeing(root_ + "\\v2\\SETUP.EXE");
    EXPECT_NE(last_text(r).find("ｾｯﾄｱｯﾌﾟが完了しました。"), std::string::npos) << r.transcript();
    World lived = world();

    // The same package installed once on a machine that never had it.
    reset_registry();
    remove_tree(root_);
    make_folders(root_);
    prepare_machine();
    run_agreeing(root_ + "\\v2\\SETUP.EXE");
    EXPECT_EQ(lived, world());
}

}  // namespace
}  // namespace e2e
