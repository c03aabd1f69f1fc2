// The sample package's life as a user meets it: installed from its folder,
// then uninstalled from the program copy it leaves behind. scripts/demo.sh
// runs this with screenshots saved; the test run checks the same path.
#include <cstdlib>

#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

// Agrees to everything, as a user who wants the package in and then out.
Reply agree(const Shown& s, int) {
    if (s.kind == Kind::box && s.icon == BoxIcon::question) return click(IDYES);
    if (s.kind == Kind::overwrite) return click(IDYES);
    return click(IDOK);
}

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
    RunResult install = run_program(o, agree);
    EXPECT_EQ(install.exit_code, 0u) << install.transcript();
    std::printf("%s", install.transcript().c_str());

    std::string copy = editor_ + "\\MACRO\\Sample\\SETUP.EXE";
    if (!file_exists(copy)) return;
    o.program = copy;
    o.working_folder = editor_;
    if (!o.screenshot_folder.empty()) {
        o.screenshot_folder = std::string(std::getenv("E2E_SCREENSHOTS")) + "/uninstall";
    }
    RunResult uninstall = run_program(o, agree);
    EXPECT_EQ(uninstall.exit_code, 0u) << uninstall.transcript();
    std::printf("%s", uninstall.transcript().c_str());
}

}  // namespace
}  // namespace e2e
