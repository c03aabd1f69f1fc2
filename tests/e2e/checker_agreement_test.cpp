// The package checker and the installer agree: what the checker says is
// never installed or never removed, SETUP.EXE indeed leaves alone, and what
// it calls an error indeed fails the install.
#include "tests/common/console_run.h"
#include "tests/e2e/scenario.h"

#include <windows.h>

#include <algorithm>
#include <string>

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
    EXPECT_NE(report.find("SETUP.ZMS(27): warning: [Install Macros] FileName11: "), std::string::npos) << to_utf8(report);
    EXPECT_NE(report.find("SETUP.ZMS(31): warning: [Install Files] FileName3: "), std::string::npos) << to_utf8(report);
    EXPECT_NE(report.find("SETUP.ZMS(34): warning: [Make Directory] 3: "), std::string::npos) << to_utf8(report);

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
    EXPECT_NE(report.find("SETUP.ZMS(12): warning: [UnInstall Files] FileName4: "), std::string::npos) << to_utf8(report);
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

// Whether any window of the run showed the text.
bool showed(const RunResult& r, const std::string& text) {
    for (const Shown& s : r.shown)
        if (s.text.find(text) != std::string::npos) return true;
    return false;
}

const std::string kHead =
    "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=P\r\nInternalName=Agree\r\n";

TEST_F(CheckerAgreement, CopyIntoAFolderNothingMakesFailsTheInstall) {
    if (rig_paths().zmscheck.empty()) GTEST_SKIP() << "no --zmscheck given";
    install_editor_with_macro_folder(macro_);
    std::string folder = write_package(
        "pkg", kHead + "MacroVersion=1\r\n"
               "[Install Macros]\r\nFileName1=sub\\one.mac\r\nMacroTitle1=One\r\n"
               "FileName2=two.mac\r\nMacroTitle2=Two\r\nPath2=\\macrodir\\Sub\\\r\n"
               "[Group]\r\nInstallToMainGroup=yes\r\n");
    CreateDirectoryA((folder + "\\sub").c_str(), nullptr);
    write_file(folder + "\\sub\\one.mac", "1");
    write_file(folder + "\\two.mac", "2");

    std::string report = check(folder + "\\SETUP.ZMS");
    EXPECT_NE(report.find("SETUP.ZMS(11): error: [Install Macros] Path2: "), std::string::npos) << to_utf8(report);
    EXPECT_EQ(report.find("FileName1:"), std::string::npos) << to_utf8(report);

    RunResult r = run_agreeing(folder + "\\SETUP.EXE");
    EXPECT_TRUE(showed(r, "ﾌｧｲﾙのｺﾋﾟｰに失敗しました。")) << r.transcript();
    EXPECT_FALSE(showed(r, "ｾｯﾄｱｯﾌﾟが完了しました。")) << r.transcript();
    EXPECT_TRUE(file_exists(macro_ + "\\one.mac"));  // the subfolder of the source is not kept
    EXPECT_FALSE(file_exists(macro_ + "\\Sub\\two.mac"));
}

TEST_F(CheckerAgreement, UninstallInfoFolderNothingMakesGetsNoCopies) {
    if (rig_paths().zmscheck.empty()) GTEST_SKIP() << "no --zmscheck given";
    install_editor_with_macro_folder(macro_);
    std::string folder = write_package(
        "pkg", kHead + "MacroVersion=1\r\nUnInstallInfoPath=\\zentropedir\\Pack\\\r\n"
               "[Install Macros]\r\nFileName1=m1.mac\r\nMacroTitle1=M1\r\n"
               "[Group]\r\nInstallToMainGroup=yes\r\n");
    write_file(folder + "\\m1.mac", "m");

    std::string report = check(folder + "\\SETUP.ZMS");
    EXPECT_NE(report.find("SETUP.ZMS(6): error: [Zentrope Macro Setup] UnInstallInfoPath: "), std::string::npos)
        << to_utf8(report);

    RunResult r = run_agreeing(folder + "\\SETUP.EXE");
    EXPECT_TRUE(showed(r, "ｱﾝｲﾝｽﾄｰﾙ用のﾌｧｲﾙが作れませんでした。")) << r.transcript();
    EXPECT_FALSE(showed(r, "ｾｯﾄｱｯﾌﾟが完了しました。")) << r.transcript();
    EXPECT_FALSE(file_exists(editor_ + "\\Pack\\SETUP.EXE"));
    EXPECT_FALSE(file_exists(editor_ + "\\Pack\\SETUP.ZMS"));
}

TEST_F(CheckerAgreement, AfterMacroVersionMinusOneEveryLaterVersionIsRefused) {
    if (rig_paths().zmscheck.empty()) GTEST_SKIP() << "no --zmscheck given";
    install_editor_with_macro_folder(macro_);
    const std::string rest = "[Install Macros]\r\nFileName1=m1.mac\r\nMacroTitle1=M1\r\n"
                             "[Group]\r\nInstallToMainGroup=yes\r\n";
    std::string first = write_package("v1", kHead + "MacroVersion=-1\r\n" + rest);
    write_file(first + "\\m1.mac", "m");
    std::string report = check(first + "\\SETUP.ZMS");
    EXPECT_NE(report.find("SETUP.ZMS(5): warning: [Zentrope Macro Setup] MacroVersion: "), std::string::npos)
        << to_utf8(report);
    run_agreeing(first + "\\SETUP.EXE");
    ASSERT_TRUE(file_exists(macro_ + "\\SETUP.ZMS"));

    std::string later = write_package("v2", kHead + "MacroVersion=2\r\n" + rest);
    write_file(later + "\\m1.mac", "m2");
    RunResult r = run_agreeing(later + "\\SETUP.EXE");
    EXPECT_TRUE(showed(r, "既に新しいﾊﾞｰｼﾞｮﾝのﾏｸﾛがｾｯﾄｱｯﾌﾟされています。")) << r.transcript();
}

std::wstring from_utf8(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), int(wide.size())));
    return wide;
}

std::string without_carriage_returns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The package author's guide holds to the program: its example is the
// sample package byte for byte, the sample checks clean, and every test its
// table of rules names is there.
TEST_F(CheckerAgreement, TheGuidesExampleIsTheSampleAndItsTestsExist) {
    if (rig_paths().zmscheck.empty() || rig_paths().sample.empty()) GTEST_SKIP() << "no --zmscheck or --sample given";
    const std::string source = rig_paths().sample + "\\..";
    // The guide is UTF-8; its example is compared in code page 932, as the sample is written.
    const std::string guide = read_file(source + "\\docs\\package-guide.md");
    ASSERT_FALSE(guide.empty());

    std::size_t begin = guide.find("```ini\n");
    ASSERT_NE(begin, std::string::npos);
    begin += 7;
    std::size_t end = guide.find("\n```", begin);
    ASSERT_NE(end, std::string::npos);
    std::string example = narrow(from_utf8(guide.substr(begin, end + 1 - begin)));
    EXPECT_EQ(example, without_carriage_returns(read_file(rig_paths().sample + "\\SETUP.ZMS")));

    std::string package = root_ + "\\sample";
    copy_tree(rig_paths().sample, package);
    copy_file(rig_paths().setup_exe, package + "\\SETUP.EXE");
    ConsoleRun run = run_console("\"" + rig_paths().zmscheck + "\" " + package + "\\SETUP.ZMS");
    EXPECT_EQ(run.exit_code, 0u) << to_utf8(run.output);
    EXPECT_EQ(run.output, package + "\\SETUP.ZMS: error 0, warning 0, note 0\r\n");

    std::string tests;
    for (const char* folder : {"unit", "wine", "e2e"}) {
        WIN32_FIND_DATAA found;
        std::string pattern = source + "\\tests\\" + folder + "\\*.cpp";
        HANDLE search = FindFirstFileA(pattern.c_str(), &found);
        ASSERT_NE(search, INVALID_HANDLE_VALUE) << pattern;
        do tests += read_file(source + "\\tests\\" + folder + "\\" + found.cFileName);
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // The table of rules is the guide's last section.
    std::size_t table = guide.rfind("\n## ");
    ASSERT_NE(table, std::string::npos);
    int named = 0;
    for (std::size_t at = guide.find('`', table); at != std::string::npos; at = guide.find('`', at)) {
        std::size_t close = guide.find('`', at + 1);
        ASSERT_NE(close, std::string::npos);
        std::string name = guide.substr(at + 1, close - at - 1);
        at = close + 1;
        std::size_t dot = name.find('.');
        if (dot == std::string::npos || name.find(' ') != std::string::npos) continue;
        ++named;
        std::string declared = "(" + name.substr(0, dot) + ", " + name.substr(dot + 1) + ")";
        EXPECT_NE(tests.find(declared), std::string::npos) << name << " is not a test";
    }
    EXPECT_GT(named, 20);
}

}  // namespace
}  // namespace e2e
