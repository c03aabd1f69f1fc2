// The package checker: each small faulty package gives exactly its finding.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "checker/package_checks.h"
#include "tests/common/console_run.h"

namespace {

using zmscheck::Level;

struct Seen {
    Level level;
    std::string section, key, message;
};

void collect(const zmscheck::Finding& f, void* context) {
    static_cast<std::vector<Seen>*>(context)->push_back({f.level, f.section, f.key, f.message});
}

std::string folder_for(const std::string& name) {
    std::string folder = "C:\\zmscheck\\" + name;
    CreateDirectoryA("C:\\zmscheck", nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

void write(const std::string& path, const std::string& bytes) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr);
    CloseHandle(h);
}

const std::string kHead =
    "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=ﾃｽﾄ\r\nInternalName=Checked\r\nMacroVersion=1\r\n";
const std::string kMacros = "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\n";
const std::string kGroup = "[Group]\r\nInstallToMainGroup=yes\r\n";

// A package folder with SETUP.EXE, a.mac and b.txt beside the given SETUP.ZMS.
std::string write_package(const std::string& name, const std::string& zms, bool with_program = true) {
    std::string folder = folder_for(name);
    DeleteFileA((folder + "\\SETUP.EXE").c_str());
    if (with_program) write(folder + "\\SETUP.EXE", "MZ");
    write(folder + "\\a.mac", "macro");
    write(folder + "\\b.txt", "file");
    write(folder + "\\SETUP.ZMS", zms);
    return folder + "\\SETUP.ZMS";
}

std::vector<Seen> check(const std::string& path, int* exit_code = nullptr) {
    std::vector<Seen> seen;
    zmscheck::Counts counts = zmscheck::check_package_file(path.c_str(), collect, &seen);
    if (exit_code) *exit_code = zmscheck::exit_code_for(counts);
    return seen;
}

TEST(ZmsCheck, CleanPackageHasNoFinding) {
    int code = -1;
    auto seen = check(write_package("clean", kHead + kMacros + kGroup +
                                                 "[Install Files]\r\nFileName1=b.txt\r\nPath1=\\zentropedir\\\r\n"
                                                 "[Make Directory]\r\n1=\\macrodir\\Pack\r\n2=\\macrodir\\Pack\\Sub\r\n"),
                      &code);
    for (const auto& s : seen) ADD_FAILURE() << s.section << " " << s.key << " " << s.message;
    EXPECT_EQ(code, 0);
}

struct Case {
    const char* name;
    std::string zms;
    Level level;
    const char* section;
    const char* key;
    const char* phrase;  // a part of the message that tells this finding
    bool with_program = true;
};

const std::string S = kHead + kGroup;  // everything but the macros

std::vector<Case> cases() {
    return {
        {"setup-version", "[Zentrope Macro Setup]\r\nSetupVersion=31\r\nInternalName=X\r\nMacroVersion=1\r\n" + kMacros + kGroup,
         Level::error, "Zentrope Macro Setup", "SetupVersion", "SetupVersion が 30 ではありません"},
        {"macro-version", "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nInternalName=X\r\nMacroVersion=0\r\n" + kMacros + kGroup,
         Level::error, "Zentrope Macro Setup", "MacroVersion", "MacroVersion がないか 0 です"},
        {"internal-name", "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nMacroVersion=2\r\n" + kMacros + kGroup,
         Level::error, "Zentrope Macro Setup", "InternalName", "InternalName が空です"},
        {"no-macro", S + "[Install Macros]\r\nMacroTitle1=A\r\n",
         Level::error, "Install Macros", "FileName1", "FileName1 がありません"},
        {"missing-source", S + "[Install Macros]\r\nFileName1=sub\\nothere.mac\r\nMacroTitle1=A\r\n",
         Level::error, "Install Macros", "FileName1", "sub\\nothere.mac がありません"},
        {"missing-file", S + kMacros + "[Install Files]\r\nFileName1=gone.txt\r\n",
         Level::error, "Install Files", "FileName1", "gone.txt がありません"},
        {"too-long", S + kMacros + "[Install Files]\r\nFileName1=b.txt\r\nPath1=\\zentropedir\\" + std::string(495, 'x') + "\\\r\n",
         Level::error, "Install Files", "Path1", "519 ﾊﾞｲﾄを超えます"},
        {"no-program", S + kMacros, Level::error, "Zentrope Macro Setup", "", "SETUP.EXE がありません", false},
        {"gap", S + kMacros + "[Install Files]\r\nFileName1=b.txt\r\nFileName3=b.txt\r\n",
         Level::warning, "Install Files", "FileName3", "空の FileName があるので"},
        {"eleven", S + "[Install Macros]\r\n" + [] {
             std::string s;
             for (int n = 1; n <= 11; ++n) s += "FileName" + std::to_string(n) + "=a.mac\r\nMacroTitle" + std::to_string(n) + "=A\r\n";
             return s;
         }(), Level::warning, "Install Macros", "FileName11", "11 番目以降"},
        {"removal-walk", S + kMacros + "[UnInstall Files]\r\nFileName1=x.log\r\nUnInstallOption2=1\r\nFileName4=y.log\r\n",
         Level::warning, "UnInstall Files", "FileName4", "ｱﾝｲﾝｽﾄｰﾙで削除されません"},
        {"token-case", S + "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\nPath1=\\MACRODIR\\\r\n",
         Level::warning, "Install Macros", "Path1", "大文字と小文字が違います"},
        {"no-token", S + kMacros + "[ShellExecute]\r\nFileName=\\docs\\readme.txt\r\n",
         Level::warning, "ShellExecute", "FileName", "ﾌｫﾙﾀﾞ記号ではありません"},
        {"info-no-backslash", kHead + "UnInstallInfoPath=\\macrodir\r\n" + kMacros + kGroup,
         Level::warning, "Zentrope Macro Setup", "UnInstallInfoPath", "ﾌｫﾙﾀﾞ名とﾌｧｲﾙ名がつながります"},
        {"info-not-made", kHead + "UnInstallInfoPath=\\macrodir\\Pack\\\r\n" + kMacros + kGroup,
         Level::warning, "Zentrope Macro Setup", "UnInstallInfoPath", "[Make Directory] で作成されない"},
        {"parent-later", S + kMacros + "[Make Directory]\r\n1=\\macrodir\\Pack\\Sub\r\n2=\\macrodir\\Pack\r\n",
         Level::warning, "Make Directory", "1", "親ﾌｫﾙﾀﾞ"},
        {"folder-gap", S + kMacros + "[Make Directory]\r\n1=\\macrodir\\Pack\r\n3=\\macrodir\\Other\r\n",
         Level::warning, "Make Directory", "3", "番号が抜けている"},
        {"long-name", "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nInternalName=X\r\nMacroVersion=1\r\nSetupName=" +
                          std::string(126, 'n') + "表\r\n" + kMacros + kGroup,
         Level::warning, "Zentrope Macro Setup", "SetupName", "2ﾊﾞｲﾄ文字が途中で切れます"},
        {"long-group", kHead + kMacros + "[Group]\r\nInstallToMainGroup=yes\r\nGroupName=" + std::string(31, 'g') + "\r\n",
         Level::warning, "Group", "GroupName", "30 ﾊﾞｲﾄを超える"},
        {"no-title", S + "[Install Macros]\r\nFileName1=a.mac\r\n",
         Level::warning, "Install Macros", "MacroTitle1", "項目名が空"},
        {"main-y", kHead + kMacros + "[Group]\r\nInstallToMainGroup=y\r\nGroupName=G\r\n",
         Level::note, "Group", "InstallToMainGroup", "\"yes\" ではない"},
        {"renames", S + "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\nPath1=\\macrodir\\b.mac\r\n",
         Level::note, "Install Macros", "Path1", "ﾌｧｲﾙ名が変わります"},
        {"no-group-name", kHead + kMacros, Level::note, "Group", "GroupName", "名前が付きません"},
    };
}

TEST(ZmsCheck, EachFaultyPackageGivesExactlyItsFinding) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        int code = -1;
        auto seen = check(write_package(c.name, c.zms, c.with_program), &code);
        ASSERT_EQ(seen.size(), 1u) << [&] {
            std::string all;
            for (const auto& s : seen) all += "[" + s.section + "] " + s.key + "; ";
            return all;
        }();
        EXPECT_EQ(int(seen[0].level), int(c.level));
        EXPECT_EQ(seen[0].section, c.section);
        EXPECT_EQ(seen[0].key, c.key);
        EXPECT_NE(seen[0].message.find(c.phrase), std::string::npos) << seen[0].message;
        EXPECT_EQ(code, c.level == Level::error ? 2 : 1);
    }
}

// The program itself: lines on standard output, the summary, the exit code,
// and SETUP.ZMS of the current folder when no parameter is given.
TEST(ZmsCheck, ProgramPrintsFindingsAndSummary) {
    char exe[MAX_PATH];
    if (!GetEnvironmentVariableA("ZMSCHECK_EXE_PATH", exe, MAX_PATH)) GTEST_SKIP();
    std::string path = write_package("program", S + kMacros + "[Install Files]\r\nFileName1=b.txt\r\nFileName3=b.txt\r\n");
    std::string folder = path.substr(0, path.rfind('\\'));
    struct Run { std::string command; int code; std::string must_show; } runs[] = {
        {"\"" + std::string(exe) + "\" " + path, 1,
         path + ": [Install Files] FileName3: warning: これより前に空の FileName があるので"},
        {"\"" + std::string(exe) + "\"", 1, "error 0, warning 1, note 0"},
    };
    for (const Run& r : runs) {
        ConsoleRun run = run_console(r.command, folder);
        ASSERT_TRUE(run.started) << r.command;
        EXPECT_EQ(int(run.exit_code), r.code) << run.output;
        EXPECT_NE(run.output.find(r.must_show), std::string::npos) << run.output;
    }
}

}  // namespace
