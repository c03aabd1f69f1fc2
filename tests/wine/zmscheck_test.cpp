// The package checker: each small faulty package gives exactly its finding.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checker/package_checks.h"
#include "checker/plan_report.h"
#include "package/package.h"
#include "tests/common/console_run.h"

namespace {

using zmscheck::Level;

// One finding as a test keeps it. The strings own their text, so the list stays usable after
// check_package_file has returned. The path is the same throughout: write_package or write puts a
// package on disk, check runs the checker over it, collect turns each reported finding into a
// Seen, and the test compares the list, the line numbers and the exit code.
struct Seen {
    Level level;
    unsigned line;
    std::string section, key, message;
};

// Matches the checker's callback form. The context pointer comes back untyped, so it must be the
// address of a std::vector<Seen>, which is what check passes; findings are appended in the order
// they are reported, and FindingsComeInLineOrder depends on that.
void collect(const zmscheck::Finding& f, void* context) {
    static_cast<std::vector<Seen>*>(context)->push_back({f.level, f.line, f.section, f.key, f.message});
}

// Text for failure messages only. An entry looks like "(14) [Install Files] FileName3; ", without
// level or message, and an empty list gives an empty string.
std::string described(const std::vector<Seen>& seen) {
    std::string all;
    for (const auto& s : seen) all += "(" + std::to_string(s.line) + ") [" + s.section + "] " + s.key + "; ";
    return all;
}

// Line `number` (from 1) of a text, without its line break.
std::string line_of(const std::string& text, unsigned number) {
    // The start of the wanted line, or npos once the text has run out. For "a\r\nb" and number 2
    // the search finds the line feed at 2, begin becomes 3 and the result is "b".
    std::size_t begin = 0;
    for (unsigned n = 1; n < number && begin != std::string::npos; ++n) {
        begin = text.find('\n', begin);
        // The step past the line feed must be skipped at npos: npos + 1 wraps to 0, and the search
        // would start again at the top instead of reporting a line that is not there.
        if (begin != std::string::npos) ++begin;
    }
    // Fewer lines than asked for gives an empty string, which no expected key or section heading
    // equals, so a line number beyond the end fails the comparison in the caller.
    if (begin == std::string::npos) return "";
    std::size_t end = text.find('\n', begin);
    std::string line = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    // Only one carriage return directly before the line feed belongs to the line end; one inside a
    // line stays, as in the carriage-return-in-line case.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string lower(std::string s) {
    // The cast is needed because bytes of code page 932 above 0x7F are negative in a signed char,
    // and tolower is undefined for negative values other than EOF. The loop knows no double-byte
    // characters and may change a second byte, which does no harm while both sides of a comparison
    // go through this function.
    for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
    return s;
}

// Makes C:\zmscheck\name and returns it without a trailing backslash. CreateDirectoryA makes one
// level per call, so the parent comes first. That a folder already exists is ignored, so files of
// an earlier run or of another test using the same name are still in it.
std::string folder_for(const std::string& name) {
    std::string folder = "C:\\zmscheck\\" + name;
    CreateDirectoryA("C:\\zmscheck", nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// Writes the bytes as they are, with no line-end or code page conversion, so a test controls each
// byte. CREATE_ALWAYS empties a file left by an earlier case, and an empty string leaves a file of
// length zero, which the empty-file case needs.
void write(const std::string& path, const std::string& bytes) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr);
    CloseHandle(h);
}

// Five lines with the keys of the head but no UnInstallInfoPath, for cases that add their own path
// or leave it out. The constants built from it must stay below it: globals in one source file are
// initialised in the order in which they are written.
const std::string kHeadBare =
    "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=ﾃｽﾄ\r\nInternalName=KitaYuki.Checked\r\nMacroVersion=1\r\n";
// Every package keeps its uninstall copies in a folder of its own, as a
// package should; write_package makes the folder unless the case lists its
// folders itself.
const std::string kOwnInfo = "UnInstallInfoPath=\\macrodir\\Checked\\\r\n";
// Makes the folder that kOwnInfo names. The entry has no trailing backslash, so this text itself
// does not contain the pattern with the backslash that write_package searches for.
const std::string kOwnFolder = "[Make Directory]\r\n1=\\macrodir\\Checked\r\n";
const std::string kHead = kHeadBare + kOwnInfo;
const std::string kMacros = "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\n";
const std::string kGroup = "[Group]\r\nInstallToMainGroup=yes\r\n";

// A package folder with SETUP.EXE, a.mac, m1.mac to m11.mac and b.txt beside
// the given SETUP.ZMS.
std::string write_package(const std::string& name, const std::string& zms, bool with_program = true) {
    std::string folder = folder_for(name);
    // The folder outlives a run, so a SETUP.EXE written earlier has to go first; otherwise a
    // package asked for without the program would still have one. The two bytes written below are
    // enough because these tests need the file to be there and never start it.
    DeleteFileA((folder + "\\SETUP.EXE").c_str());
    if (with_program) write(folder + "\\SETUP.EXE", "MZ");
    write(folder + "\\a.mac", "macro");
    write(folder + "\\b.txt", "file");
    // Sources for the cases that list ten or eleven macros. Without them each entry would add a
    // finding about a missing file to the one the case is about.
    for (int n = 1; n <= 11; ++n) write(folder + "\\m" + std::to_string(n) + ".mac", "macro");
    // True when the text names the uninstall folder and has no section of its own for folders. The
    // search is for "Directory]" and not for the full heading, so that the misspelt
    // [MakeDirectory] counts as well and is not hidden by a correct section added behind it.
    // UTF-16 text never matches, as zero bytes lie between its letters; those cases add kOwnFolder
    // before converting.
    bool own = zms.find("\\macrodir\\Checked\\") != std::string::npos && zms.find("Directory]") == std::string::npos;
    // The section goes to the end so that the line numbers of the case's text do not move. A text
    // that gets it must end with a line break, or the heading would be joined to its last line.
    write(folder + "\\SETUP.ZMS", own ? zms + kOwnFolder : zms);
    return folder + "\\SETUP.ZMS";
}

// Runs the checker on one file and returns its findings in the order reported. The counts are
// turned into the exit code by exit_code_for, the part of the result the program shows to its
// caller; tests that do not need it leave the pointer null.
std::vector<Seen> check(const std::string& path, int* exit_code = nullptr) {
    std::vector<Seen> seen;
    zmscheck::Counts counts = zmscheck::check_package_file(path.c_str(), collect, &seen);
    if (exit_code) *exit_code = zmscheck::exit_code_for(counts);
    return seen;
}

// The counterpart of the faulty cases: it gathers spellings that look doubtful but must pass, so a
// check that becomes too strict fails here.
TEST(ZmsCheck, CleanPackageHasNoFinding) {
    int code = -1;
    // A semicolon is tried in two harmless places, at the start of a line and inside the title
    // A;B. The comment-after-value case shows the form that does give a warning, with a blank
    // before the semicolon.
    std::string zms = "; a comment line, and values with a ';' inside a word\r\n" + kHead +
                      "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A;B\r\n"
                      // A subfolder of the source is dropped from the target: c.mac goes into the macro folder.
                      "FileName2=sub\\c.mac\r\nMacroTitle2=C\r\n" + kGroup +
                      "[Install Files]\r\nFileName1=b.txt\r\nPath1=\\zentropedir\\\r\n"
                      "FileName2=b.txt\r\nPath2=\\macrodir\\Pack\\Sub\\\r\n"
                      // A doubled backslash is one to the file system; a line without '=' that names no key changes nothing.
                      "FileName3=b.txt\r\nPath3=\\macrodir\\\\Pack\\\r\n# notes\r\n"
                      "[Make Directory]\r\n1=\\macrodir\\Checked\r\n2=\\macrodir\\Pack\r\n3=\\macrodir\\Pack\\Sub\r\n"
                      // The file it opens is one it installs.
                      "[ShellExecute]\r\nFileName=\\macrodir\\Pack\\Sub\\b.txt\r\nMessage=b.txt を開きます。\r\n";
    std::string path = write_package("clean", zms);
    std::string folder = path.substr(0, path.rfind('\\'));
    // Done after write_package, which makes the package folder and writes only to its top level,
    // and before check, which would otherwise find the second macro's source missing.
    CreateDirectoryA((folder + "\\sub").c_str(), nullptr);
    write(folder + "\\sub\\c.mac", "macro");
    auto seen = check(path, &code);
    // Each finding is a failure of its own, so the log shows what was reported instead of a bare
    // count.
    for (const auto& s : seen) ADD_FAILURE() << s.section << " " << s.key << " " << s.message;
    EXPECT_EQ(code, 0);
}

// One faulty package and the single finding it must give. The text should hold one fault only,
// since a second finding fails the case. A line of 0 means that the test works out the expected
// line from section and key; a case sets it when that rule does not fit, as for a line without an
// equals sign.
struct Case {
    const char* name;
    std::string zms;
    // Also decides the expected exit code: 2 for an error, 1 for a warning or a note.
    Level level;
    const char* section;  // as the file names it
    const char* key;      // as the file names it
    const char* phrase;   // a part of the message that tells this finding
    bool with_program = true;
    unsigned line = 0;    // for a finding about the file as a whole: the line it names
};

const std::string S = kHead + kGroup;  // everything but the macros
// The text saved as UTF-16 with its byte-order mark, as an editor saves it.
std::string utf16(const std::string& text) {
    std::wstring wide(text.size(), L'\0');
    // One wide character per byte is the most this conversion can need, so the buffer made above
    // is large enough. The call returns the number really written, and resize cuts the rest off: a
    // double-byte character takes two bytes of text but one element of the result.
    wide.resize(MultiByteToWideChar(932, 0, text.data(), int(text.size()), wide.data(), int(wide.size())));
    // The length is given in bytes, two for each Windows wchar_t, because the converted ASCII
    // letters contain zero bytes at which a string built from a plain pointer would end. The bytes
    // are little-endian, which is what the mark FF FE announces.
    return "\xFF\xFE" + std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
}
// A head of the case's own: the given InternalName and keys, an own uninstall folder.
std::string head(const std::string& keys) {
    // The keys must end with a line break, since kOwnInfo follows directly. Its folder is made by
    // the section write_package adds, so a case built on this head gets no finding about the
    // uninstall folder.
    return "[Zentrope Macro Setup]\r\n" + keys + kOwnInfo;
}
// Ten complete macro entries that all go into the package's own folder. The path-misspelt and
// file-misspelt cases cut one key name out of this text and put a wrong one in: adding 5 skips
// "Path5" and adding 9 skips "FileName4", so the equals sign and the value stay. In
// folders-misspelt all ten entries depend on the misspelt section, yet one finding is expected and
// not ten.
const std::string kTen = [] {
    std::string s = "[Install Macros]\r\n";
    for (int n = 1; n <= 10; ++n)
        s += "FileName" + std::to_string(n) + "=m" + std::to_string(n) + ".mac\r\nMacroTitle" + std::to_string(n) + "=A\r\nPath" +
             std::to_string(n) + "=\\macrodir\\Checked\\\r\n";
    return s;
}();

// Built anew on each call. To add a case, start from S or head and change one thing; the name
// becomes the folder under C:\zmscheck, so it should be unique and valid as a file name.
std::vector<Case> cases() {
    // Lengths are chosen to pass a limit closely. The assumed editor folder C:\Program
    // Files\Zentrope has 25 characters, its MACRO folder 31. In target-max-path that gives 25 + 1
    // + 240 + 1 + 5 for b.txt = 272; in folder-max-path 31 + 1 + 216 = 248, one over 247; in
    // launch-max-path 31 + 1 + 224 + 4 = 260, one over 259. In internal-name-long 9 + 233 = 242,
    // one over 241. In long-name the two-byte character fills bytes 127 and 128, so a cut after
    // 127 splits it.
    return {
        {"setup-version", head("SetupVersion=31\r\nSetupName=P\r\nInternalName=KitaYuki.X\r\nMacroVersion=1\r\n") + kMacros + kGroup,
         Level::error, "Zentrope Macro Setup", "SetupVersion", "SetupVersion=30 ではありません。SETUP.EXE は「*.ZMS"},
        {"macro-version", head("SetupVersion=30\r\nSetupName=P\r\nInternalName=KitaYuki.X\r\nMacroVersion=0\r\n") + kMacros + kGroup,
         Level::error, "Zentrope Macro Setup", "MacroVersion", "「*.ZMSﾌｧｲﾙのMacroVersionの値が不正です。」と表示して中止します"},
        {"internal-name", head("SetupVersion=30\r\nSetupName=P\r\nMacroVersion=2\r\n") + kMacros + kGroup,
         Level::error, "Zentrope Macro Setup", "InternalName", "InternalName が空です"},
        {"no-macro", S + "[Install Macros]\r\nMacroTitle1=A\r\n",
         Level::error, "Install Macros", "FileName1", "「ﾏｸﾛﾌｧｲﾙの情報が見つかりません。」と表示して中止します"},
        {"missing-source", S + "[Install Macros]\r\nFileName1=sub\\nothere.mac\r\nMacroTitle1=A\r\n",
         Level::error, "Install Macros", "FileName1", "sub\\nothere.mac がありません"},
        {"missing-file", S + kMacros + "[Install Files]\r\nFileName1=gone.txt\r\n",
         Level::error, "Install Files", "FileName1", "gone.txt がありません"},
        {"too-long", S + kMacros + "[Install Files]\r\nFileName1=b.txt\r\nPath1=\\zentropedir\\" + std::string(495, 'x') + "\\\r\n",
         Level::error, "Install Files", "Path1", "519 ﾊﾞｲﾄを超える"},
        {"no-program", S + kMacros, Level::error, "", "SETUP.EXE", "SETUP.EXE がありません", false},
        {"gap", S + kMacros + "[Install Files]\r\nFileName1=b.txt\r\nFileName3=b.txt\r\n",
         Level::warning, "Install Files", "FileName3", "FileName のない番号があり"},
        {"eleven", S + "[Install Macros]\r\n" + [] {
             // Eleven entries, one more than the ten the message speaks of. Each has its own
             // source name, because two entries with one target give a finding of their own, as
             // two-macros-one-target shows.
             std::string s;
             for (int n = 1; n <= 11; ++n)
                 s += "FileName" + std::to_string(n) + "=m" + std::to_string(n) + ".mac\r\nMacroTitle" + std::to_string(n) + "=A\r\n";
             return s;
         }(), Level::warning, "Install Macros", "FileName11", "10 番まで"},
        {"removal-walk", S + kMacros + "[UnInstall Files]\r\nFileName1=x.log\r\nUnInstallOption2=1\r\nFileName4=y.log\r\n",
         Level::warning, "UnInstall Files", "FileName4", "ｱﾝｲﾝｽﾄｰﾙで削除されません"},
        {"token-case", S + kMacros + "[UnInstall Files]\r\nFileName1=a.log\r\nPath1=\\MACRODIR\\\r\n",
         Level::warning, "UnInstall Files", "Path1", "小文字だけです"},
        {"no-token", S + kMacros + "[ShellExecute]\r\nFileName=\\docs\\readme.txt\r\n",
         Level::warning, "ShellExecute", "FileName", "ﾌｫﾙﾀﾞ記号ではありません"},
        {"info-no-backslash", kHeadBare + "UnInstallInfoPath=\\macrodir\\Checked\\Pack\r\n" + kMacros + kGroup,
         Level::warning, "Zentrope Macro Setup", "UnInstallInfoPath", "ﾌｧｲﾙ名がそのままつながります"},
        {"info-not-made", kHeadBare + "UnInstallInfoPath=\\macrodir\\Pack\\\r\n" + kMacros + kGroup,
         Level::error, "Zentrope Macro Setup", "UnInstallInfoPath", "を作るものがありません"},
        {"target-folder", S + "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\nPath1=\\macrodir\\Sub\\\r\n",
         Level::error, "Install Macros", "Path1", "MACRO\\Sub (ｴﾃﾞｨﾀのﾌｫﾙﾀﾞを C:\\Program Files\\Zentrope と仮定) を作るものがありません"},
        {"target-max-path", S + kMacros + "[Install Files]\r\nFileName1=b.txt\r\nPath1=\\zentropedir\\" + std::string(240, 'x') + "\\\r\n",
         Level::error, "Install Files", "Path1", "272 文字になり、Windows のﾌｧｲﾙ操作が扱える 259 文字を超えます"},
        {"folder-max-path", S + kMacros + "[Make Directory]\r\n1=\\macrodir\\Checked\r\n2=\\macrodir\\" + std::string(216, 'd') + "\r\n",
         Level::error, "Make Directory", "2", "248 文字になり、Windows のﾌｧｲﾙ操作が扱える 247 文字を超えます"},
        {"launch-max-path", S + kMacros + "[ShellExecute]\r\nFileName=\\macrodir\\" + std::string(224, 'r') + ".txt\r\n",
         Level::error, "ShellExecute", "FileName", "260 文字になり"},
        {"version-max", head("SetupVersion=30\r\nSetupName=P\r\nInternalName=KitaYuki.X\r\nMacroVersion=-1\r\n") + kMacros + kGroup,
         Level::warning, "Zentrope Macro Setup", "MacroVersion", "4294967295"},
        {"parent-later", S + kMacros + "[Make Directory]\r\n1=\\macrodir\\Checked\r\n2=\\macrodir\\Pack\\Sub\r\n3=\\macrodir\\Pack\r\n",
         Level::warning, "Make Directory", "2", "親ﾌｫﾙﾀﾞ"},
        {"folder-gap", S + kMacros + "[Make Directory]\r\n1=\\macrodir\\Checked\r\n2=\\macrodir\\Pack\r\n4=\\macrodir\\Other\r\n",
         Level::warning, "Make Directory", "4", "抜けている番号があり"},
        {"long-name", head("SetupVersion=30\r\nInternalName=KitaYuki.X\r\nMacroVersion=1\r\nSetupName=" +
                           std::string(126, 'n') + "表\r\n") + kMacros + kGroup,
         Level::warning, "Zentrope Macro Setup", "SetupName", "全角文字が途中で切れます"},
        {"long-group", kHead + kMacros + "[Group]\r\nInstallToMainGroup=yes\r\nGroupName=" + std::string(31, 'g') + "\r\n",
         Level::warning, "Group", "GroupName", "先頭の 30 ﾊﾞｲﾄだけ"},
        {"no-title", S + "[Install Macros]\r\nFileName1=a.mac\r\n",
         Level::warning, "Install Macros", "MacroTitle1", "項目名が空"},
        {"main-y", kHead + kMacros + "[Group]\r\nInstallToMainGroup=y\r\nGroupName=G\r\n",
         Level::note, "Group", "InstallToMainGroup", "yes だけです"},
        {"renames", S + "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\nPath1=\\macrodir\\b.mac\r\n",
         Level::note, "Install Macros", "Path1", "名前を変えてｺﾋﾟｰします"},
        {"no-group-name", kHead + kMacros, Level::note, "Group", "GroupName", "名前が付きません"},

        // Misspelt names: the one finding is at the misspelt line, with the
        // name meant, and the rest of the file is read as if it were right.
        {"section-misspelt", S + kMacros + "[Install Files]\r\nFileName1=b.txt\r\nPath1=\\macrodir\\Checked\\\r\n"
                                           "[Shell Execute]\r\nFileName=\\macrodir\\Checked\\b.txt\r\n",
         Level::warning, "Shell Execute", "", "[ShellExecute] ではありませんか？"},
        // A kept entry carries the removal walk of [UnInstall Files] over its gap,
        // in the misspelt section as in the right one.
        {"uninstall-misspelt", S + kMacros + "[Uninstal Files]\r\nFileName1=x.log\r\nPath1=\\macrodir\\Checked\\\r\n"
                                             "UnInstallOption2=1\r\nFileName3=y.log\r\n",
         Level::warning, "Uninstal Files", "", "[UnInstall Files] ではありませんか？"},
        {"folders-misspelt", head("SetupVersion=30\r\nSetupName=P\r\nInternalName=KitaYuki.X\r\nMacroVersion=1\r\n") + kTen +
                                 kGroup + "[MakeDirectory]\r\n1=\\macrodir\\Checked\r\n",
         Level::warning, "MakeDirectory", "", "[Make Directory] ではありませんか？"},
        {"macros-misspelt", S + "[Install Macro]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\n",
         Level::error, "Install Macro", "", "[Install Macros] ではありませんか？ 名前が違うので、SETUP.EXE はこのｾｸｼｮﾝを読みません。SETUP.EXE は「ﾏｸﾛﾌｧｲﾙの情報"},
        {"head-misspelt", "[Zentrope Macro Set up]\r\nSetupVersion=30\r\nSetupName=P\r\nInternalName=KitaYuki.X\r\nMacroVersion=1\r\n" +
                              kOwnInfo + kMacros + kGroup,
         Level::error, "Zentrope Macro Set up", "", "「*.ZMS ﾌｧｲﾙが見つからない、またはﾊﾞｰｼﾞｮﾝが違うので"},
        {"info-misspelt", kHeadBare + "UnInstalInfoPath=\\macrodir\\Checked\\\r\n" + kMacros + kGroup,
         Level::warning, "Zentrope Macro Setup", "UnInstalInfoPath", "UnInstallInfoPath ではありませんか？"},
        {"version-misspelt", head("SetupVerson=30\r\nSetupName=P\r\nInternalName=KitaYuki.X\r\nMacroVersion=1\r\n") + kMacros + kGroup,
         Level::error, "Zentrope Macro Setup", "SetupVerson", "SetupVersion ではありませんか？"},
        {"path-misspelt", S + kTen.substr(0, kTen.find("Path5=")) + "Pass5" + kTen.substr(kTen.find("Path5=") + 5),
         Level::warning, "Install Macros", "Pass5", "Path5 ではありませんか？"},
        {"file-misspelt", S + kTen.substr(0, kTen.find("FileName4=")) + "FileNmae4" + kTen.substr(kTen.find("FileName4=") + 9),
         Level::warning, "Install Macros", "FileNmae4", "FileName4 ではありませんか？"},
        {"title-misspelt", S + "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitel1=A\r\n",
         Level::warning, "Install Macros", "MacroTitel1", "MacroTitle1 ではありませんか？"},
        {"unknown-key", S + kMacros + "[ShellExecute]\r\nColour=red\r\n",
         Level::warning, "ShellExecute", "Colour", "SETUP.EXE の知らない名前なので、この行は読まれません"},
        {"unknown-section", S + kMacros + "[Notes]\r\nFileName1=x\r\n",
         Level::warning, "Notes", "", "SETUP.EXE の知らない名前なので、このｾｸｼｮﾝは読まれません"},
        {"before-any-section", "Author=Kita\r\n" + S + kMacros,
         Level::warning, "", "Author", "ｾｸｼｮﾝより前にある", true, 1},
        {"no-equals", S + kMacros + "FileName2 b.mac\r\n",
         Level::warning, "Install Macros", "FileName2 b.mac", "= がない行です", true, 12},

        // Repeats, comments after values, the file's encoding.
        {"section-twice", S + kMacros + "[Install Files]\r\nFileName1=b.txt\r\n[Install Macros]\r\nFileName2=a.mac\r\nMacroTitle2=B\r\n",
         Level::warning, "Install Macros", "", "同じｾｸｼｮﾝが 9 行目にもあります"},
        {"key-twice", S + kMacros + "MacroTitle1=B\r\n",
         Level::warning, "Install Macros", "MacroTitle1", "同じｷｰが 11 行目にもあります。SETUP.EXE は 11 行目の値だけを使い"},
        {"comment-after-value", S + "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=行番号 ; 番号付け\r\n",
         Level::warning, "Install Macros", "MacroTitle1", "; で注釈になるのは行の先頭だけです"},
        {"utf-8", "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\r\n"
                  "InternalName=KitaYuki.X\r\nMacroVersion=1\r\n" + kOwnInfo + kMacros + kGroup,
         Level::error, "", "UTF-8", "ｼﾌﾄJIS で (BOM なしで) 保存し直してください", true, 3},
        {"byte-order-mark", "\xEF\xBB\xBF" + S + kMacros,
         Level::error, "", "BOM", "BOM なしで保存し直してください", true, 1},

        // Values the installer takes but the author did not mean.
        {"empty-setup-name", head("SetupVersion=30\r\nSetupName=\r\nInternalName=KitaYuki.X\r\nMacroVersion=1\r\n") + kMacros + kGroup,
         Level::warning, "Zentrope Macro Setup", "SetupName", "空行になって始まります"},
        {"launch-not-installed", S + kMacros + "[ShellExecute]\r\nFileName=\\macrodir\\Checked\\readme.txt\r\n",
         Level::warning, "ShellExecute", "FileName", "MACRO\\Checked\\readme.txt (ｴﾃﾞｨﾀのﾌｫﾙﾀﾞを C:\\Program Files\\Zentrope と仮定) はどのｴﾝﾄﾘもｲﾝｽﾄｰﾙしない"},
        {"launch-in-editor-folder", S + kMacros + "[ShellExecute]\r\nFileName=\\zentropedir\\notes.txt\r\n",
         Level::warning, "ShellExecute", "FileName", "どのｴﾝﾄﾘもｲﾝｽﾄｰﾙしない"},
        {"token-without-backslash", S + "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\nPath1=\\macrodirChecked\\\r\n",
         Level::error, "Install Macros", "Path1", "\\macrodir の後に \\ がありません。"},
        {"folder-without-token", S + kMacros + "[Make Directory]\r\n1=\\macrodir\\Checked\r\n2=C:\\Tools\r\n",
         Level::warning, "Make Directory", "2", "MACRO\\C:\\Tools (ｴﾃﾞｨﾀのﾌｫﾙﾀﾞを C:\\Program Files\\Zentrope と仮定) になり、使えません"},
        {"info-default", kHeadBare + kMacros + kGroup,
         Level::warning, "Zentrope Macro Setup", "UnInstallInfoPath", "UnInstallInfoPath がないので"},
        {"info-macro-folder", kHeadBare + "UnInstallInfoPath=\\macrodir\\\r\n" + kMacros + kGroup,
         Level::warning, "Zentrope Macro Setup", "UnInstallInfoPath", "互いのｱﾝｲﾝｽﾄｰﾙを壊します"},
        {"info-editor-folder", kHeadBare + "UnInstallInfoPath=\\zentropedir\\\r\n" + kMacros + kGroup,
         Level::warning, "Zentrope Macro Setup", "UnInstallInfoPath", "[Make Directory] で作ってください"},
        {"generic-name", head("SetupVersion=30\r\nSetupName=P\r\nInternalName=Macros\r\nMacroVersion=1\r\n") + kMacros + kGroup,
         Level::note, "Zentrope Macro Setup", "InternalName", "作者名を入れてください"},
        {"short-name", head("SetupVersion=30\r\nSetupName=P\r\nInternalName=CK\r\nMacroVersion=1\r\n") + kMacros + kGroup,
         Level::note, "Zentrope Macro Setup", "InternalName", "この名前だけで見分ける"},

        // The level is what the slip costs: a copy into a folder nothing makes
        // stops the install, whatever spelling the finding suggests.
        {"token-case-copy", S + "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\nPath1=\\MACRODIR\\\r\n",
         Level::error, "Install Macros", "Path1", "小文字だけです (\\macrodir など)。大文字が混じるとﾌｫﾙﾀﾞ記号にならず、ﾏｸﾛﾌｫﾙﾀﾞの下の別の場所になります。ｺﾋﾟｰ先のﾌｫﾙﾀﾞ C:\\Program Files\\Zentrope\\MACRO\\\\MACRODIR (ｴﾃﾞｨﾀ"},
        {"token-case-sub", S + "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\nPath1=\\Macrodir\\sub\\\r\n",
         Level::error, "Install Macros", "Path1", "ｲﾝｽﾄｰﾙはそこで中断します"},
        {"token-case-editor", S + kMacros + "[Install Files]\r\nFileName1=b.txt\r\nPath1=\\ZentropeDir\\\r\n",
         Level::error, "Install Files", "Path1", "小文字だけです"},
        {"no-token-copy", S + kMacros + "[Install Files]\r\nFileName1=b.txt\r\nPath1=\\tmp\\\r\n",
         Level::error, "Install Files", "Path1", "ﾌｫﾙﾀﾞ記号ではありません。ﾏｸﾛﾌｫﾙﾀﾞの下に置かれます。ｺﾋﾟｰ先のﾌｫﾙﾀﾞ"},
        {"info-token-case", kHeadBare + "UnInstallInfoPath=\\MACRODIR\\Pack\\\r\n" + kMacros + kGroup + "[Make Directory]\r\n1=\\macrodir\\Pack\r\n",
         Level::error, "Zentrope Macro Setup", "UnInstallInfoPath", "小文字だけです"},
        {"empty-file", "", Level::error, "Zentrope Macro Setup", "SetupVersion", "ﾊﾟｯｹｰｼﾞ記述ﾌｧｲﾙではありません"},

        // Targets as the file system sees them.
        {"target-is-folder", S + "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\nPath1=\\macrodir\\Checked\r\n",
         Level::error, "Install Macros", "Path1", "ﾌｫﾙﾀﾞです。SETUP.EXE はﾌｫﾙﾀﾞを上書きするか尋ね"},
        {"target-is-macro-folder", S + "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\nPath1=\\macrodir\r\n",
         Level::error, "Install Macros", "Path1", "C:\\Program Files\\Zentrope\\MACRO (ｴﾃﾞｨﾀのﾌｫﾙﾀﾞを C:\\Program Files\\Zentrope と仮定) はﾌｫﾙﾀﾞです"},
        {"target-is-editor-folder", S + kMacros + "[Install Files]\r\nFileName1=b.txt\r\nPath1=\\zentropedir\r\n",
         Level::error, "Install Files", "Path1", "C:\\Program Files\\Zentrope (ｴﾃﾞｨﾀのﾌｫﾙﾀﾞを C:\\Program Files\\Zentrope と仮定) はﾌｫﾙﾀﾞです"},
        {"slash-at-end", S + "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\nPath1=\\macrodir\\Checked/\r\n",
         Level::error, "Install Macros", "Path1", "\\macrodir\\Checked\\ と書いてください"},
        {"slash-after-token", S + "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\nPath1=\\macrodir/Checked/\r\n",
         Level::error, "Install Macros", "Path1", "\\macrodir\\Checked\\ と書いてください"},
        {"device-con", S + "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\nPath1=\\macrodir\\Checked\\CON.mac\r\n",
         Level::error, "Install Macros", "Path1", "CON は Windows の装置名"},
        {"device-com1", S + "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\nPath1=\\macrodir\\Checked\\COM1.mac\r\n",
         Level::error, "Install Macros", "Path1", "COM1 は Windows の装置名"},
        {"device-aux", S + kMacros + "[Install Files]\r\nFileName1=b.txt\r\nPath1=\\macrodir\\Checked\\aux.txt\r\n",
         Level::error, "Install Files", "Path1", "装置名"},
        {"device-nul-dots", S + kMacros + "[Install Files]\r\nFileName1=b.txt\r\nPath1=\\macrodir\\Checked\\nul .txt.\r\n",
         Level::error, "Install Files", "Path1", "装置名"},
        {"two-macros-one-target", S + kMacros + "FileName2=a.mac\r\nMacroTitle2=B\r\n",
         Level::warning, "Install Macros", "FileName2", "[Install Macros] FileName1 と同じ"},
        {"macro-and-file-one-target", S + kMacros + "[Install Files]\r\nFileName1=a.mac\r\n",
         Level::warning, "Install Files", "FileName1", "[Install Macros] FileName1 と同じ"},

        // Values as SETUP.EXE reads them.
        {"version-decimal", head("SetupVersion=30\r\nSetupName=P\r\nInternalName=KitaYuki.X\r\nMacroVersion=1.10\r\n") + kMacros + kGroup,
         Level::warning, "Zentrope Macro Setup", "MacroVersion", "1 と読みます"},
        {"version-full-width", head("SetupVersion=30\r\nSetupName=P\r\nInternalName=KitaYuki.X\r\nMacroVersion=１\r\n") + kMacros + kGroup,
         Level::error, "Zentrope Macro Setup", "MacroVersion", "全角の数字"},
        {"version-beyond", head("SetupVersion=30\r\nSetupName=P\r\nInternalName=KitaYuki.X\r\nMacroVersion=4294967296\r\n") + kMacros + kGroup,
         Level::error, "Zentrope Macro Setup", "MacroVersion", "4294967295 を超える"},
        {"option-yes", S + kMacros + "[Install Files]\r\nFileName1=b.txt\r\nUnInstallOption1=yes\r\n",
         Level::warning, "Install Files", "UnInstallOption1", "0 と読み、ｱﾝｲﾝｽﾄｰﾙでこのﾌｧｲﾙを削除します"},
        {"option-true", S + "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=A\r\nUnInstallOption1=true\r\n",
         Level::warning, "Install Macros", "UnInstallOption1", "0 と読み"},
        {"example-name", head("SetupVersion=30\r\nSetupName=P\r\nInternalName=SampleMacros\r\nMacroVersion=1\r\n") + kMacros + kGroup,
         Level::note, "Zentrope Macro Setup", "InternalName", "例の名前です"},

        {"utf-16", utf16(S + kMacros + kOwnFolder), Level::error, "", "UTF-16", "ｼﾌﾄJIS (ｺｰﾄﾞﾍﾟｰｼﾞ 932) で保存し直してください", true, 1},
        {"utf-16-big-endian", "\xFE\xFF" + utf16(S + kMacros + kOwnFolder).substr(2), Level::error, "", "UTF-16",
         "SETUP.EXE は「このﾌｧｲﾙは UTF-16 (Unicode) で保存されているため", true, 1},
        // InternalName names one key of the record and one of the list entry.
        {"internal-name-backslash", head("SetupVersion=30\r\nSetupName=P\r\nInternalName=KitaYuki\\Sub\r\nMacroVersion=1\r\n") + kMacros + kGroup,
         Level::error, "Zentrope Macro Setup", "InternalName", "InternalName に \\ があるか"},
        {"internal-name-long", head("SetupVersion=30\r\nSetupName=P\r\nInternalName=KitaYuki." + std::string(233, 'x') +
                                    "\r\nMacroVersion=1\r\n") + kMacros + kGroup,
         Level::error, "Zentrope Macro Setup", "InternalName", "半角241文字 (全角120文字) より長い"},
        // Messages that lead to the fix.
        {"full-width-digit-key", S + kMacros + "FileName２=b.txt\r\nMacroTitle2=B\r\n",
         Level::warning, "Install Macros", "FileName２", "FileName2 ではありませんか？ 名前に全角の数字"},
        {"full-width-blank-key", S + "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1　=A\r\n",
         Level::warning, "Install Macros", "MacroTitle1　", "MacroTitle1 ではありませんか？ 名前に全角の空白"},
        {"absolute-file-name", S + kMacros + "[Install Files]\r\nFileName1=C:\\Tools\\b.txt\r\n",
         Level::error, "Install Files", "FileName1", "FileName はﾊﾟｯｹｰｼﾞのﾌｫﾙﾀﾞからの相対ﾊﾟｽです"},
        {"full-width-brackets", kHead + kMacros + "［Group］\r\nInstallToMainGroup=yes\r\n",
         Level::warning, "Install Macros", "［Group］", "全角の ［ ］", true, 10},
        // A carriage return inside a line of a file with LF line ends.
        {"carriage-return-in-line", "[Zentrope Macro Setup]\nSetupVersion=30\nSetupName=P\nInternalName=KitaYuki.X\nMacroVersion=1\n"
                                    "UnInstallInfoPath=\\macrodir\\Checked\\\n[Install Macros]\nFileName1=a.mac\nMacroTitle1=A\n"
                                    "FileName2 b\r.mac\n[Group]\nInstallToMainGroup=yes\n",
         Level::warning, "Install Macros", "FileName2 b<CR>.mac", "= がない行です", true, 10},
    };
}

// Each finding also names the line of its key, or of its section when the
// key is not in the file; a finding about the file as a whole has none.
TEST(ZmsCheck, EachFaultyPackageGivesExactlyItsFinding) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // A value the checker's exit codes do not use here, so a code that was never set cannot
        // pass for a right one.
        int code = -1;
        auto seen = check(write_package(c.name, c.zms, c.with_program), &code);
        if (seen.size() != 1u) {  // every case is told, not only the first that fails
            ADD_FAILURE() << seen.size() << " findings: " << described(seen);
            // Also keeps the accesses to seen[0] below away from an empty list.
            continue;
        }
        EXPECT_EQ(int(seen[0].level), int(c.level));
        // Section and key are compared exactly, with the capitals and the misspelling of the file.
        // Only the search for the line further down ignores case.
        EXPECT_EQ(seen[0].section, c.section);
        EXPECT_EQ(seen[0].key, c.key);
        EXPECT_NE(seen[0].message.find(c.phrase), std::string::npos) << seen[0].message;
        EXPECT_EQ(code, c.level == Level::error ? 2 : 1);

        // The expected line is worked out from the case's own text, without the section
        // write_package may have added. That section stands at the end, so the line numbers agree
        // with the file on disk.
        std::string text = lower(c.zms);
        std::string section_line = "[" + lower(c.section) + "]";
        if (c.line) {
            EXPECT_EQ(seen[0].line, c.line);
        } else if (c.section[0] == '\0' || text.find(section_line) == std::string::npos) {
            // Nothing in the file can be pointed at. The no-group-name case comes here, as its
            // text has no [Group] at all, and so does no-program, whose section is empty.
            EXPECT_EQ(seen[0].line, 0u);
        } else if (text.find("\n" + lower(c.key) + "=") != std::string::npos) {
            // A search backwards from position 0 can only match at the start, so this asks whether
            // the named line begins with the key and its equals sign. The line feed in the
            // condition above likewise keeps a key from matching inside a longer name.
            EXPECT_EQ(lower(line_of(c.zms, seen[0].line)).rfind(lower(c.key) + "=", 0), 0u)
                << "line " << seen[0].line;
        } else {
            // Reached when the key is not in the file, as with MacroTitle1 in no-title, or when
            // the finding is about the section and its key is empty. The whole line must be the
            // heading.
            EXPECT_EQ(lower(line_of(c.zms, seen[0].line)), section_line) << "line " << seen[0].line;
        }
    }
}

// The uninstall info folder is judged by one rule wherever it lies: it must
// be a folder a machine has or one [Make Directory] really makes.
TEST(ZmsCheck, UninstallInfoFolderThatNothingMakesIsAnError) {
    // An empty info leaves the key out, and folders is the body of [Make Directory]. Two of the
    // error rows do list the folder: info-parent-unlisted names A\Pack without A, and one entry
    // does not make two levels; info-after-gap numbers its entries 1 and 3, and the folder after
    // the missing 2 is not made.
    struct Row { const char* name; const char* info; const char* folders; bool error; } rows[] = {
        {"info-default", "", "", false},
        {"info-made", "\\macrodir\\A\\Pack\\", "1=\\macrodir\\A\r\n2=\\macrodir\\A\\Pack\r\n", false},
        {"info-outside", "\\zentropedir\\Pack\\", "", true},
        {"info-outside-made", "\\zentropedir\\Pack\\", "1=\\zentropedir\\Pack\r\n", false},
        {"info-parent-unlisted", "\\macrodir\\A\\Pack\\", "1=\\macrodir\\A\\Pack\r\n", true},
        {"info-after-gap", "\\macrodir\\Pack\\", "1=\\macrodir\\A\r\n3=\\macrodir\\Pack\r\n", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string info = r.info[0] ? std::string("UnInstallInfoPath=") + r.info + "\r\n" : "";
        // The heading is always written, even with nothing below it. That keeps write_package from
        // adding its own section, so each row alone decides which folders are made.
        auto seen = check(write_package(r.name, kHeadBare + info + kMacros + kGroup + "[Make Directory]\r\n" + r.folders));
        int errors = 0;
        // Only errors at this key count. Other findings are allowed, such as the warning for a
        // package that gives no UnInstallInfoPath, which the info-default row causes.
        for (const auto& s : seen)
            if (s.key == "UnInstallInfoPath" && s.level == Level::error) ++errors;
        EXPECT_EQ(errors, r.error ? 1 : 0) << described(seen);
    }
}

// The system counts a path's characters, not its bytes, and the wrong length
// of a source path is not reported as a missing file.
TEST(ZmsCheck, PathsAreMeasuredInCharactersAgainstTheSystemLimit) {
    std::string long_name = std::string(250, 's') + ".txt";
    auto seen = check(write_package("source-max-path", S + kMacros + "[Install Files]\r\nFileName1=" + long_name +
                                                           "\r\nPath1=\\zentropedir\\b.txt\r\n"));
    bool limit = false;
    for (const auto& s : seen) {
        // The first half of the rule: no finding may say that something is missing. The flag below
        // holds the second half, that the length is reported at FileName1.
        EXPECT_EQ(s.message.find("がありません"), std::string::npos) << s.message;
        limit = limit || (s.key == "FileName1" && s.message.find("259 文字を超えます") != std::string::npos);
    }
    EXPECT_TRUE(limit) << described(seen);

    // The target has 25 + 1 + 120 + 1 + 5 = 152 characters but 272 bytes, and the folder 146
    // characters but 266 bytes, so counting bytes would pass both limits, 259 and 247. The second
    // byte of this character in code page 932 is 0x5C, the code of the backslash, so a search for
    // separators byte by byte would also go wrong here.
    std::string wide;
    for (int i = 0; i < 120; ++i) wide += "表";  // 240 bytes, 120 characters
    seen = check(write_package("wide-path", S + kMacros + "[Install Files]\r\nFileName1=b.txt\r\nPath1=\\zentropedir\\" +
                                                wide + "\\\r\n[Make Directory]\r\n1=\\macrodir\\Checked\r\n2=\\zentropedir\\" + wide + "\r\n"));
    EXPECT_TRUE(seen.empty()) << described(seen);
}

// Findings come in the order of their lines, whatever order they are found in.
TEST(ZmsCheck, FindingsComeInLineOrder) {
    // The head comes last and the program is left out, so a checker that reported in the order of
    // its own checks would give another sequence.
    auto seen = check(write_package("order", "[Group]\r\nInstallToMainGroup=y\r\nGroupName=G\r\n"
                                             "[Install Macros]\r\nFileName1=a.mac\r\nFileName3=a.mac\r\n"
                                             "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nMacroVersion=1\r\n",
                                    false));
    std::string order;
    for (const auto& s : seen) order += std::to_string(s.line) + " " + s.key + "; ";
    EXPECT_EQ(order, "0 SETUP.EXE; 2 InstallToMainGroup; 4 MacroTitle1; 6 FileName3; 7 InternalName; 7 SetupName; 7 UnInstallInfoPath; ");
}

// A file SETUP.EXE would not take, or cannot be read, gives one error alone.
TEST(ZmsCheck, FileThatCannotBeAPackageFileGivesOneError) {
    std::string folder = folder_for("unusable");
    // The content is that of a usable package, so the extension is the only reason to refuse the
    // file. The same holds for LOCKED.ZMS, whose only trouble is the open handle.
    write(folder + "\\SETUP.TXT", kHead + kMacros + kGroup);
    write(folder + "\\SETUP.EXE", "MZ");
    write(folder + "\\LOCKED.ZMS", kHead + kMacros + kGroup);
    write(folder + "\\LOCKED.EXE", "MZ");
    // A share mode of 0 makes other attempts to open the file fail while this handle is open. The
    // handle must therefore stay open until the loop has run, and the assertion below makes sure
    // that there is one.
    HANDLE lock = CreateFileA((folder + "\\LOCKED.ZMS").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    struct Row { std::string path; const char* phrase; } rows[] = {
        {folder + "\\SETUP.TXT", ".zms で終わらない"},
        {folder, "ﾌｫﾙﾀﾞです"},
        {folder + "\\GONE.ZMS", "見つかりません"},
        {folder + "\\LOCKED.ZMS", "読めません"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        int code = -1;
        auto seen = check(r.path, &code);
        // Stops the test here instead of going on, because the lines below read seen[0].
        ASSERT_EQ(seen.size(), 1u) << described(seen);
        EXPECT_EQ(int(seen[0].level), int(Level::error));
        EXPECT_EQ(seen[0].line, 0u);
        EXPECT_EQ(seen[0].section, "");
        EXPECT_NE(seen[0].message.find(r.phrase), std::string::npos) << seen[0].message;
        EXPECT_EQ(code, 2);
    }
    // Released only after the last row; while the handle is open, a later run could not write
    // LOCKED.ZMS anew.
    CloseHandle(lock);
}

// The line a finding names is the line the profile functions take the value
// from: each value below names its own line, and the real profile read must
// return the value of the line that line_of_key gives.
TEST(ZmsCheck, LinesAreWhereTheProfileFunctionsFindTheKey) {
    // Each value is the letter L and the number of its own line, so a line put in here means
    // renumbering the values below it and the rows. The traps are double-byte characters with a
    // second byte that looks like a bracket or a letter, blanks around names, a repeated section
    // and a repeated key.
    const std::string tricky =
        "; a comment that names [Alpha]\r\n"  // 1
        "[Alpha]\r\n"                         // 2
        "key=L3\r\n"
        "KEY=L4\r\n"
        "  spaced \t=L5\r\n"
        "[beta]\r\n"                          // 6
        "key=L7\r\n"
        "[ALPHA]\r\n"                         // 8: a repeated section is never read
        "other=L9\r\n"
        ";hidden=L10\r\n"
        "  [Gamma]  ; a note\r\n"             // 11
        "key=L12\r\n"
        "　wide　=L13\r\n"                    // full-width blanks belong to the name
        "[Zeta]\r\n"                          // 14
        "[ゾ\r\n"                             // no closing bracket: the second byte of ゾ is 0x5D
        "zkey=L16\r\n"
        "[ Delta ]\r\n"                       // 17: blanks inside the brackets do not count
        "key=L18\r\n"
        "[ア]\r\n"                            // 19: 0x83 0x41, whose second byte is an "A"
        "key=L20\r\n"
        "[ヂ]\r\n"                            // 21: 0x83 0x61, the same bytes in lower case
        "key=L22\r\n";
    const std::string bare = "[S]\nk=L2\n\n[T]\nk=L5\nk=L6";
    struct Row { const std::string* file; const char* section; const char* key; unsigned line; bool found; } rows[] = {
        {&tricky, "Alpha", "key", 3, true},
        {&tricky, "alpha", "Key", 3, true},
        {&tricky, " Alpha ", " spaced ", 5, true},
        {&tricky, "Beta", "KEY", 7, true},
        {&tricky, "Alpha", "other", 2, false},
        {&tricky, "Alpha", "hidden", 2, false},
        {&tricky, "Gamma", "key", 12, true},
        {&tricky, "Gamma", "wide", 11, false},
        {&tricky, "Gamma", "　wide　", 13, true},
        {&tricky, "Zeta", "zkey", 16, true},
        {&tricky, "Delta", "key", 18, true},
        {&tricky, "Omega", "key", 0, false},
        {&tricky, "ヂ", "key", 22, true},
        {&bare, "T", "k", 5, true},
        {&bare, "S", "x", 1, false},
    };
    std::string folder = folder_for("lines");
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.section) + " / " + r.key);
        std::string path = folder + "\\LINES.ZMS";
        // Written again for each row, as the rows use two texts under one path. The flush on the
        // next line has to follow the write, or the profile functions could answer from the text
        // of the row before.
        write(path, *r.file);
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str());  // no cached copy
        char value[64];
        // The real function is the reference. The default "none" is a value that no line of either
        // text holds, so a missing key cannot be taken for a found one.
        GetPrivateProfileStringA(r.section, r.key, "none", value, sizeof value, path.c_str());
        EXPECT_EQ(std::string(value), r.found ? "L" + std::to_string(r.line) : "none");
        setup::PackageLines lines;
        char text[4096];
        ASSERT_TRUE(lines.read(setup::Package(path.c_str()), text));
        // Compared with the same number that the value read above was built from, so the line
        // finder and the profile functions have to agree on each row.
        EXPECT_EQ(lines.line_of_key(r.section, r.key), r.line);
    }
    std::string path = folder + "\\LINES.ZMS";
    write(path, tricky);
    setup::PackageLines lines;
    char text[4096];
    ASSERT_TRUE(lines.read(setup::Package(path.c_str()), text));
    EXPECT_EQ(lines.line_of_key("Gamma", ""), 11u);
}

// The program itself: lines on standard output, the summary, the exit code,
// SETUP.ZMS of the current folder when no parameter is given, and a path in
// double quotes as Explorer and editors pass one with blanks.
TEST(ZmsCheck, ProgramPrintsFindingsAndSummary) {
    char exe[MAX_PATH];
    // The path of the program comes from the environment of the test run; when the variable is not
    // set the call returns 0 and the test is skipped, not failed.
    if (!GetEnvironmentVariableA("ZMSCHECK_EXE_PATH", exe, MAX_PATH)) GTEST_SKIP();
    const std::string zms = S + kMacros + "[Install Files]\r\nFileName1=b.txt\r\nFileName3=b.txt\r\n";
    std::string path = write_package("program", zms);
    std::string folder = path.substr(0, path.rfind('\\'));
    std::string blank = write_package("with blank", zms);
    // The quotes allow blanks in the program's own path. The blank at the end separates the
    // parameter, and with nothing appended this is the call without a parameter.
    const std::string program = "\"" + std::string(exe) + "\" ";
    // must_show may stand anywhere in the output, while last must be its very end. The run with no
    // parameter relies on being started in the folder of the "program" package. One quoted path is
    // followed by a blank, which must not become part of the file name.
    struct Run { std::string command; int code; std::string must_show, last; } runs[] = {
        {program + path, 1,
         path + "(14): 警告: [Install Files] FileName3: この前に FileName のない番号があり",
         path + ": ｴﾗｰ 0 件、警告 1 件、注意 0 件\r\n"},
        {program, 1, "(14): 警告: ", "ｴﾗｰ 0 件、警告 1 件、注意 0 件\r\n"},
        {program + "\"" + blank + "\"", 1, blank + "(14): 警告: ", blank + ": ｴﾗｰ 0 件、警告 1 件、注意 0 件\r\n"},
        {program + "\"" + blank + "\" ", 1, blank + "(14): 警告: ", blank + ": ｴﾗｰ 0 件、警告 1 件、注意 0 件\r\n"},
        {program + folder + "\\GONE.ZMS", 2,
         folder + "\\GONE.ZMS: ｴﾗｰ: ﾌｧｲﾙが見つかりません。\r\n", "ｴﾗｰ 1 件、警告 0 件、注意 0 件\r\n"},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.command);
        ConsoleRun run = run_console(r.command, folder);
        ASSERT_TRUE(run.started) << r.command;
        EXPECT_EQ(int(run.exit_code), r.code) << run.output;
        EXPECT_NE(run.output.find(r.must_show), std::string::npos) << run.output;
        // Must stop the test when it fails: the sizes are unsigned, so with shorter output the
        // subtraction below would wrap and substr would throw.
        ASSERT_GE(run.output.size(), r.last.size());
        EXPECT_EQ(run.output.substr(run.output.size() - r.last.size()), r.last) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 2) << run.output;  // one finding, the summary
    }
}

// Asked for help, or started where there is nothing to check, it says how it
// is used instead of reporting a missing file.
TEST(ZmsCheck, ProgramPrintsItsUsage) {
    char exe[MAX_PATH];
    if (!GetEnvironmentVariableA("ZMSCHECK_EXE_PATH", exe, MAX_PATH)) GTEST_SKIP();
    std::string empty = folder_for("no-package");
    // The folder remains between runs, so a SETUP.ZMS in it is removed. The empty parameter tests
    // the case with nothing to check and would otherwise check that file.
    DeleteFileA((empty + "\\SETUP.ZMS").c_str());
    for (const char* parameter : {"/?", "-h", ""}) {
        SCOPED_TRACE(parameter);
        ConsoleRun run = run_console("\"" + std::string(exe) + "\" " + parameter, empty);
        ASSERT_TRUE(run.started);
        // The same code as for a package with errors, so a script that calls the program does not
        // take the usage text for a passed check.
        EXPECT_EQ(int(run.exit_code), 2) << run.output;
        // The usage must be the first thing printed; a match further on in the output is not
        // enough.
        EXPECT_EQ(run.output.rfind("ZMSCHECK.EXE: ﾏｸﾛﾊﾟｯｹｰｼﾞの", 0), 0u) << run.output;
        EXPECT_NE(run.output.find("使い方: ZMSCHECK.EXE [SETUP.ZMS のﾊﾟｽ]"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("終了ｺｰﾄﾞ: 0 問題なし、1 警告か注意だけ、2 ｴﾗｰあり"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("見つかりません"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("ZMSCHECK.EXE /plan /from:前の版の SETUP.ZMS"), std::string::npos) << run.output;
    }
    // An update plan from a version that is not there says so, and plans nothing.
    std::string package = write_package("update-from-nothing", kHead + kMacros + kGroup);
    // Only the old version is absent. The new package is complete, so the message must come from
    // the path behind /from: and not from the package.
    ConsoleRun run = run_console("\"" + std::string(exe) + "\" /plan /from:C:\\zmscheck\\none\\SETUP.ZMS \"" +
                                 package + "\"", empty);
    EXPECT_EQ(int(run.exit_code), 2) << run.output;
    EXPECT_NE(run.output.find("C:\\zmscheck\\none\\SETUP.ZMS: 前の版のﾊﾟｯｹｰｼﾞ記述ﾌｧｲﾙ (.ZMS) がありません。"),
              std::string::npos)
        << run.output;
    // The word for an update may appear nowhere, which shows that no part of a plan was printed
    // before the program gave up.
    EXPECT_EQ(run.output.find("更新"), std::string::npos) << run.output;
}

// The callback for write_update_plan, with a std::string as context. The added line break keeps
// neighbouring lines apart, so a phrase cannot match across the end of one and the start of the
// next.
void collect_line(const char* line, void* context) {
    *static_cast<std::string*>(context) += std::string(line) + "\n";
}

// Changes the first occurrence only and returns the text unchanged when there is none. A pattern
// that no longer fits kHead therefore gives no sign of its own; the case then simply tests the
// unchanged head.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Two package files that SETUP.EXE would not take for an update of one by
// the other: the plan says what happens instead, and plans no copy.
TEST(ZmsCheck, AnUpdatePlanSaysWhenTheRunIsNoUpdate) {
    // The installed package has version 2, so that there is room on both sides: kHead itself, with
    // version 1, is the older one, and version 3 is the newer.
    const std::string version_2 = replaced(kHead, "MacroVersion=1", "MacroVersion=2");
    const std::string old_zms = write_package("update-old", version_2 + kMacros + kGroup);
    // Used by other-name and other-folder. With a version that would count as an update, the
    // changed name or folder is the only thing left to prevent one.
    const std::string version_3 = replaced(kHead, "MacroVersion=1", "MacroVersion=3");
    // Hides the Case of the enclosing namespace inside this test. The head is the only part that
    // differs between the packages; macros and group are added in the loop.
    struct Case {
        const char* name;
        std::string head;
        const char* said;
    } cases[] = {
        {"same-version", version_2, "更新ではなくｱﾝｲﾝｽﾄｰﾙになります"},
        {"older", kHead, "SETUP.EXE は更新を断ります"},
        {"no-version", replaced(kHead, "MacroVersion=1", "MacroVersion=x"), "0 か数でない"},
        {"other-name", replaced(version_3, "KitaYuki.Checked", "KitaYuki.Other"), "別のﾊﾟｯｹｰｼﾞとして初めてｲﾝｽﾄｰﾙされます"},
        {"other-folder", replaced(version_3, "\\macrodir\\Checked\\", "\\macrodir\\Moved\\"),
         "前の版の SETUP.ZMS のｺﾋﾟｰが見つからず"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string package = write_package(std::string("update-") + c.name, c.head + kMacros + kGroup);
        std::string said;
        // The two folders are the ones the checker's own messages assume. The result is still
        // written for each case, since a plan that explains why there is no update counts as
        // written; only the text tells the difference.
        EXPECT_EQ(zmscheck::write_update_plan(old_zms.c_str(), package.c_str(),
                                              {"C:\\Program Files\\Zentrope", "C:\\Program Files\\Zentrope\\MACRO", false},
                                              collect_line, &said),
                  zmscheck::UpdatePlan::written);
        EXPECT_NE(said.find("更新になりません: "), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        // The marker of a copy line, with its colon and blank. Its absence shows that the plan
        // ends with the explanation and lists no files.
        EXPECT_EQ(said.find("ｺﾋﾟｰ: "), std::string::npos) << said;
    }
}

}  // namespace
