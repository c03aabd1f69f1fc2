// The package checker and the installer agree: what the checker says is
// never installed or never removed, SETUP.EXE indeed leaves alone.
#include "tests/common/console_run.h"
#include "tests/e2e/scenario.h"

namespace e2e {
namespace {

class CheckerAgreement : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        macro_ = editor_ + "\\MACRO";
    }

    // ZMSCHECK.EXE's output lines for a package description file.
    std::string check(const std::string& zms_path) {
        return run_console("\"" + rig_paths().zmscheck + "\" " + zms_path).output;
    }

    std::string macro_;
};

TEST_F(CheckerAgreement, EntriesTheCheckerCallsUninstalledAreNotInstalled) {
    if (rig_paths().zmscheck.empty()) GTEST_SKIP() << "no --zmscheck given";
    install_editor_with_macro_folder(macro_);
    std::string macros = "[Install Macros]\r\n";
    for (int n = 1; n <= 11; ++n)
        macros += "FileName" + std::to_string(n) + "=m" + std::to_string(n) + ".mac\r\nMacroTitle" +
                  std::to_string(n) + "=M" + std::to_string(n) + "\r\n";
    std::string folder = write_package(
        "pkg", "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=P\r\nInternalName=Agree\r\nMacroVersion=1\r\n" +
                   macros + "[Install Files]\r\nFileName1=one.txt\r\nFileName3=three.txt\r\n"
                   "[Make Directory]\r\n1=\\macrodir\\A\r\n3=\\macrodir\\C\r\n"
                   "[Group]\r\nInstallToMainGroup=no\r\nGroupName=G\r\n");
    for (int n = 1; n <= 11; ++n) write_file(folder + "\\m" + std::to_string(n) + ".mac", "m");
    write_file(folder + "\\one.txt", "1");
    write_file(folder + "\\three.txt", "3");

    std::string report = check(folder + "\\SETUP.ZMS");
    EXPECT_NE(report.find("[Install Macros] FileName11: warning: "), std::string::npos) << to_utf8(report);
    EXPECT_NE(report.find("[Install Files] FileName3: warning: "), std::string::npos) << to_utf8(report);
    EXPECT_NE(report.find("[Make Directory] 3: warning: "), std::string::npos) << to_utf8(report);

    RunResult r = run_agreeing(folder + "\\SETUP.EXE");
    EXPECT_NE(r.shown.back().text.find("ｾｯﾄｱｯﾌﾟが完了しました。"), std::string::npos) << r.transcript();
    EXPECT_TRUE(file_exists(macro_ + "\\m10.mac"));
    EXPECT_FALSE(file_exists(macro_ + "\\m11.mac"));
    EXPECT_TRUE(file_exists(macro_ + "\\one.txt"));
    EXPECT_FALSE(file_exists(macro_ + "\\three.txt"));
    EXPECT_TRUE(folder_exists(macro_ + "\\A"));
    EXPECT_FALSE(folder_exists(macro_ + "\\C"));
}

TEST_F(CheckerAgreement, FilesTheCheckerCallsUnremovedStayAfterTheUninstall) {
    if (rig_paths().zmscheck.empty()) GTEST_SKIP() << "no --zmscheck given";
    install_editor_with_macro_folder(macro_);
    std::string folder = write_package(
        "pkg", "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=P\r\nInternalName=Agree\r\nMacroVersion=1\r\n"
               "[Install Macros]\r\nFileName1=m1.mac\r\nMacroTitle1=M1\r\n"
               "[UnInstall Files]\r\nFileName1=first.log\r\nUnInstallOption2=1\r\nFileName4=fourth.log\r\n"
               "[Group]\r\nInstallToMainGroup=yes\r\n");
    write_file(folder + "\\m1.mac", "m");

    std::string report = check(folder + "\\SETUP.ZMS");
    EXPECT_NE(report.find("[UnInstall Files] FileName4: warning: "), std::string::npos) << to_utf8(report);
    EXPECT_EQ(report.find("[UnInstall Files] FileName1:"), std::string::npos) << to_utf8(report);

    run_agreeing(folder + "\\SETUP.EXE");
    ASSERT_TRUE(file_exists(macro_ + "\\SETUP.EXE"));
    write_file(macro_ + "\\first.log", "log");
    write_file(macro_ + "\\fourth.log", "log");
    RunResult r = run_agreeing(macro_ + "\\SETUP.EXE");
    EXPECT_FALSE(file_exists(macro_ + "\\m1.mac")) << r.transcript();
    EXPECT_FALSE(file_exists(macro_ + "\\first.log"));
    EXPECT_TRUE(file_exists(macro_ + "\\fourth.log"));
}

}  // namespace
}  // namespace e2e
