// The sample package's life as a user meets it: installed from its folder,
// uninstalled from the program copy it leaves behind, and installed again. scripts/demo.sh
// runs this with screenshots saved; the test run checks the same path.
#include <cstdlib>

#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

class Demo : public Scenario {};

TEST_F(Demo, SamplePackageLifeCycle) {
    if (rig_paths().sample.empty()) GTEST_SKIP() << "no --sample given";
    install_standard_editor();
    std::string package = root_ + "\\SamplePackage";
    copy_tree(rig_paths().sample, package);
    copy_file(rig_paths().setup_exe, package + "\\SETUP.EXE");

    RunOptions o;
    o.program = package + "\\SETUP.EXE";
    o.working_folder = package;
    if (const char* shots = std::getenv("E2E_SCREENSHOTS")) o.screenshot_folder = std::string(shots) + "/install";
    RunResult install = run_program(o, agree_to_everything);
    EXPECT_EQ(install.exit_code, 0u) << install.transcript();
    std::printf("%s", install.transcript().c_str());

    // Every kind of entry the sample has, where the install put it and
    // whether the uninstall takes it out again.
    const std::string macros = editor_ + "\\MACRO";
    struct Placed {
        std::string path;
        bool after_uninstall;
    } placed[] = {
        {macros + "\\today.mac", false},           // a macro in the macro folder
        {macros + "\\Sample\\wrap.mac", false},    // a macro in the listed folder
        {macros + "\\Sample\\count.mac", true},    // kept by its UnInstallOption
        {macros + "\\Sample\\readme.txt", false},  // opened after the install
        {editor_ + "\\sample.ini", false},         // a further file, by folder token
        {macros + "\\Sample\\SETUP.ZMS", false},   // the package file copy
        {macros + "\\Sample\\SETUP.EXE", true},    // the program copy
    };
    ASSERT_FALSE(install.shown.empty());
    EXPECT_NE(install.shown.back().text.find("\n\nreadme.txt を開きます。"), std::string::npos)
        << install.transcript();
    RegValue groups;
    ASSERT_TRUE(read_value(HKEY_CURRENT_USER, kAssignKey, "MacroGroup", groups));
    EXPECT_EQ(groups.data, group_table_with({{1, "ｻﾝﾌﾟﾙ"}}));
    for (const auto& p : placed) EXPECT_TRUE(file_exists(p.path)) << p.path;
    std::string copy = macros + "\\Sample\\SETUP.EXE";
    ASSERT_TRUE(file_exists(copy)) << install.transcript();

    // A log the macros wrote meanwhile: listed only for the uninstall.
    const std::string log = macros + "\\Sample\\sample.log";
    write_file(log, "log");

    o.program = copy;
    o.working_folder = editor_;
    if (!o.screenshot_folder.empty()) {
        o.screenshot_folder = std::string(std::getenv("E2E_SCREENSHOTS")) + "/uninstall";
    }
    RunResult uninstall = run_program(o, agree_to_everything);
    EXPECT_EQ(uninstall.exit_code, 0u) << uninstall.transcript();
    std::printf("%s", uninstall.transcript().c_str());
    ASSERT_FALSE(uninstall.shown.empty());
    EXPECT_NE(uninstall.shown.back().text.find("'" + copy + "'"), std::string::npos)
        << uninstall.transcript();
    ASSERT_TRUE(read_value(HKEY_CURRENT_USER, kAssignKey, "MacroGroup", groups));
    EXPECT_EQ(groups.data, group_table_with({}));
    for (const auto& p : placed) EXPECT_EQ(file_exists(p.path), p.after_uninstall) << p.path;
    EXPECT_FALSE(file_exists(log));

    // Installed again, the macro the uninstall kept stands where the install
    // puts it: the overwrite question asks before it is replaced.
    o.program = package + "\\SETUP.EXE";
    o.working_folder = package;
    if (!o.screenshot_folder.empty()) {
        o.screenshot_folder = std::string(std::getenv("E2E_SCREENSHOTS")) + "/reinstall";
    }
    RunResult again = run_program(o, agree_to_everything);
    EXPECT_EQ(again.exit_code, 0u) << again.transcript();
    std::printf("%s", again.transcript().c_str());
    int asked = 0;
    for (const Shown& s : again.shown)
        if (s.kind == Kind::overwrite) {
            ++asked;
            EXPECT_NE(s.text.find("count.mac"), std::string::npos) << again.transcript();
        }
    EXPECT_EQ(asked, 1) << again.transcript();
    for (const auto& p : placed) EXPECT_TRUE(file_exists(p.path)) << p.path;
}

}  // namespace
}  // namespace e2e
