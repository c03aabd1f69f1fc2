// Later versions of a package in the menu: an update puts each macro of the
// new version where the package's own entry is, empties what the new
// version dropped, leaves what the user changed, and the uninstall after it
// gives the user the menu of before the first install.
#include "tests/e2e/scenario.h"

#include <cstring>

namespace e2e {
namespace {

using Slots = std::map<int, std::pair<std::string, std::string>>;

const std::string kOwn = "own.mac";

// [Install Macros] of (file, title) pairs, then the given sections.
std::string version(int number, const std::vector<std::pair<std::string, std::string>>& macros,
                    const std::string& group_name, const std::string& more = "") {
    std::string zms = "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=ﾃｽﾄ\r\n"
                      "InternalName=TestPack\r\nMacroVersion=" + std::to_string(number) +
                      "\r\n[Install Macros]\r\n";
    for (std::size_t i = 0; i < macros.size(); ++i) {
        std::string n = std::to_string(i + 1);
        zms += "FileName" + n + "=" + macros[i].first + "\r\nMacroTitle" + n + "=" +
               macros[i].second + "\r\n";
    }
    return zms + "[Group]\r\nInstallToMainGroup=no\r\nGroupName=" + group_name + "\r\n" + more;
}

class LaterVersions : public Scenario {
protected:
    // The user's own macro in the main menu and a group 1 of the user's: the
    // package goes into group 2.
    void SetUp() override {
        Scenario::SetUp();
        macros_ = editor_ + "\\MACRO";
        install_editor_with_macro_folder(macros_);
        set_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", REG_BINARY,
                  macro_list_with({{1, {kOwn, "自前"}}}));
        set_value(HKEY_CURRENT_USER, kAssignKey, "MacroGroup", REG_BINARY,
                  group_table_with({{1, "使用中"}}));
        write_file(macros_ + "\\" + kOwn, "the user's own");
    }

    // A package folder "v<number>" whose files hold their name and the version.
    std::string package(int number, const std::string& zms,
                        const std::vector<std::string>& files) {
        std::string folder = write_package("v" + std::to_string(number), zms);
        for (const std::string& f : files)
            write_file(folder + "\\" + f, f + " " + std::to_string(number));
        return folder;
    }

    void run_ok(const std::string& program, Caller where = Caller::current()) {
        const CalledFrom called_from(where);
        RunResult r = run_agreeing(program, where);
        EXPECT_EQ(r.exit_code, 0u) << r.transcript();
        ASSERT_FALSE(r.shown.empty()) << r.transcript();
        EXPECT_NE(r.shown.back().text.find("完了しました"), std::string::npos) << r.transcript();
    }
    void install(const std::string& folder, Caller where = Caller::current()) {
        run_ok(folder + "\\SETUP.EXE", where);
    }
    void uninstall(Caller where = Caller::current()) { run_ok(macros_ + "\\SETUP.EXE", where); }

    std::string menu() const {
        RegValue v;
        return read_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", v) ? v.data : "<none>";
    }
    std::string groups() const {
        RegValue v;
        return read_value(HKEY_CURRENT_USER, kAssignKey, "MacroGroup", v) ? v.data : "<none>";
    }
    // The record's slot values "1" to "10" that exist.
    std::map<int, std::uint32_t> recorded_slots() const {
        std::map<int, std::uint32_t> slots;
        for (int n = 1; n <= 10; ++n) {
            RegValue v;
            if (read_value(HKEY_CURRENT_USER, std::string(kRecordsKey) + "\\TestPack",
                           std::to_string(n), v) && v.data.size() == 4) {
                std::uint32_t slot;
                std::memcpy(&slot, v.data.data(), 4);
                slots[n] = slot;
            }
        }
        return slots;
    }

    // `before` with what an uninstall keeps on purpose: the program copy and
    // the record's parent keys.
    World with_kept(World before) const {
        before.files[macros_ + "\\SETUP.EXE"] = read_file(rig_paths().setup_exe);
        for (const char* key : {"Software\\Wexly\\", "Software\\Wexly\\ZenMacroSetup\\"})
            before.registry[std::string("HKCU\\") + key] = RegValue{0, "<key>"};
        return before;
    }

    std::string macros_;
};

// Version 1 has A, B and C; version 2 keeps A, renames B to B2 and drops C;
// version 3 renames A to A3 and adds E.
TEST_F(LaterVersions, RenamedAndDroppedMacrosFollowAndTheUninstallLeavesTheMenuAsBefore) {
    const std::string v1 =
        package(1, version(1, {{"A.MAC", "ﾏｸﾛA"}, {"B.MAC", "ﾏｸﾛB"}, {"C.MAC", "ﾏｸﾛC"}}, "ﾃｽﾄ"),
                {"A.MAC", "B.MAC", "C.MAC"});
    // B renamed to B2 with a title of its own, C dropped; the old files are
    // listed to go at the uninstall, and the group has a new name.
    const std::string v2 =
        package(2, version(2, {{"A.MAC", "ﾏｸﾛA"}, {"B2.MAC", "ﾏｸﾛB2"}}, "ﾃｽﾄ 2",
                           "[UnInstall Files]\r\nFileName1=B.MAC\r\nFileName2=C.MAC\r\n"),
                {"A.MAC", "B2.MAC"});
    const std::string v3 = package(
        3, version(3, {{"A3.MAC", "ﾏｸﾛA3"}, {"B2.MAC", "ﾏｸﾛB2"}, {"E.MAC", "ﾏｸﾛE"}}, "ﾃｽﾄ 2",
                   "[UnInstall Files]\r\nFileName1=A.MAC\r\nFileName2=B.MAC\r\n"
                   "FileName3=C.MAC\r\n"),
        {"A3.MAC", "B2.MAC", "E.MAC"});
    const World before = world();
    install(v1);
    EXPECT_EQ(menu(), macro_list_with({{1, {kOwn, "自前"}},
                                       {21, {"A.MAC", "ﾏｸﾛA"}},
                                       {22, {"B.MAC", "ﾏｸﾛB"}},
                                       {23, {"C.MAC", "ﾏｸﾛC"}}}));

    install(v2);
    EXPECT_EQ(menu(), macro_list_with({{1, {kOwn, "自前"}},
                                       {21, {"A.MAC", "ﾏｸﾛA"}},
                                       {22, {"B2.MAC", "ﾏｸﾛB2"}}}));
    EXPECT_EQ(groups(), group_table_with({{1, "使用中"}, {2, "ﾃｽﾄ 2"}}));
    EXPECT_EQ(recorded_slots(), (std::map<int, std::uint32_t>{{1, 21}, {2, 22}}));
    EXPECT_EQ(read_file(macros_ + "\\A.MAC"), "A.MAC 2");

    // A third version renames A and brings a third macro again.
    install(v3);
    EXPECT_EQ(menu(), macro_list_with({{1, {kOwn, "自前"}},
                                       {21, {"A3.MAC", "ﾏｸﾛA3"}},
                                       {22, {"B2.MAC", "ﾏｸﾛB2"}},
                                       {23, {"E.MAC", "ﾏｸﾛE"}}}));
    EXPECT_EQ(recorded_slots(), (std::map<int, std::uint32_t>{{1, 21}, {2, 22}, {3, 23}}));

    uninstall();
    EXPECT_EQ(world(), with_kept(before));
}

TEST_F(LaterVersions, AnAddedMacroTakesTheNextFreeSlotOfTheGroup) {
    const std::string v1 = package(1, version(1, {{"A.MAC", "ﾏｸﾛA"}, {"B.MAC", "ﾏｸﾛB"}}, "ﾃｽﾄ"),
                                   {"A.MAC", "B.MAC"});
    const std::string v2 =
        package(2, version(2, {{"A.MAC", "ﾏｸﾛA"}, {"B.MAC", "ﾏｸﾛB"}, {"D.MAC", "ﾏｸﾛD"}}, "ﾃｽﾄ"),
                {"A.MAC", "B.MAC", "D.MAC"});
    const World before = world();
    install(v1);
    install(v2);
    EXPECT_EQ(menu(), macro_list_with({{1, {kOwn, "自前"}},
                                       {21, {"A.MAC", "ﾏｸﾛA"}},
                                       {22, {"B.MAC", "ﾏｸﾛB"}},
                                       {23, {"D.MAC", "ﾏｸﾛD"}}}));
    EXPECT_EQ(recorded_slots(), (std::map<int, std::uint32_t>{{1, 21}, {2, 22}, {3, 23}}));

    uninstall();
    EXPECT_EQ(world(), with_kept(before));
}

TEST_F(LaterVersions, ASlotTheUserChangedStaysAndItsMacroMovesOn) {
    install(package(1, version(1, {{"A.MAC", "ﾏｸﾛA"}, {"B.MAC", "ﾏｸﾛB"}}, "ﾃｽﾄ"),
                    {"A.MAC", "B.MAC"}));
    // The user gave B's entry a title of their own.
    const std::string changed = macro_list_with({{1, {kOwn, "自前"}},
                                                 {21, {"A.MAC", "ﾏｸﾛA"}},
                                                 {22, {"B.MAC", "私のB"}}});
    set_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", REG_BINARY, changed);

    install(package(2, version(2, {{"A.MAC", "ﾏｸﾛA"}, {"B.MAC", "ﾏｸﾛB"}}, "ﾃｽﾄ"),
                    {"A.MAC", "B.MAC"}));
    EXPECT_EQ(menu(), macro_list_with({{1, {kOwn, "自前"}},
                                       {21, {"A.MAC", "ﾏｸﾛA"}},
                                       {22, {"B.MAC", "私のB"}},
                                       {23, {"B.MAC", "ﾏｸﾛB"}}}));
    EXPECT_EQ(recorded_slots(), (std::map<int, std::uint32_t>{{1, 21}, {2, 23}}));

    uninstall();
    // The user's entry stays, and with it the group's name.
    EXPECT_EQ(menu(), macro_list_with({{1, {kOwn, "自前"}}, {22, {"B.MAC", "私のB"}}}));
    EXPECT_EQ(groups(), group_table_with({{1, "使用中"}, {2, "ﾃｽﾄ"}}));
}

}  // namespace
}  // namespace e2e
