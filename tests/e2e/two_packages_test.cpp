// Two packages of one machine, each installed, used and uninstalled from its
// own program copy: neither may take or break what belongs to the other.
// With an uninstall info folder each, both come and go and the machine ends
// as it began, apart from the program copies the uninstall leaves for the
// user and the record's parent keys. Sharing the default folder (the macro
// folder itself), the second install is refused before anything is written,
// so the first can still be taken out whole.
#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

struct Package {
    const char* letter;         // "A": PackA, ﾊﾟｯｸA, group ﾊﾟｯｸA, a\*.mac
    const char* info_folder;    // UnInstallInfoPath, "" for the default
};

std::string description(const Package& p) {
    std::string l = p.letter;
    std::string lower(1, char(l[0] - 'A' + 'a'));
    std::string zms = "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=ﾊﾟｯｸ" + l +
                      "\r\nInternalName=Pack" + l + "\r\nMacroVersion=1\r\n";
    if (p.info_folder[0]) zms += std::string("UnInstallInfoPath=") + p.info_folder + "\r\n";
    zms += "[Install Macros]\r\nFileName1=" + lower + "1.mac\r\nMacroTitle1=" + l + "の一\r\n" +
           "FileName2=" + lower + "2.mac\r\nPath2=\\macrodir\\Data" + l + "\\\r\nMacroTitle2=" + l +
           "の二\r\n"
           "[Install Files]\r\nFileName1=" + lower + ".ini\r\nPath1=\\zentropedir\\\r\n"
           "[Make Directory]\r\n1=\\macrodir\\Data" + l + "\r\n";
    if (p.info_folder[0]) zms += "2=\\macrodir\\Info" + l + "\r\n";
    return zms + "[Group]\r\nInstallToMainGroup=no\r\nGroupName=ﾊﾟｯｸ" + l + "\r\n";
}

class TwoPackages : public Scenario {
protected:
    // The stand-in editor with a macro of its own in the main menu and a
    // named group 1; the macro folder is there already.
    void prepare_machine(const Package& a, const Package& b) {
        EditorSetup e;
        e.folder = editor_;
        e.macro_path = true;
        e.macro_path_value = macros();
        e.macro_list = true;
        e.macro_list_value = macro_list_with({{1, {"own.mac", "自前"}}});
        e.group_names = true;
        e.group_names_value = group_table_with({{1, "使用中"}});
        install_editor(e);
        make_folders(macros());
        write_file(macros() + "\\own.mac", "the user's own");
        for (const Package& p : {a, b}) {
            std::string lower(1, char(p.letter[0] - 'A' + 'a'));
            std::string folder = write_package(std::string("pack") + lower, description(p));
            for (const char* name : {"1.mac", "2.mac", ".ini"})
                write_file(folder + "\\" + lower + name, lower + name);
        }
    }

    std::string macros() const { return editor_ + "\\MACRO"; }

    RunResult run_agreeing(const std::string& program, Caller where = Caller::current()) {
        const CalledFrom called_from(where);
        RunResult r = Scenario::run_agreeing(program, where);
        // One of the program's exit codes: which one, tests/e2e/quiet_test.cpp.
        EXPECT_LE(r.exit_code, 7u) << r.transcript();
        return r;
    }

    static bool ended_with(const RunResult& r, const std::string& text) {
        return !r.shown.empty() && r.shown.back().text.find(text) != std::string::npos;
    }

    // `before` with what an uninstall keeps on purpose: the program copies
    // (and so their folders) and the record's parent keys.
    World with_kept(World before, std::initializer_list<std::string> program_copies) {
        for (const std::string& copy : program_copies) {
            before.files[copy] = read_file(rig_paths().setup_exe);
            std::string folder = copy.substr(0, copy.rfind('\\'));
            if (folder != macros()) before.files[folder] = "<folder>";
        }
        for (const char* key : {"Software\\Wexly\\", "Software\\Wexly\\ZenMacroSetup\\"})
            before.registry[std::string("HKCU\\") + key] = RegValue{0, "<key>"};
        return before;
    }
};

const std::string kInstalled = "ｾｯﾄｱｯﾌﾟが完了しました。";
const std::string kRemoved = "ｾｯﾄｱｯﾌﾟされたﾌｧｲﾙ / ﾌｫﾙﾀﾞの削除が完了しました。";

TEST_F(TwoPackages, EachWithAFolderOfItsOwnComeAndGoWithoutATrace) {
    const Package a{"A", "\\macrodir\\InfoA\\"}, b{"B", "\\macrodir\\InfoB\\"};
    prepare_machine(a, b);
    const World before = world();

    RunResult r = run_agreeing(root_ + "\\packa\\SETUP.EXE");
    EXPECT_TRUE(ended_with(r, kInstalled)) << r.transcript();
    r = run_agreeing(root_ + "\\packb\\SETUP.EXE");
    EXPECT_TRUE(ended_with(r, kInstalled)) << r.transcript();
    RegValue list;
    ASSERT_TRUE(read_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", list));
    EXPECT_EQ(list.data, macro_list_with({{1, {"own.mac", "自前"}},
                                          {21, {"a1.mac", "Aの一"}},
                                          {22, {"\\macrodir\\DataA\\a2.mac", "Aの二"}},
                                          {31, {"b1.mac", "Bの一"}},
                                          {32, {"\\macrodir\\DataB\\b2.mac", "Bの二"}}}));

    r = run_agreeing(macros() + "\\InfoA\\SETUP.EXE");
    EXPECT_TRUE(ended_with(r, kRemoved)) << r.transcript();
    // B is untouched by A's going: its files, its menu entries, its group.
    EXPECT_EQ(read_file(macros() + "\\b1.mac"), "b1.mac");
    EXPECT_EQ(read_file(editor_ + "\\b.ini"), "b.ini");
    EXPECT_TRUE(key_exists(HKEY_CURRENT_USER, "Software\\Wexly\\ZenMacroSetup\\PackB"));
    ASSERT_TRUE(read_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", list));
    EXPECT_EQ(list.data, macro_list_with({{1, {"own.mac", "自前"}},
                                          {31, {"b1.mac", "Bの一"}},
                                          {32, {"\\macrodir\\DataB\\b2.mac", "Bの二"}}}));

    r = run_agreeing(macros() + "\\InfoB\\SETUP.EXE");
    EXPECT_TRUE(ended_with(r, kRemoved)) << r.transcript();
    EXPECT_EQ(world(), with_kept(before, {macros() + "\\InfoA\\SETUP.EXE",
                                          macros() + "\\InfoB\\SETUP.EXE"}));
}

TEST_F(TwoPackages, SharingTheDefaultFolderTheSecondIsRefusedAndTheFirstGoesWhole) {
    const Package a{"A", ""}, b{"B", ""};
    prepare_machine(a, b);
    const World before = world();

    RunResult r = run_agreeing(root_ + "\\packa\\SETUP.EXE");
    EXPECT_TRUE(ended_with(r, kInstalled)) << r.transcript();
    const World with_a = world();

    r = run_agreeing(root_ + "\\packb\\SETUP.EXE");
    ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
    expect_dialog(r.shown[0], Kind::setup_notice,
                  "ﾊﾟｯｸB :\n\nこのﾏｸﾛのｱﾝｲﾝｽﾄｰﾙ情報のﾌｫﾙﾀﾞとして指定されたﾌｫﾙﾀﾞには、"
                  "別のﾏｸﾛ『ﾊﾟｯｸA』のｱﾝｲﾝｽﾄｰﾙ情報があります。このままｾｯﾄｱｯﾌﾟすると、"
                  "そのﾏｸﾛをｱﾝｲﾝｽﾄｰﾙできなくなります。\n\n"
                  "このﾏｸﾛ専用のｱﾝｲﾝｽﾄｰﾙ情報のﾌｫﾙﾀﾞ (UnInstallInfoPath) を指定するよう、"
                  "ﾏｸﾛの作者に連絡してください。\n\nｾｯﾄｱｯﾌﾟを中止します。");
    EXPECT_EQ(world(), with_a);

    r = run_agreeing(macros() + "\\SETUP.EXE");
    EXPECT_TRUE(ended_with(r, kRemoved)) << r.transcript();
    EXPECT_EQ(world(), with_kept(before, {macros() + "\\SETUP.EXE"}));
}

// Record keys match in any letter case, so a package whose InternalName
// changed only its case between versions is still the same package.
TEST_F(TwoPackages, TheSamePackageNamedInAnotherCaseIsUpdatedAsBefore) {
    const Package a{"A", ""}, b{"B", ""};
    prepare_machine(a, b);
    RunResult r = run_agreeing(root_ + "\\packa\\SETUP.EXE");
    EXPECT_TRUE(ended_with(r, kInstalled)) << r.transcript();

    std::string v2 = description(a);
    v2.replace(v2.find("InternalName=PackA"), 18, "InternalName=PACKA");
    v2.replace(v2.find("MacroVersion=1"), 14, "MacroVersion=2");
    std::string folder = write_package("packa2", v2);
    for (const char* name : {"a1.mac", "a2.mac", "a.ini"}) write_file(folder + "\\" + name, "2");
    r = run_agreeing(folder + "\\SETUP.EXE");
    ASSERT_FALSE(r.shown.empty()) << r.transcript();
    EXPECT_NE(r.shown[0].text.find("をｱｯﾌﾟﾃﾞｰﾄ"), std::string::npos) << r.transcript();
    EXPECT_TRUE(ended_with(r, kInstalled)) << r.transcript();
    EXPECT_EQ(read_file(macros() + "\\a1.mac"), "2");
}

}  // namespace
}  // namespace e2e
