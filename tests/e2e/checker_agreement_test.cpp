// The package checker and the installer agree: what the checker says is
// never installed or never removed, SETUP.EXE indeed leaves alone, and what
// it calls an error indeed fails the install.
#include "tests/common/console_run.h"
#include "tests/e2e/scenario.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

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
    EXPECT_NE(report.find("SETUP.ZMS(27): 警告: [Install Macros] FileName11: "), std::string::npos) << to_utf8(report);
    EXPECT_NE(report.find("SETUP.ZMS(31): 警告: [Install Files] FileName3: "), std::string::npos) << to_utf8(report);
    EXPECT_NE(report.find("SETUP.ZMS(34): 警告: [Make Directory] 3: "), std::string::npos) << to_utf8(report);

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
    EXPECT_NE(report.find("SETUP.ZMS(12): 警告: [UnInstall Files] FileName4: "), std::string::npos) << to_utf8(report);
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

std::string replaced(std::string text, const std::string& from, const std::string& to);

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
    EXPECT_NE(report.find("SETUP.ZMS(11): ｴﾗｰ: [Install Macros] Path2: "), std::string::npos) << to_utf8(report);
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
    EXPECT_NE(report.find("SETUP.ZMS(6): ｴﾗｰ: [Zentrope Macro Setup] UnInstallInfoPath: "), std::string::npos)
        << to_utf8(report);

    RunResult r = run_agreeing(folder + "\\SETUP.EXE");
    EXPECT_TRUE(showed(r, "ｱﾝｲﾝｽﾄｰﾙ用のﾌｧｲﾙが作成できませんでした。")) << r.transcript();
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
    EXPECT_NE(report.find("SETUP.ZMS(5): 警告: [Zentrope Macro Setup] MacroVersion: "), std::string::npos)
        << to_utf8(report);
    run_agreeing(first + "\\SETUP.EXE");
    ASSERT_TRUE(file_exists(macro_ + "\\SETUP.ZMS"));

    std::string later = write_package("v2", kHead + "MacroVersion=2\r\n" + rest);
    write_file(later + "\\m1.mac", "m2");
    RunResult r = run_agreeing(later + "\\SETUP.EXE");
    EXPECT_TRUE(showed(r, "既に新しいﾊﾞｰｼﾞｮﾝのﾏｸﾛがｾｯﾄｱｯﾌﾟされています。")) << r.transcript();
}

// Targets as the file system sees them: what the checker calls an error
// stops a real install, and what it lets pass installs and uninstalls.
TEST_F(CheckerAgreement, TargetsAsTheFileSystemSeesThemAgreeWithARealInstall) {
    if (rig_paths().zmscheck.empty()) GTEST_SKIP() << "no --zmscheck given";
    install_editor_with_macro_folder(macro_);
    struct Row {
        const char* name;
        std::string entries;  // lines after FileName1 and MacroTitle1 of [Install Macros]; "@" is the package's folder
        const char* finding;  // the level the checker gives Path1 or the second entry, or null
        bool completes;
        const char* installed = nullptr;  // below the macro folder, for one that completes
    } rows[] = {
        {"folder", "Path1=\\macrodir\\@\r\n", "ｴﾗｰ", false},
        {"macro-folder", "Path1=\\macrodir\r\n", "ｴﾗｰ", false},
        {"slash", "Path1=\\macrodir\\@/\r\n", "ｴﾗｰ", false},
        {"slash-after-token", "Path1=\\macrodir/@/\r\n", "ｴﾗｰ", false},
        {"device-con", "Path1=\\macrodir\\@\\CON.mac\r\n", "ｴﾗｰ", false},
        {"device-com1", "Path1=\\macrodir\\@\\COM1.mac\r\n", "ｴﾗｰ", false},
        {"device-aux", "Path1=\\macrodir\\@\\aux.txt\r\n", "ｴﾗｰ", false},
        {"device-nul", "Path1=\\macrodir\\@\\nul.txt\r\n", "ｴﾗｰ", false},
        {"doubled", "Path1=\\macrodir\\\\@\\\r\n", nullptr, true, "x.mac"},
        {"two-macros", "FileName2=x.mac\r\nMacroTitle2=Y\r\n", "警告", true, "x.mac"},
        {"macro-and-file", "[Install Files]\r\nFileName1=x.mac\r\n", "警告", true, "x.mac"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each package in a folder of its own below the macro folder.
        std::string own = "T" + std::to_string(++n);
        std::string entries = replaced(row.entries, "@", own);
        std::string folder = write_package(
            row.name, "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=P\r\nInternalName=KitaYuki." + own +
                          "\r\nMacroVersion=1\r\nUnInstallInfoPath=\\macrodir\\" + own + "\\\r\n"
                          "[Group]\r\nInstallToMainGroup=yes\r\n[Make Directory]\r\n1=\\macrodir\\" + own + "\r\n"
                          "[Install Macros]\r\nFileName1=x.mac\r\nMacroTitle1=X\r\n" + entries);
        write_file(folder + "\\x.mac", "x");
        std::string report = check(folder + "\\SETUP.ZMS");
        std::string key = row.entries.rfind("Path1", 0) == 0 ? "[Install Macros] Path1: "
                          : row.entries.rfind("FileName2", 0) == 0 ? "[Install Macros] FileName2: "
                                                                     : "[Install Files] FileName1: ";
        if (row.finding)
            EXPECT_NE(report.find(std::string(row.finding) + ": " + key), std::string::npos) << to_utf8(report);
        else
            EXPECT_NE(report.find("ｴﾗｰ 0 件、警告 0 件"), std::string::npos) << to_utf8(report);

        RunResult r = run_agreeing(folder + "\\SETUP.EXE");
        EXPECT_EQ(showed(r, "ｾｯﾄｱｯﾌﾟが完了しました。"), row.completes) << r.transcript();
        if (!row.installed) continue;
        std::string installed = macro_ + "\\" + (row.entries.rfind("Path1", 0) == 0 ? own + "\\" : "") + row.installed;
        EXPECT_TRUE(file_exists(installed)) << installed;
        run_agreeing(macro_ + "\\" + own + "\\SETUP.EXE");
        EXPECT_FALSE(file_exists(installed)) << installed;
        EXPECT_FALSE(file_exists(macro_ + "\\" + own + "\\SETUP.ZMS"));
    }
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

std::string with_carriage_returns(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// An example package of the guide, ready to check: its SETUP.ZMS (in code
// page 932, as authors save it), SETUP.EXE, and a file for every FileName it
// installs.
std::string write_example(const std::string& folder, const std::string& zms) {
    CreateDirectoryA(folder.c_str(), nullptr);
    write_file(folder + "\\SETUP.ZMS", with_carriage_returns(zms));
    copy_file(rig_paths().setup_exe, folder + "\\SETUP.EXE");
    std::string section;
    std::size_t begin = 0;
    while (begin < zms.size()) {
        std::size_t end = zms.find('\n', begin);
        if (end == std::string::npos) end = zms.size();
        std::string line = zms.substr(begin, end - begin);
        begin = end + 1;
        if (!line.empty() && line[0] == '[') section = line;
        if ((section == "[Install Macros]" || section == "[Install Files]") && line.rfind("FileName", 0) == 0) {
            std::string name = line.substr(line.find('=') + 1);
            std::size_t slash = name.rfind('\\');
            if (slash != std::string::npos) CreateDirectoryA((folder + "\\" + name.substr(0, slash)).c_str(), nullptr);
            write_file(folder + "\\" + name, "x");
        }
    }
    return folder + "\\SETUP.ZMS";
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The package author's guide holds to the program: its sample is the sample
// package byte for byte, and every example package in it (each ```ini block)
// checks clean, or gives exactly the report the ```console block right after
// it shows.
TEST_F(CheckerAgreement, TheGuidesExamplesCheckAsShown) {
    if (rig_paths().zmscheck.empty() || rig_paths().sample.empty()) GTEST_SKIP() << "no --zmscheck or --sample given";
    const std::string source = rig_paths().sample + "\\..";
    // The guide is UTF-8; its examples are written in code page 932, as the sample is.
    const std::string guide = read_file(source + "\\docs\\package-guide.md");
    ASSERT_FALSE(guide.empty());
    const std::string clean = "SETUP.ZMS: ｴﾗｰ 0 件、警告 0 件、注意 0 件\r\n";
    int examples = 0, samples = 0, reports = 0;
    for (std::size_t at = guide.find("```ini\n"); at != std::string::npos; at = guide.find("```ini\n", at)) {
        std::size_t begin = at + 7;
        std::size_t end = guide.find("\n```", begin);
        ASSERT_NE(end, std::string::npos);
        at = end + 4;
        std::string zms = narrow(from_utf8(guide.substr(begin, end + 1 - begin)));
        SCOPED_TRACE(to_utf8(zms));
        if (guide.rfind("<!-- sample/SETUP.ZMS -->\n", begin - 7) == begin - 7 - 26) {
            ++samples;
            EXPECT_EQ(zms, without_carriage_returns(read_file(rig_paths().sample + "\\SETUP.ZMS")));
        }
        std::string expected = clean;
        std::size_t fence = guide.find("```", at);
        if (fence != std::string::npos && guide.compare(fence, 11, "```console\n") == 0) {
            std::size_t close = guide.find("\n```", fence + 11);
            ASSERT_NE(close, std::string::npos);
            expected = with_carriage_returns(narrow(from_utf8(guide.substr(fence + 11, close + 1 - fence - 11))));
            ++reports;
        }
        std::string zms_path = write_example(root_ + "\\example" + std::to_string(++examples), zms);
        ConsoleRun run = run_console("\"" + rig_paths().zmscheck + "\" " + zms_path);
        EXPECT_EQ(to_utf8(replaced(run.output, zms_path, "SETUP.ZMS")), to_utf8(expected));
    }
    EXPECT_EQ(samples, 1);
    EXPECT_GE(reports, 1);
    EXPECT_GE(examples, 8);
}

// The guide's recipe for renaming and dropping a macro shows the update plan
// that ZMSCHECK.EXE prints for its two versions, from the line that starts
// the update on.
TEST_F(CheckerAgreement, TheGuidesUpdatePlanIsWhatTheCheckerPrints) {
    if (rig_paths().zmscheck.empty() || rig_paths().sample.empty()) GTEST_SKIP() << "no --zmscheck or --sample given";
    const std::string guide = read_file(rig_paths().sample + "\\..\\docs\\package-guide.md");
    std::size_t recipe = guide.find("### 3.7 ");
    ASSERT_NE(recipe, std::string::npos);
    // The block that follows `fence` from `at` on, in code page 932.
    auto block = [&](const std::string& fence, std::size_t& at) {
        std::size_t begin = guide.find(fence, at);
        if (begin == std::string::npos) return std::string();
        begin += fence.size();
        std::size_t end = guide.find("\n```", begin);
        at = end + 4;
        return narrow(from_utf8(guide.substr(begin, end + 1 - begin)));
    };
    std::size_t at = recipe;
    const std::string v1 = block("```ini\n", at), v2 = block("```ini\n", at), shown = block("```\n", at);
    ASSERT_FALSE(v1.empty() || v2.empty() || shown.empty());
    write_example(root_ + "\\v1", v1);
    write_example(root_ + "\\v2", v2);
    ConsoleRun run = run_console("\"" + rig_paths().zmscheck + "\" /plan /from:..\\v1\\SETUP.ZMS SETUP.ZMS", root_ + "\\v2");
    ASSERT_EQ(run.exit_code, 0u) << to_utf8(run.output);
    std::string printed = replaced(run.output, root_, "C:\\pkg");
    printed = printed.substr(std::min(printed.find("\r\n更新 (") + 2, printed.size()));
    EXPECT_EQ(to_utf8(printed), to_utf8(with_carriage_returns(shown)));
}

// Every test the developers' table of rules names is there.
TEST_F(CheckerAgreement, TheRulesTableNamesRealTests) {
    if (rig_paths().sample.empty()) GTEST_SKIP() << "no --sample given";
    const std::string source = rig_paths().sample + "\\..";
    const std::string table = read_file(source + "\\docs\\rules-and-tests.md");
    ASSERT_FALSE(table.empty());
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
    int named = 0;
    for (std::size_t at = table.find("\n| "); at != std::string::npos && (at = table.find('`', at)) != std::string::npos;) {
        std::size_t close = table.find('`', at + 1);
        ASSERT_NE(close, std::string::npos);
        std::string name = table.substr(at + 1, close - at - 1);
        at = close + 1;
        std::size_t dot = name.find('.');
        if (dot == std::string::npos || name.find(' ') != std::string::npos || name.find('/') != std::string::npos) continue;
        ++named;
        std::string declared = "(" + name.substr(0, dot) + ", " + name.substr(dot + 1) + ")";
        EXPECT_NE(tests.find(declared), std::string::npos) << name << " is not a test";
    }
    EXPECT_GT(named, 20);
}

// What ZMSCHECK.EXE /plan says, by kind of line.
struct PlanSaid {
    std::set<std::string> made, copied, same, removed, kept, emptied;
    std::vector<std::pair<std::string, std::string>> menu;  // title, menu path
    std::string program_copy;
    bool stops = false, uninstall = false;
};

// A path as the file system takes it: ASCII case folded, a run of
// backslashes after the first two characters one.
std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    for (std::size_t at = s.find("\\\\", 2); at != std::string::npos; at = s.find("\\\\", at)) s.erase(at, 1);
    return s;
}

PlanSaid read_plan(const std::string& output) {
    PlanSaid said;
    std::size_t begin = 0;
    while (begin < output.size()) {
        std::size_t end = output.find("\r\n", begin);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(begin, end - begin);
        begin = end + 2;
        auto after = [&](const std::string& head, std::string& rest) {
            if (line.rfind(head, 0) != 0) return false;
            rest = line.substr(head.size());
            return true;
        };
        std::string rest;
        if (after("  ﾌｫﾙﾀﾞを作る: ", rest)) said.made.insert(lower_ascii(rest));
        else if (after("  ｺﾋﾟｰしない (同じﾌｧｲﾙ): ", rest) || after("  ｱﾝｲﾝｽﾄｰﾙ用にｺﾋﾟｰしない (同じﾌｧｲﾙ): ", rest))
            said.same.insert(lower_ascii(rest));
        else if (after("  ｺﾋﾟｰ: ", rest)) said.copied.insert(lower_ascii(rest.substr(rest.find(" → ") + 4)));
        else if (after("  ｱﾝｲﾝｽﾄｰﾙ用にｺﾋﾟｰ: ", rest)) said.copied.insert(lower_ascii(rest));
        else if (after("  ﾒﾆｭｰに入れる: 「", rest)) {
            std::size_t close = rest.find("」 (");
            said.menu.push_back({rest.substr(0, close), rest.substr(close + 4, rest.size() - close - 5)});
        } else if (after("  中断: ", rest)) said.stops = true;
        else if (after("ｱﾝｲﾝｽﾄｰﾙ (", rest)) said.uninstall = true;
        else if (after("  削除: ", rest)) said.removed.insert(lower_ascii(rest));
        else if (after("  空なら削除: ", rest)) said.emptied.insert(lower_ascii(rest));
        else if (after("  残す: ", rest)) {
            std::size_t note = rest.find(" (");
            if (note != std::string::npos) said.program_copy = rest = rest.substr(0, note);
            said.kept.insert(lower_ascii(rest));
        }
    }
    return said;
}

std::set<std::string> paths_under(const std::string& folder) {
    std::set<std::string> paths;
    for (const auto& [path, content] : snapshot_files(folder)) paths.insert(lower_ascii(path));
    return paths;
}

std::set<std::string> added(const std::set<std::string>& after, const std::set<std::string>& before) {
    std::set<std::string> out;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::inserter(out, out.end()));
    return out;
}

std::string listed(const std::set<std::string>& paths) {
    std::string all;
    for (const auto& p : paths) all += p + "\n";
    return to_utf8(all);
}

// The plan names exactly what the install then makes on the machine, and
// what the uninstall then takes away and leaves: for the sample, a package
// with nested, renamed, kept and unlisted-parent entries, and one whose
// install stops at a copy into a folder nothing makes.
TEST_F(CheckerAgreement, ThePlanIsWhatTheInstallAndTheUninstallDo) {
    if (rig_paths().zmscheck.empty() || rig_paths().sample.empty()) GTEST_SKIP() << "no --zmscheck or --sample given";
    install_editor_with_macro_folder(macro_);
    std::string sample = root_ + "\\sample";
    copy_tree(rig_paths().sample, sample);
    copy_file(rig_paths().setup_exe, sample + "\\SETUP.EXE");

    const std::string tricky_zms =
        "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=T\r\nInternalName=KitaYuki.Tricky\r\nMacroVersion=1\r\n"
        "UnInstallInfoPath=\\macrodir\\Kita\\Tricky\\\r\n"
        "[Install Macros]\r\nFileName1=m\\one.mac\r\nMacroTitle1=One\r\nPath1=\\macrodir\\Kita\\Tricky\\lib\\\r\n"
        "FileName2=two.mac\r\nMacroTitle2=Two\r\nPath2=\\macrodir\\Kita\\renamed.mac\r\n"
        "[Install Files]\r\nFileName1=keep.ini\r\nPath1=\\zentropedir\\KitaTricky\\\r\nUnInstallOption1=1\r\n"
        "FileName2=doc\\read.txt\r\nPath2=\\macrodir\\Kita\\Tricky\\\r\n"
        "[UnInstall Files]\r\nFileName1=a.log\r\nPath1=\\macrodir\\Kita\\Tricky\\\r\nUnInstallOption2=1\r\n"
        "FileName3=b.log\r\nPath3=\\zentropedir\\KitaTricky\\\r\n"
        "[Make Directory]\r\n1=\\macrodir\\Kita\r\n2=\\macrodir\\Kita\\Tricky\r\n3=\\macrodir\\Kita\\Tricky\\lib\r\n"
        "4=\\zentropedir\\KitaTricky\r\n5=\\zentropedir\\Nowhere\\Deep\r\n"
        "[Group]\r\nInstallToMainGroup=yes\r\n";
    std::string tricky = write_package("tricky", tricky_zms);
    CreateDirectoryA((tricky + "\\m").c_str(), nullptr);
    CreateDirectoryA((tricky + "\\doc").c_str(), nullptr);
    for (const char* f : {"m\\one.mac", "two.mac", "keep.ini", "doc\\read.txt"}) write_file(tricky + "\\" + f, f);

    std::string stops = write_package(
        "stops", "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=S\r\nInternalName=KitaYuki.Stops\r\nMacroVersion=1\r\n"
                 "UnInstallInfoPath=\\macrodir\\Stops\\\r\n"
                 "[Install Macros]\r\nFileName1=s.mac\r\nMacroTitle1=S\r\n"
                 "[Install Files]\r\nFileName1=s.txt\r\nPath1=\\macrodir\\Stops\\\r\nFileName2=t.txt\r\nPath2=\\macrodir\\Nothing\\\r\n"
                 "[Make Directory]\r\n1=\\macrodir\\Stops\r\n[Group]\r\nInstallToMainGroup=yes\r\n");
    for (const char* f : {"s.mac", "s.txt", "t.txt"}) write_file(stops + "\\" + f, f);

    // Packages whose file copy meets a folder, a '/' or a device, and one with
    // a doubled backslash that the file system takes for one.
    auto blocked = [&](const std::string& name, const std::string& path) {
        std::string folder = write_package(
            name, "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=B\r\nInternalName=KitaYuki." + name +
                      "\r\nMacroVersion=1\r\nUnInstallInfoPath=\\macrodir\\" + name + "\\\r\n"
                      "[Install Macros]\r\nFileName1=b.mac\r\nMacroTitle1=" + name + "\r\n"
                      "[Install Files]\r\nFileName1=b.txt\r\nPath1=" + path + "\r\n"
                      "[Make Directory]\r\n1=\\macrodir\\" + name + "\r\n[Group]\r\nInstallToMainGroup=yes\r\n");
        for (const char* f : {"b.mac", "b.txt"}) write_file(folder + "\\" + f, f);
        return folder;
    };
    std::string folder_target = blocked("FolderTarget", "\\macrodir\\FolderTarget");
    std::string slash = blocked("Slash", "\\macrodir\\Slash/");
    std::string device = blocked("Device", "\\macrodir\\Device\\CON.txt");
    std::string doubled = blocked("Doubled", "\\macrodir\\\\Doubled\\");
    // A package run from its own uninstall folder, where its files already are:
    // nothing is copied onto itself.
    std::string own = macro_ + "\\Own";
    make_folders(own);
    copy_file(rig_paths().setup_exe, own + "\\SETUP.EXE");
    write_file(own + "\\SETUP.ZMS",
               "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=O\r\nInternalName=KitaYuki.Own\r\nMacroVersion=1\r\n"
               "UnInstallInfoPath=\\macrodir\\Own\\\r\n[Install Macros]\r\nFileName1=o.mac\r\nMacroTitle1=O\r\n"
               "Path1=\\macrodir\\Own\\\r\n[Make Directory]\r\n1=\\macrodir\\Own\r\n[Group]\r\nInstallToMainGroup=yes\r\n");
    write_file(own + "\\o.mac", "o");

    for (const std::string& package : {sample, tricky, stops, folder_target, slash, device, doubled, own}) {
        SCOPED_TRACE(package);
        ConsoleRun run = run_console("\"" + rig_paths().zmscheck + "\" /plan /editor:\"" + editor_ + "\" /macro:\"" +
                                     macro_ + "\" \"" + package + "\\SETUP.ZMS\"");
        ASSERT_EQ(run.exit_code, 0u) << to_utf8(run.output);
        PlanSaid plan = read_plan(run.output);
        ASSERT_FALSE(plan.copied.empty() && plan.same.empty()) << to_utf8(run.output);
        EXPECT_EQ(plan.stops, package == folder_target || package == slash || package == device || package == stops)
            << to_utf8(run.output);
        EXPECT_EQ(plan.same.empty(), package != own) << to_utf8(run.output);

        std::set<std::string> before = paths_under(editor_);
        RunResult install = run_agreeing(package + "\\SETUP.EXE");
        std::set<std::string> installed = paths_under(editor_);
        std::set<std::string> planned = plan.made;
        planned.insert(plan.copied.begin(), plan.copied.end());
        EXPECT_EQ(listed(added(installed, before)), listed(added(planned, before)))
            << to_utf8(run.output) << install.transcript();
        RegValue menu;
        ASSERT_TRUE(read_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", menu));
        menu.data.insert(0, 1, '\0');  // so that the first slot, too, follows a NUL
        // A slot is the menu path and the title, each ended by a NUL.
        auto slot = [](const std::string& path, const std::string& title) {
            return std::string(1, '\0') + path + '\0' + title + '\0';
        };
        for (const auto& [title, path] : plan.menu)
            EXPECT_EQ(menu.data.find(slot(path, title)) != std::string::npos, !plan.stops) << to_utf8(title);
        if (plan.stops) {
            EXPECT_FALSE(plan.uninstall);
            continue;
        }
        ASSERT_TRUE(plan.uninstall) << to_utf8(run.output);
        if (package == own) continue;  // what its uninstall removes is the user's own

        // Files the macros would have written meanwhile, for the lists of the uninstall.
        for (const auto& path : plan.removed)
            if (!installed.count(path) && folder_exists(path.substr(0, path.rfind('\\')))) write_file(path, "log");
        RunResult uninstall = run_agreeing(plan.program_copy);
        std::set<std::string> left = paths_under(editor_);
        for (const auto& path : plan.removed) EXPECT_FALSE(left.count(path)) << to_utf8(path) << uninstall.transcript();
        for (const auto& path : plan.kept) EXPECT_TRUE(left.count(path)) << to_utf8(path) << uninstall.transcript();
        // Only what the plan keeps stays, with the folders that hold it.
        std::set<std::string> stays = plan.kept;
        for (const auto& folder : plan.emptied)
            for (const auto& path : plan.kept)
                if (path.rfind(folder + "\\", 0) == 0) stays.insert(folder);
        EXPECT_EQ(listed(added(left, before)), listed(stays)) << to_utf8(run.output) << uninstall.transcript();
        ASSERT_TRUE(read_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", menu));
        menu.data.insert(0, 1, '\0');
        for (const auto& [title, path] : plan.menu)
            EXPECT_EQ(menu.data.find(slot(path, title)), std::string::npos) << to_utf8(title);
    }
}

// The plan puts the menu entries' removal where the uninstall makes it: once
// the uninstall is agreed to, before and whatever the answer about the
// files. Declining the files still takes the entries out.
TEST_F(CheckerAgreement, ThePlanRemovesTheMenuEntriesBeforeAskingAboutTheFiles) {
    if (rig_paths().zmscheck.empty()) GTEST_SKIP() << "no --zmscheck given";
    install_editor_with_macro_folder(macro_);
    std::string folder = write_package(
        "pkg", kHead + "MacroVersion=1\r\nUnInstallInfoPath=\\macrodir\\Pkg\\\r\n"
               "[Install Macros]\r\nFileName1=m1.mac\r\nMacroTitle1=M1\r\n"
               "[Make Directory]\r\n1=\\macrodir\\Pkg\r\n[Group]\r\nInstallToMainGroup=yes\r\n");
    write_file(folder + "\\m1.mac", "m");
    ConsoleRun run = run_console("\"" + rig_paths().zmscheck + "\" /plan /editor:\"" + editor_ + "\" /macro:\"" +
                                 macro_ + "\" \"" + folder + "\\SETUP.ZMS\"");
    std::size_t entry = run.output.find("  ﾒﾆｭｰから外す: 「M1」");
    std::size_t files = run.output.find("ﾌｧｲﾙとﾌｫﾙﾀﾞの削除 (");
    ASSERT_NE(entry, std::string::npos) << to_utf8(run.output);
    EXPECT_LT(run.output.find("ｱﾝｲﾝｽﾄｰﾙ (利用者がｱﾝｲﾝｽﾄｰﾙに同意したとき):"), entry) << to_utf8(run.output);
    EXPECT_LT(entry, files) << to_utf8(run.output);

    run_agreeing(folder + "\\SETUP.EXE");
    RegValue menu;
    ASSERT_TRUE(read_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", menu));
    ASSERT_NE(menu.data.find(std::string("m1.mac") + '\0' + "M1"), std::string::npos);
    // OK, Yes, then Cancel at the question about the files and OK to the notice.
    RunResult r = run_in(macro_ + "\\Pkg", {click(IDOK), click(IDYES), click(IDCANCEL), click(IDOK)});
    EXPECT_TRUE(showed(r, "ﾌｧｲﾙ / ﾌｫﾙﾀﾞの削除は行いませんでした。")) << r.transcript();
    ASSERT_TRUE(read_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", menu));
    EXPECT_EQ(menu.data.find(std::string("m1.mac") + '\0' + "M1"), std::string::npos);
    EXPECT_TRUE(file_exists(macro_ + "\\m1.mac"));
}


// What ZMSCHECK.EXE /plan /from: says of an update, by kind of line.
struct UpdateSaid {
    using Menu = std::map<int, std::pair<std::string, std::string>>;  // slot: path, title
    Menu menu_before, menu_after;
    std::map<int, std::string> groups_before, groups_after, *groups = nullptr;
    std::map<int, std::uint32_t> recorded;
    std::string version, program_copy;
    std::set<std::string> made, replaced, added, left_by_update, removed, kept, emptied;
    bool group_cleared = false;
};

UpdateSaid read_update_plan(const std::string& output) {
    UpdateSaid said;
    UpdateSaid::Menu* menu = nullptr;
    std::size_t begin = 0;
    while (begin < output.size()) {
        std::size_t end = output.find("\r\n", begin);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(begin, end - begin);
        begin = end + 2;
        auto after = [&](const std::string& head, std::string& rest) {
            if (line.rfind(head, 0) != 0) return false;
            rest = line.substr(head.size());
            return true;
        };
        auto target = [](const std::string& copy) {
            const std::string arrow = " → ";
            return lower_ascii(copy.substr(copy.find(arrow) + arrow.size()));
        };
        std::string rest;
        if (after("  ﾒﾆｭｰ (更新の前", rest)) menu = &said.menu_before, said.groups = &said.groups_before;
        else if (after("  ﾒﾆｭｰ (更新の後", rest)) menu = &said.menu_after, said.groups = &said.groups_after;
        else if (after("    ｽﾛｯﾄ ", rest) && menu) {
            // "11 (ｸﾞﾙｰﾌﾟ 1「name」): 「title」 (path)"
            const std::string group = "(ｸﾞﾙｰﾌﾟ ", open = "「", close = "」", title = "): 「", path = "」 (";
            int slot = std::stoi(rest);
            std::size_t group_at = rest.find(group);
            std::size_t title_at = rest.find(title) + title.size();
            if (group_at != std::string::npos && group_at < title_at) {
                std::size_t name_at = rest.find(open, group_at) + open.size();
                (*said.groups)[std::stoi(rest.substr(group_at + group.size()))] =
                    rest.substr(name_at, rest.find(close + title, name_at) - name_at);
            }
            std::size_t path_at = rest.rfind(path);
            (*menu)[slot] = {rest.substr(path_at + path.size(), rest.size() - path_at - path.size() - 1),
                             rest.substr(title_at, path_at - title_at)};
        } else if (after("  記録: ﾏｸﾛ ", rest))
            said.recorded[std::stoi(rest)] = std::uint32_t(std::stoul(rest.substr(rest.find("→ ｽﾛｯﾄ ") + std::string("→ ｽﾛｯﾄ ").size())));
        else if (after("  記録: MacroVersion ", rest)) said.version = rest;
        else if (after("  ﾌｫﾙﾀﾞを作る: ", rest)) said.made.insert(lower_ascii(rest));
        else if (after("  置き換え (上書きを尋ねます): ", rest)) said.replaced.insert(target(rest));
        else if (after("  ｱﾝｲﾝｽﾄｰﾙ用にｺﾋﾟｰ: ", rest)) said.replaced.insert(lower_ascii(rest));
        else if (after("  ｺﾋﾟｰ: ", rest)) said.added.insert(target(rest));
        else if (after("  そのまま残る (新しい版にない): ", rest)) said.left_by_update.insert(lower_ascii(rest));
        else if (after("  ｸﾞﾙｰﾌﾟ名を消す: ", rest)) said.group_cleared = true;
        else if (after("  削除: ", rest)) said.removed.insert(lower_ascii(rest));
        else if (after("  空なら削除: ", rest)) said.emptied.insert(lower_ascii(rest));
        else if (after("  残す (新しい版が挙げていない前の版のﾌｧｲﾙ): ", rest)) said.kept.insert(lower_ascii(rest));
        else if (after("  残す: ", rest)) {
            std::size_t note = rest.find(" (");
            if (note != std::string::npos) said.program_copy = rest = rest.substr(0, note);
            said.kept.insert(lower_ascii(rest));
        }
    }
    return said;
}

// The update plan is what a real update then does, and the uninstall after
// it: version 1 puts A, B and C into a group; version 2 keeps A, renames B
// to B2, drops C, adds D, makes a folder more, keeps a settings file and
// lists B to go at the uninstall. Menu, group names, record and files are
// compared with what SETUP.EXE left.
TEST_F(CheckerAgreement, TheUpdatePlanIsWhatTheUpdateAndTheUninstallAfterItDo) {
    if (rig_paths().zmscheck.empty()) GTEST_SKIP() << "no --zmscheck given";
    install_editor_with_macro_folder(macro_);
    const std::string head = "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=ABC\r\nInternalName=KitaYuki.Abc\r\n"
                             "UnInstallInfoPath=\\macrodir\\Abc\\\r\n";
    auto macros = [](const std::vector<std::string>& names) {
        std::string section = "[Install Macros]\r\n";
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::string n = std::to_string(i + 1);
            section += "FileName" + n + "=" + names[i] + ".MAC\r\nMacroTitle" + n + "=ﾏｸﾛ" + names[i] + "\r\nPath" + n +
                       "=\\macrodir\\Abc\\\r\n";
        }
        return section;
    };
    std::string v1 = write_package("v1", head + "MacroVersion=1\r\n" + macros({"A", "B", "C"}) +
                                             "[Make Directory]\r\n1=\\macrodir\\Abc\r\n[Group]\r\nGroupName=ABC\r\n");
    std::string v2 = write_package(
        "v2", head + "MacroVersion=2\r\n" + macros({"A", "B2", "D"}) +
                  "[Install Files]\r\nFileName1=abc.ini\r\nPath1=\\macrodir\\Abc\\conf\\\r\nUnInstallOption1=1\r\n"
                  "[UnInstall Files]\r\nFileName1=B.MAC\r\nPath1=\\macrodir\\Abc\\\r\n"
                  "[Make Directory]\r\n1=\\macrodir\\Abc\r\n2=\\macrodir\\Abc\\conf\r\n[Group]\r\nGroupName=ABC 2\r\n");
    for (const char* f : {"A.MAC", "B.MAC", "C.MAC"}) write_file(v1 + "\\" + f, std::string(f) + " 1");
    for (const char* f : {"A.MAC", "B2.MAC", "D.MAC", "abc.ini"}) write_file(v2 + "\\" + f, std::string(f) + " 2");

    ConsoleRun run = run_console("\"" + rig_paths().zmscheck + "\" /plan /from:\"" + v1 + "\\SETUP.ZMS\" /editor:\"" +
                                 editor_ + "\" /macro:\"" + macro_ + "\" \"" + v2 + "\\SETUP.ZMS\"");
    ASSERT_EQ(run.exit_code, 0u) << to_utf8(run.output);
    const std::string shown = to_utf8(run.output);
    UpdateSaid plan = read_update_plan(run.output);
    ASSERT_EQ(plan.menu_after.size(), 3u) << shown;
    ASSERT_FALSE(plan.program_copy.empty()) << shown;

    auto menu = [] {
        RegValue v;
        return read_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", v) ? v.data : "<none>";
    };
    auto groups = [] {
        RegValue v;
        return read_value(HKEY_CURRENT_USER, kAssignKey, "MacroGroup", v) ? v.data : "<none>";
    };
    const std::set<std::string> at_first = paths_under(editor_);
    RunResult first = run_agreeing(v1 + "\\SETUP.EXE");
    EXPECT_EQ(menu(), macro_list_with(plan.menu_before)) << shown << first.transcript();
    EXPECT_EQ(groups(), group_table_with(plan.groups_before)) << shown;

    const std::set<std::string> before = paths_under(editor_);
    RunResult update = run_agreeing(v2 + "\\SETUP.EXE");
    ASSERT_FALSE(update.shown.empty()) << update.transcript();
    EXPECT_NE(update.shown.back().text.find("完了しました"), std::string::npos) << update.transcript();
    EXPECT_EQ(menu(), macro_list_with(plan.menu_after)) << shown << update.transcript();
    EXPECT_EQ(groups(), group_table_with(plan.groups_after)) << shown;
    std::map<int, std::uint32_t> recorded;
    const std::string record = std::string(kRecordsKey) + "\\KitaYuki.Abc";
    for (int n = 1; n <= 10; ++n) {
        RegValue v;
        if (read_value(HKEY_CURRENT_USER, record, std::to_string(n), v) && v.data.size() == 4)
            std::memcpy(&recorded[n], v.data.data(), 4);
    }
    EXPECT_EQ(recorded, plan.recorded) << shown;
    RegValue version;
    ASSERT_TRUE(read_value(HKEY_CURRENT_USER, record, "MacroVersion", version));
    ASSERT_EQ(version.data.size(), 4u);
    std::uint32_t recorded_version;
    std::memcpy(&recorded_version, version.data.data(), 4);
    EXPECT_EQ(std::to_string(recorded_version), plan.version) << shown;

    // What the update adds is what the plan makes and copies anew; what it
    // replaces holds the new version, what it leaves the old one.
    const std::set<std::string> updated = paths_under(editor_);
    std::set<std::string> planned = plan.made;
    planned.insert(plan.added.begin(), plan.added.end());
    EXPECT_EQ(listed(added(updated, before)), listed(planned)) << shown << update.transcript();
    EXPECT_EQ(plan.replaced.size(), 3u) << shown;  // A, and the two uninstall copies
    for (const auto& path : plan.replaced) EXPECT_TRUE(before.count(path) && updated.count(path)) << to_utf8(path);
    EXPECT_EQ(read_file(macro_ + "\\Abc\\A.MAC"), "A.MAC 2");
    ASSERT_EQ(plan.left_by_update.size(), 2u) << shown;  // B and C
    for (const auto& path : plan.left_by_update) EXPECT_TRUE(updated.count(path)) << to_utf8(path);

    RunResult uninstall = run_agreeing(plan.program_copy);
    const std::set<std::string> left = paths_under(editor_);
    for (const auto& path : plan.removed) EXPECT_FALSE(left.count(path)) << to_utf8(path) << uninstall.transcript();
    std::set<std::string> stays = plan.kept;
    for (const auto& folder : plan.emptied)
        for (const auto& path : plan.kept)
            if (path.rfind(folder + "\\", 0) == 0) stays.insert(folder);
    EXPECT_EQ(listed(added(left, at_first)), listed(stays)) << shown << uninstall.transcript();
    EXPECT_EQ(menu(), macro_list_with({})) << uninstall.transcript();
    EXPECT_EQ(groups(), plan.group_cleared ? group_table_with({}) : group_table_with(plan.groups_after)) << shown;
}


// Planned from the package file copy an install left, the update plan knows
// the files the user kept at that install's overwrite question: they are
// asked about again and stay the user's when kept, while a kept file of
// the package's own is still the package's. A real update that keeps both,
// and the uninstall after it, do as the plan says.
TEST_F(CheckerAgreement, AnUpdatePlanFromTheInstalledCopyKnowsTheUsersFiles) {
    if (rig_paths().zmscheck.empty()) GTEST_SKIP() << "no --zmscheck given";
    install_editor_with_macro_folder(macro_);
    const std::string body = "UnInstallInfoPath=\\macrodir\\Mine\\\r\n"
                             "[Install Macros]\r\nFileName1=A.MAC\r\nMacroTitle1=A\r\nPath1=\\macrodir\\Mine\\\r\n"
                             "[Install Files]\r\nFileName1=my.ini\r\n[Make Directory]\r\n1=\\macrodir\\Mine\r\n"
                             "[Group]\r\nInstallToMainGroup=yes\r\n";
    const std::string head = "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=M\r\nInternalName=KitaYuki.Mine\r\n";
    std::string v1 = write_package("v1", head + "MacroVersion=1\r\n" + body);
    std::string v2 = write_package("v2", head + "MacroVersion=2\r\n" + body);
    for (const std::string& v : {v1, v2})
        for (const char* f : {"A.MAC", "my.ini"}) write_file(v + "\\" + f, f);
    const std::string settings = macro_ + "\\my.ini", macro = macro_ + "\\Mine\\A.MAC";
    write_file(settings, "the user's settings");
    auto keeping = [&](const std::string& folder) {
        RunOptions o;
        o.program = folder + "\\SETUP.EXE";
        o.working_folder = folder;
        RunResult r = run_program(o, [](const Shown& s, int index) {
            return s.kind == Kind::overwrite ? click(IDNO) : agree_to_everything(s, index);
        });
        EXPECT_FALSE(r.timed_out) << r.transcript();
        return r;
    };
    RunResult first = keeping(v1);
    ASSERT_TRUE(file_exists(macro)) << first.transcript();
    ASSERT_EQ(read_file(settings), "the user's settings") << first.transcript();

    auto plan_from = [&](const std::string& old_zms) {
        return run_console("\"" + rig_paths().zmscheck + "\" /plan /from:\"" + old_zms + "\" /editor:\"" + editor_ +
                           "\" /macro:\"" + macro_ + "\" \"" + v2 + "\\SETUP.ZMS\"").output;
    };
    const std::string asks = "  上書きを尋ねる (前の版で利用者のﾌｧｲﾙ。上書きしなければ利用者のﾌｧｲﾙのまま): ";
    const std::string replaces = "  置き換え (上書きを尋ねます): ";
    const std::string from_copy = plan_from(macro_ + "\\Mine\\SETUP.ZMS");
    EXPECT_NE(from_copy.find(asks + v2 + "\\my.ini → " + settings + "\r\n"), std::string::npos) << to_utf8(from_copy);
    EXPECT_NE(from_copy.find(replaces + v2 + "\\A.MAC → " + macro + "\r\n"), std::string::npos) << to_utf8(from_copy);
    EXPECT_NE(from_copy.find("  削除: " + settings + " (更新で上書きしなかったときは利用者のﾌｧｲﾙとして残す)\r\n"),
              std::string::npos)
        << to_utf8(from_copy);
    EXPECT_NE(from_copy.find("  削除: " + macro + "\r\n"), std::string::npos) << to_utf8(from_copy);
    // The package folder's own description knows nothing of the user's files.
    const std::string from_source = plan_from(v1 + "\\SETUP.ZMS");
    EXPECT_NE(from_source.find(replaces + v2 + "\\my.ini → " + settings + "\r\n"), std::string::npos)
        << to_utf8(from_source);

    RunResult update = keeping(v2);
    ASSERT_FALSE(update.shown.empty()) << update.transcript();
    EXPECT_NE(update.shown.back().text.find("完了しました"), std::string::npos) << update.transcript();
    RunResult uninstall = run_agreeing(macro_ + "\\Mine\\SETUP.EXE");
    EXPECT_FALSE(file_exists(macro)) << uninstall.transcript();
    EXPECT_EQ(read_file(settings), "the user's settings") << uninstall.transcript();
}

}  // namespace
}  // namespace e2e
