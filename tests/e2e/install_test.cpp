// The install and the update as a user meets them: the copies under the
// progress window with the overwrite confirmation, the menu entries and the
// group name, the record, the counter, the completion notice and the launch,
// and every way the run can end early. Each scenario compares what changed
// in the registry and on disk with exactly what the run must leave.
#include "resources/resource_ids.h"
#include "tests/e2e/scenario.h"
#include "tests/common/wait_until.h"
#include "tests/common/write_lock.h"

#include <sddl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

namespace e2e {
namespace {

const std::string kName = "ﾃｽﾄ ﾏｸﾛ";
const std::string kCancelled = "ｾｯﾄｱｯﾌﾟを中止します。";
// Cancelled at an overwrite question: what stays, and how to go on.
const std::string kCopyingCancelled =
    "ｾｯﾄｱｯﾌﾟを中止します。\n\nここまでにｺﾋﾟｰしたﾌｧｲﾙは残っています。ﾒﾆｭｰは変更していません。\n"
    "もう一度ｾｯﾄｱｯﾌﾟすると、ｾｯﾄｱｯﾌﾟが完了します。";
const std::string kCopyFailed =
    "\n\nﾌｧｲﾙのｺﾋﾟｰに失敗しました。ﾌｧｲﾙが正しく存在しているか確認してください。\nｾｯﾄｱｯﾌﾟを中断します。";
const std::string kMacroFolderNotMade =
    "Zentrope\\Macro ﾌｫﾙﾀﾞが作成できませんでした。\n\nｾｯﾄｱｯﾌﾟを中止します。";
const std::string kEnvRefused =
    "ﾚｼﾞｽﾄﾘの Zentrope\\Env ｷｰへの書き込みが拒否されました。\n\nｾｯﾄｱｯﾌﾟを中止します。";
const std::string kUninstallCopyFailed =
    "\n\nｱﾝｲﾝｽﾄｰﾙ用のﾌｧｲﾙが作成できませんでした。このままではｱﾝｲﾝｽﾄｰﾙできません。\n"
    "ﾃﾞｨｽｸの空きなどを確認してから、もう一度ｾｯﾄｱｯﾌﾟしてください。\n\nｾｯﾄｱｯﾌﾟを中断します。";
const std::string kPackageUnreadable =
    "*.ZMS ﾌｧｲﾙが読めなくなりました。\nﾒﾃﾞｨｱやﾈｯﾄﾜｰｸが外れていないか確認して、もう一度ｾｯﾄｱｯﾌﾟしてください。\n\nｾｯﾄｱｯﾌﾟを中止します。";
const std::string kRecordNotMade =
    "Zentropeﾏｸﾛ情報のﾚｼﾞｽﾄﾘｵｰﾌﾟﾝに失敗しました。\nWindows NT の場合はアクセス権を確認してください。\n\nｾｯﾄｱｯﾌﾟを中止します。";
const std::string kMenuKeyFailed =
    "Zentropeﾏｸﾛ情報のﾚｼﾞｽﾄﾘｵｰﾌﾟﾝに失敗しました。\n\nｾｯﾄｱｯﾌﾟを中止します。";

// A non-empty message is set off from the standard text by a blank line. An empty one adds nothing
// at all, so a package with no Message and one with an empty Message give the same expected text.
std::string completion(const std::string& message = "") {
    std::string text = kName +
                       "\n\nがZentropeｴﾃﾞｨﾀの『ﾏｸﾛ(M)』ﾒﾆｭｰの中に追加されました。ｾｯﾄｱｯﾌﾟが完了しました。\n\n"
                       "ｾｯﾄｱｯﾌﾟ元のﾌｫﾙﾀﾞにあるﾌｧｲﾙは、不必要ならば削除してかまいません。";
    return message.empty() ? text : text + "\n\n" + message;
}

// A package description file: its identity, the given [Install Macros]
// keys, and further sections.
std::string zms(const std::string& macros, const std::string& more = "",
                const std::string& version = "3", const std::string& setup_keys = "") {
    // The order of the parts decides which section each key falls into. setup_keys lands in the
    // first section because it comes before the [Install Macros] line, and macros must hold plain
    // keys ending in a line break. more follows directly, so it has to open with a section header
    // of its own or its keys would count as macro entries.
    return "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=" + kName +
           "\r\nInternalName=TestPack\r\nMacroVersion=" + version + "\r\n" + setup_keys +
           "[Install Macros]\r\n" + macros + more;
}
const std::string kOneMacro = "FileName1=a.mac\r\nMacroTitle1=ﾏｸﾛA\r\n";
// This is built from kOneMacro during static initialisation, which works because kOneMacro is
// defined earlier in the same source file; keep them in this order.
const std::string kTwoMacros = kOneMacro + "FileName2=b.mac\r\nMacroTitle2=ﾏｸﾛB\r\n";
const std::string kMainMenu = "[Group]\r\nInstallToMainGroup=yes\r\n";

// ---------------------------------------------------------------------------
// What a run changed, as readable text per registry value and per file.
// ---------------------------------------------------------------------------

using Diff = std::map<std::string, std::string>;

// Turns raw bytes into text that can be compared and read in a failure message. Control bytes
// become escapes, so a line break shows as \x0D\x0A and a zero byte as \0. The conversion to UTF-8
// is left to the very end, since a character of two bytes would be torn apart if it were converted
// byte by byte.
std::string printable(const std::string& bytes) {
    std::string out;
    // The loop variable is unsigned on purpose: as a signed char, the bytes from 0x80 up would be
    // negative, pass the test for < 0x20 and be escaped as control characters.
    for (unsigned char c : bytes) {
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            // For a zero byte the format holds no conversion and the extra argument is ignored.
            // The longest result, such as \x1F, takes four characters and the terminator, well
            // within the eight bytes.
            std::snprintf(escaped, sizeof escaped, c == 0 ? "\\0" : "\\x%02X", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return to_utf8(out);
}

// Puts the type of a value in front of its data, so that a value rewritten with the same bytes
// under another type still counts as a change.
std::string shown(const RegValue& v) {
    // A key itself stands in the snapshot as an entry with this marker as data and type 0; it is
    // shown as "key", the word new_record() expects.
    if (v.data == "<key>" && v.type == 0) return "key";
    // The size is checked before four bytes are copied out. A REG_DWORD of any other length falls
    // through and shows as "other " with its raw bytes. The bytes 1F 00 00 00 give "dword 31".
    if (v.type == REG_DWORD && v.data.size() == 4) {
        std::uint32_t n;
        std::memcpy(&n, v.data.data(), 4);
        return "dword " + std::to_string(n);
    }
    const char* type = v.type == REG_SZ ? "sz " : v.type == REG_BINARY ? "binary " : "other ";
    return type + printable(v.data);
}

// The result holds new and altered entries with their state after the run, and vanished ones as
// "<removed>". Entries that are equal on both sides are left out, so an empty Diff means that
// nothing changed.
Diff reg_diff(const RegSnapshot& before, const RegSnapshot& after) {
    Diff d;
    for (const auto& [k, v] : after) {
        auto it = before.find(k);
        if (it == before.end() || !(it->second == v)) d[k] = shown(v);
    }
    // The first loop walks the later snapshot and so cannot see what has gone; this second pass
    // over the earlier one finds it.
    for (const auto& [k, v] : before)
        if (!after.count(k)) d[k] = "<removed>";
    return d;
}

// The line of `key` taken out of `content`, without its line end; "" when
// there is none.
std::string take_line(std::string& content, const std::string& key) {
    std::size_t at = content.find(key + "=");
    if (at == std::string::npos || (at != 0 && content[at - 1] != '\n')) return "";
    std::size_t end = content.find('\n', at);
    end = end == std::string::npos ? content.size() : end + 1;
    std::string line = content.substr(at, end - at);
    content.erase(at, end - at);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// A package file copy: the counter and the users it counts (this user's
// SID shown as <this user>) apart from the rest of the text, so that where
// the profile functions put the lines does not matter.
std::string file_shown(const std::string& text) {
    std::string content = text;
    std::string counter = take_line(content, "InstalledUsers");
    if (!counter.empty()) {
        std::string counted = take_line(content, "CountedUsers");
        if (!counted.empty()) {
            std::string sid = own_sid();
            std::size_t at = counted.find(sid);
            if (!sid.empty() && at != std::string::npos) counted.replace(at, sid.size(), "<this user>");
            counter += " " + counted;
        }
        return "[" + counter + "] " + printable(content);
    }
    if (content.size() > 200) return "<" + std::to_string(content.size()) + " bytes " +
                                      std::to_string(std::hash<std::string>{}(content)) + ">";
    return printable(content);
}
// Counted by this user's install (named), or by a count that named nobody.
std::string copy_with_users(const std::string& text, int users, bool named = true) {
    return "[InstalledUsers=" + std::to_string(users) +
           (named && users > 0 ? " CountedUsers=<this user>" : "") + "] " + printable(text);
}
// The text with keys the install adds at the end of its first section.
std::string with_setup_keys(std::string text, const std::string& keys) {
    return text.insert(text.find("\r\n[", 1) + 2, keys);
}

// A missing key or file gives -1, which keeps "no counter" apart from a counter of 0. The path has
// to be a full one, because the profile functions look for a bare file name in the Windows folder.
int read_installed_users_of(const std::string& path) {
    return int(GetPrivateProfileIntA("Zentrope Macro Setup", "InstalledUsers", -1, path.c_str()));
}
using Entries = std::map<int, std::pair<std::string, std::string>>;

// The scenarios share one order: editor() and package() arrange the start, world() records it, the
// program runs, and files_changed() and registry_changed() are compared with the complete expected
// result. Whatever is arranged after world() would show up as a change made by the run.
class Install : public Scenario {
protected:
    void SetUp() override {
        // The base class goes first because the lines below build on the folder it provides in
        // editor_.
        Scenario::SetUp();
        macro_ = editor_ + "\\MACRO";
        // The program file is kept in its shown form, since it is compared with entries of
        // files_changed() and not with raw bytes.
        exe_ = file_shown(read_file(rig_paths().setup_exe));
    }

    // The editor with its macro folder recorded; menu values only when given.
    void editor(const std::string& list = "", const std::string& groups = "",
                DWORD type = REG_BINARY) {
        // The folder is taken from macro_ at the time of this call, so a scenario that wants
        // another macro folder must set macro_ beforehand.
        install_editor_with_macro_folder(macro_);
        // An empty argument leaves the value out altogether instead of writing an empty one; that
        // is how a scenario asks for an editor without a stored menu. A type other than REG_BINARY
        // serves as a tracer: if the program writes the value back, its type changes and the diff
        // shows it.
        if (!list.empty()) set_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", type, list);
        if (!groups.empty()) set_value(HKEY_CURRENT_USER, kAssignKey, "MacroGroup", type, groups);
    }

    // pkg\ with SETUP.EXE, the description and the named files (name, content).
    std::string package(const std::string& text,
                        const std::vector<std::pair<std::string, std::string>>& files = {
                            {"a.mac", "macro a"}, {"b.mac", "macro b"}}) {
        // The default files include b.mac even for packages that list a.mac alone. It is then not
        // copied, and the exact comparison of the macro folder proves that as well.
        std::string folder = write_package("pkg", text);
        for (const auto& [name, content] : files) write_file(folder + "\\" + name, content);
        return folder;
    }

    // Compares contents by path relative to root_, such as "Zen\\MACRO\\a.mac". Because it works
    // on the shown form, a file rewritten with the same content, or a counter line that merely
    // moved, is no change.
    Diff files_changed(const World& before) const {
        // Both sides go through the same conversion, so that one file state gives one text, and
        // the prefix of root_ with its backslash is cut from each path.
        auto shown_files = [this](const std::map<std::string, std::string>& files) {
            Diff d;
            for (const auto& [path, content] : files)
                d[path.substr(root_.size() + 1)] = file_shown(content);
            return d;
        };
        Diff b = shown_files(before.files), a = shown_files(world().files), d;
        for (const auto& [k, v] : a)
            if (!b.count(k) || b[k] != v) d[k] = v;
        // A file that has been moved appears twice: as "<removed>" under its old path here, and
        // with its content under the new path above.
        for (const auto& [k, v] : b)
            if (!a.count(k)) d[k] = "<removed>";
        return d;
    }
    // The later snapshot is taken at the moment of the call, so a scenario must not write to the
    // registry between the run and this comparison.
    Diff registry_changed(const World& before) const {
        return reg_diff(before.registry, snapshot_registry());
    }

    // The dialogs and boxes of a run, without the progress window itself.
    static std::vector<Shown> dialogs(const RunResult& r) {
        // With the progress window dropped, d[0] is the first question and the size of the list
        // tells how many dialogs the user met. The progress text that stood behind a dialog is
        // still available in that dialog's own fields.
        std::vector<Shown> out;
        for (const Shown& s : r.shown)
            if (s.kind != Kind::progress) out.push_back(s);
        return out;
    }

    std::string macro_, exe_;
};

// These prefixes follow the names in the snapshot: key path, backslash, value name. A name that
// ends in the backslash stands for the key itself.
const std::string kAssign = "HKCU\\Software\\Pelquorin\\Zentrope\\Assign.dat\\";
const std::string kEnv = "HKCU\\Software\\Pelquorin\\Zentrope\\Env\\";
const std::string kRecord = "HKCU\\Software\\Wexly\\ZenMacroSetup\\TestPack\\";

// The three keys of a record created by this run, and its values.
Diff new_record(const Diff& values) {
    // The two parent keys are listed because a clean registry lacks them too, and creating the
    // record creates them. With an empty argument the result is a record that was opened but not
    // filled. A scenario that starts with a record in place must not use this.
    Diff d{{"HKCU\\Software\\Wexly\\", "key"},
           {"HKCU\\Software\\Wexly\\ZenMacroSetup\\", "key"},
           {kRecord, "key"}};
    for (const auto& [name, value] : values) d[kRecord + name] = value;
    return d;
}
// The menu list and the group table are expected as REG_BINARY whatever type they had before the
// run.
std::string binary(const std::string& bytes) { return "binary " + printable(bytes); }
std::string dword(std::uint32_t n) { return "dword " + std::to_string(n); }

// What a complete install of a package with macro a.mac alone, into the
// main menu, leaves in the registry and in the macro folder.
Diff one_macro_registry() {
    // The value named "1" belongs to the package's first macro entry and holds the menu slot given
    // to it, here slot 1 of the main menu.
    Diff d = new_record({{"1", dword(1)}, {"MacroVersion", dword(3)}});
    d[kAssign + "Amacro"] = binary(macro_list_with({{1, {"a.mac", "ﾏｸﾛA"}}}));
    return d;
}
// The counter is 1 because these scenarios start without an earlier copy. A caller whose a.mac is
// not rewritten passes any text for it and erases the entry afterwards.
Diff one_macro_files(const std::string& pkg, const std::string& exe, const std::string& a_mac) {
    return {{"Zen\\MACRO\\a.mac", a_mac},
            {"Zen\\MACRO\\SETUP.EXE", exe},
            {"Zen\\MACRO\\SETUP.ZMS", copy_with_users(read_file(pkg + "\\SETUP.ZMS"), 1)}};
}

// ---------------------------------------------------------------------------
// Complete installs in each install mode
// ---------------------------------------------------------------------------

TEST_F(Install, FreshIntoTheMainMenu) {
    editor();  // no "Amacro", no "MacroGroup": the defaults
    std::string pkg = package(zms(kTwoMacros, kMainMenu + "[Install Files]\r\nFileName1=readme.txt\r\n"),
                              {{"a.mac", "macro a"}, {"b.mac", "macro b"}, {"readme.txt", "read me"}});
    // Recorded after the package and the editor are in place, so neither is taken for a result of
    // the run.
    World before = world();
    // The first click agrees to the setup question and the second closes the completion notice.
    // Replies are used up in order, so one unexpected dialog would shift all that follow; the
    // check of the dialog count catches that.
    RunResult r = run_in(pkg, {click(IDOK), click(IDOK)});
    std::vector<Shown> d = dialogs(r);
    // This has to be an ASSERT and not an EXPECT, because the lines below index into the list and
    // would read past its end if a dialog were missing.
    ASSERT_EQ(d.size(), 2u) << r.transcript();
    EXPECT_EQ(d[0].kind, Kind::setup_question);
    expect_dialog(d[1], Kind::setup_notice, completion());
    EXPECT_EQ(d[1].progress_status, "") << "the progress window closes before the notice";

    // Two entries into an empty main menu take slots 1 and 2 in the order of the package.
    Diff expected = new_record({{"1", dword(1)}, {"2", dword(2)}, {"MacroVersion", dword(3)}});
    expected[kAssign + "Amacro"] = binary(macro_list_with({{1, {"a.mac", "ﾏｸﾛA"}}, {2, {"b.mac", "ﾏｸﾛB"}}}));
    // The whole map is compared, so a value that the run wrote without need fails the test just
    // like one that is missing.
    EXPECT_EQ(registry_changed(before), expected);  // no "MacroGroup" written
    EXPECT_EQ(files_changed(before), (Diff{
        {"Zen\\MACRO\\a.mac", "macro a"},
        {"Zen\\MACRO\\b.mac", "macro b"},
        {"Zen\\MACRO\\readme.txt", "read me"},
        {"Zen\\MACRO\\SETUP.EXE", exe_},
        {"Zen\\MACRO\\SETUP.ZMS", copy_with_users(read_file(pkg + "\\SETUP.ZMS"), 1)},
    }));
}

// Covers the choice of a group together with a second macro that goes to a folder below the macro
// folder.
TEST_F(Install, FreshIntoTheFirstFreeGroup) {
    // Group 1 is named and group 2 holds an entry: group 3 is the first free one.
    std::string list = macro_list_with({{21, {"other.mac", "Other"}}});
    // Group 1 is ruled out by its name although it has no entries, and group 2 by its entry in
    // slot 21 although it has no name. Being free takes both: no name and no entry.
    std::string groups = group_table_with({{1, "G1"}});
    editor(list, groups);
    // Path2 applies to the second entry alone. The folder it names is made through [Make
    // Directory], which must take effect before the files are copied, or b.mac would have nowhere
    // to go.
    std::string pkg = package(zms(kTwoMacros + "Path2=\\macrodir\\sub\\\r\n",
                                  "[Group]\r\nInstallToMainGroup=no\r\nGroupName=ﾃｽﾄ ｸﾞﾙｰﾌﾟ\r\n"
                                  "[Make Directory]\r\n1=sub\r\n"));
    World before = world();
    RunResult r = run_in(pkg, {click(IDOK), click(IDOK)});
    std::vector<Shown> d = dialogs(r);
    ASSERT_EQ(d.size(), 2u) << r.transcript();
    expect_dialog(d[1], Kind::setup_notice, completion());

    // Slot 21 lies in group 2, and group 3 begins ten further on, so the two macros get 31 and 32.
    Diff expected = new_record({{"1", dword(31)}, {"2", dword(32)}, {"MacroVersion", dword(3)}});
    // The menu path is the target as the package writes it, token and all.
    expected[kAssign + "Amacro"] = binary(macro_list_with(
        {{21, {"other.mac", "Other"}}, {31, {"a.mac", "ﾏｸﾛA"}}, {32, {"\\macrodir\\sub\\b.mac", "ﾏｸﾛB"}}}));
    // The table keeps "G1" and gains the package's GroupName at position 3; position 2 stays
    // unnamed.
    expected[kAssign + "MacroGroup"] = binary(group_table_with({{1, "G1"}, {3, "ﾃｽﾄ ｸﾞﾙｰﾌﾟ"}}));
    EXPECT_EQ(registry_changed(before), expected);
    EXPECT_EQ(files_changed(before), (Diff{
        {"Zen\\MACRO\\a.mac", "macro a"},
        {"Zen\\MACRO\\sub", "<folder>"},
        {"Zen\\MACRO\\sub\\b.mac", "macro b"},
        {"Zen\\MACRO\\SETUP.EXE", exe_},
        {"Zen\\MACRO\\SETUP.ZMS", copy_with_users(read_file(pkg + "\\SETUP.ZMS"), 1)},
    }));
}

TEST_F(Install, FilesOnlyWritesTheMenuBackUnchanged) {
    // Stored with another type, so that writing them back shows.
    std::string list = macro_list_with({{1, {"x.mac", "X"}}});
    // All seven groups are named, so none is free, and the package does not ask for the main menu.
    // No place for an entry remains, and the run falls back to copying files.
    std::string groups = group_table_with({{1, "G1"}, {2, "G2"}, {3, "G3"}, {4, "G4"}, {5, "G5"},
                                           {6, "G6"}, {7, "G7"}});
    editor(list, groups, REG_NONE);
    std::string pkg = package(zms(kOneMacro, "[Group]\r\nGroupName=ﾃｽﾄ\r\n"));
    World before = world();
    RunResult r = run_in(pkg, {click(IDOK), click(IDOK)});
    std::vector<Shown> d = dialogs(r);
    ASSERT_EQ(d.size(), 2u) << r.transcript();
    // The user is told before agreeing that the files will be copied and nothing more.
    EXPECT_NE(d[0].text.find("ﾌｧｲﾙのｺﾋﾟｰのみ行います"), std::string::npos) << r.transcript();
    expect_dialog(d[1], Kind::setup_notice, completion());

    Diff expected = new_record({{"MacroVersion", dword(3)}});  // no slot values
    // The bytes are those stored before. The entry appears in the diff because the type went from
    // REG_NONE to REG_BINARY.
    expected[kAssign + "Amacro"] = binary(list);
    expected[kAssign + "MacroGroup"] = binary(groups);
    EXPECT_EQ(registry_changed(before), expected);
    EXPECT_EQ(files_changed(before), (Diff{
        {"Zen\\MACRO\\a.mac", "macro a"},
        {"Zen\\MACRO\\SETUP.EXE", exe_},
        {"Zen\\MACRO\\SETUP.ZMS", copy_with_users(read_file(pkg + "\\SETUP.ZMS"), 1)},
    }));
}

TEST_F(Install, UpdateLeavesTheMenuAndTheCounter) {
    std::string list = macro_list_with({{5, {"a.mac", "ﾏｸﾛA"}}});
    editor(list, group_table_with({}), REG_NONE);
    set_value(HKEY_CURRENT_USER, kRecordsKey + std::string("\\TestPack"), "1", REG_DWORD, dword_bytes(5));
    set_value(HKEY_CURRENT_USER, kRecordsKey + std::string("\\TestPack"), "MacroVersion", REG_DWORD,
              dword_bytes(1));
    write_file(macro_ + "\\a.mac", "macro a, version 1");
    write_file(macro_ + "\\SETUP.ZMS", zms(kOneMacro, "", "1", "InstalledUsers=2\r\n"));
    std::string pkg = package(zms(kOneMacro, kMainMenu, "2"));
    World before = world();
    RunResult r = run_in(pkg, {click(IDOK), click(IDYES), click(IDOK)});
    std::vector<Shown> d = dialogs(r);
    ASSERT_EQ(d.size(), 3u) << r.transcript();
    EXPECT_NE(d[0].text.find("をｱｯﾌﾟﾃﾞｰﾄ"), std::string::npos) << r.transcript();
    EXPECT_EQ(d[1].kind, Kind::overwrite);
    expect_dialog(d[2], Kind::setup_notice, completion());

    // Only the version changes in the registry: no menu value is written.
    EXPECT_EQ(registry_changed(before), (Diff{{kRecord + "MacroVersion", dword(2)}}));
    EXPECT_EQ(files_changed(before), (Diff{
        {"Zen\\MACRO\\a.mac", "macro a"},
        {"Zen\\MACRO\\SETUP.EXE", exe_},
        {"Zen\\MACRO\\SETUP.ZMS", copy_with_users(read_file(pkg + "\\SETUP.ZMS"), 2, false)},
    }));
}

TEST_F(Install, KeptExistingMacroStillGetsItsMenuEntry) {
    editor();
    write_file(macro_ + "\\a.mac", "the user's own");
    std::string pkg = package(zms(kOneMacro, kMainMenu));
    World before = world();
    RunResult r = run_in(pkg, {click(IDOK), click(IDNO), click(IDOK)});
    ASSERT_EQ(dialogs(r).size(), 3u) << r.transcript();
    EXPECT_EQ(registry_changed(before), one_macro_registry());
    Diff files = one_macro_files(pkg, exe_, "");
    files.erase("Zen\\MACRO\\a.mac");  // the user's own file stays, and the copy says so
    files["Zen\\MACRO\\SETUP.ZMS"] =
        copy_with_users(with_setup_keys(read_file(pkg + "\\SETUP.ZMS"), "UsersMacros=1\r\n"), 1);
    EXPECT_EQ(files_changed(before), files);
}

// ---------------------------------------------------------------------------
// The overwrite confirmation
// ---------------------------------------------------------------------------

TEST_F(Install, OverwriteAllHoldsForTheRestOfItsSectionOnly) {
    editor();
    // All four targets exist beforehand, so each would raise a question if no answer carried over.
    for (const char* name : {"a.mac", "b.mac", "c.txt", "d.txt"}) write_file(macro_ + "\\" + name, "old");
    std::string pkg = package(zms(kTwoMacros, kMainMenu +
                                  "[Install Files]\r\nFileName1=c.txt\r\nFileName2=d.txt\r\n"),
                              {{"a.mac", "new a"}, {"b.mac", "new b"}, {"c.txt", "new c"}, {"d.txt", "new d"}});
    World before = world();
    // Four replies for four existing files: agree, "all" at a.mac, "all" at c.txt, close the
    // notice. b.mac and d.txt raise no question, as each is covered by the answer given earlier in
    // its own section.
    RunResult r =
        run_in(pkg, {click(IDOK), click(IDC_OVERWRITE_ALL), click(IDC_OVERWRITE_ALL), click(IDOK)});
    std::vector<Shown> d = dialogs(r);
    ASSERT_EQ(d.size(), 4u) << r.transcript();
    EXPECT_EQ(d[1].kind, Kind::overwrite);
    EXPECT_EQ(d[1].progress_status, "1 / 4  25% 完了");
    EXPECT_EQ(d[1].progress_target, macro_ + "\\a.mac");
    EXPECT_EQ(d[2].kind, Kind::overwrite);  // asked again for the first file entry
    // The progress counts through both sections, so the first entry of [Install Files] is number 3
    // of 4, although the answer for the overwrite question starts anew there.
    EXPECT_EQ(d[2].progress_status, "3 / 4  75% 完了");
    EXPECT_EQ(d[2].progress_target, macro_ + "\\c.txt");
    expect_dialog(d[3], Kind::setup_notice, completion());
    Diff files = files_changed(before);
    for (const char* name : {"a", "b", "c", "d"}) {
        std::string file = std::string(name) + (name[0] < 'c' ? ".mac" : ".txt");
        // Looking up a path that is not in the map yields an empty text, so a file that was not
        // overwritten fails here instead of going unnoticed.
        EXPECT_EQ(files["Zen\\MACRO\\" + file], std::string("new ") + name);
    }
}

TEST_F(Install, EachAnswerAtTheOverwriteConfirmation) {
    struct Case {
        const char* what;
        Reply reply;
        bool overwritten, completed;
    } cases[] = {
        {"Yes", click(IDYES), true, true},
        {"Enter (Yes is the default)", press_enter(), true, true},
        {"No", click(IDNO), false, true},
        {"Cancel", click(IDCANCEL), false, false},
        {"Escape", press_escape(), false, false},
        {"the close box", close_box(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_registry();
        remove_tree(root_);
        editor();
        write_file(macro_ + "\\a.mac", "old");
        std::string pkg = package(zms(kOneMacro, kMainMenu), {{"a.mac", "new macro"}});
        World before = world();
        RunResult r = run_in(pkg, {click(IDOK), c.reply, click(IDOK)});
        std::vector<Shown> d = dialogs(r);
        ASSERT_EQ(d.size(), 3u) << r.transcript();
        const Shown& q = d[1];
        EXPECT_EQ(q.kind, Kind::overwrite);
        EXPECT_EQ(to_utf8(q.caption), to_utf8(kTitle + " - ﾌｧｲﾙの上書きの確認"));
        EXPECT_EQ(to_utf8(q.text), to_utf8("'" + macro_ + "\\a.mac' ﾌｧｲﾙがすでに存在します。"));
        // The old file, then the new one.
        EXPECT_EQ(q.controls.at(IDC_OVERWRITE_OLD_INFO).rfind("ｻｲｽﾞ : 3 Byte\n更新日時 : ", 0), 0u);
        EXPECT_EQ(q.controls.at(IDC_OVERWRITE_NEW_INFO).rfind("ｻｲｽﾞ : 9 Byte\n更新日時 : ", 0), 0u);
        EXPECT_EQ(q.buttons, (std::vector<int>{IDYES, IDC_OVERWRITE_ALL, IDNO, IDCANCEL}));
        EXPECT_TRUE(q.has_close_box);
        EXPECT_EQ(q.progress_status, "1 / 1  100% 完了");
        EXPECT_EQ(q.progress_target, macro_ + "\\a.mac");

        Diff files = files_changed(before), registry = registry_changed(before);
        if (c.completed) {
            expect_dialog(d[2], Kind::setup_notice, completion());
            EXPECT_EQ(registry, one_macro_registry());
            Diff expected = one_macro_files(pkg, exe_, "new macro");
            if (!c.overwritten) {
                expected.erase("Zen\\MACRO\\a.mac");
                // The kept file is the user's: the copy says so, for the uninstall.
                expected["Zen\\MACRO\\SETUP.ZMS"] = copy_with_users(
                    with_setup_keys(read_file(pkg + "\\SETUP.ZMS"), "UsersMacros=1\r\n"), 1);
            }
            EXPECT_EQ(files, expected);
            continue;
        }
        // Cancelled: said so with the window still open, with what stays and
        // how to go on; only the record keys stay.
        expect_box(d[2],
                   kCopyingCancelled +
                       "\n\nﾌｧｲﾙが不必要ならば、ｾｯﾄｱｯﾌﾟを完了してから、ｱﾝｲﾝｽﾄｰﾙしてください。",
                   BoxIcon::information);
        EXPECT_EQ(d[2].progress_status, "1 / 1  100% 完了");
        EXPECT_EQ(registry, new_record({}));
        EXPECT_EQ(files, Diff{});
    }
}

// An update stopped at its overwrite question: the files copied so far and
// the earlier version's menu entries stay, and the notice names the program
// copy that uninstalls what is there; run again, the update finishes.
TEST_F(Install, CancelInAnUpdateNamesTheProgramCopyAndTheNextRunFinishes) {
    editor();
    std::string pkg = package(zms(kTwoMacros, kMainMenu), {{"a.mac", "macro a"}, {"b.mac", "macro b"}});
    RunResult first = run_in(pkg, {click(IDOK), click(IDOK)});
    ASSERT_EQ(dialogs(first).size(), 2u) << first.transcript();
    // The user has changed b.mac since: the update asks before it goes.
    write_file(macro_ + "\\b.mac", "the user's b");
    write_file(pkg + "\\SETUP.ZMS", zms(kTwoMacros, kMainMenu, "4"));
    write_file(pkg + "\\a.mac", "macro a 4");
    World before = world();
    RunResult r = run_in(pkg, {click(IDOK), click(IDYES), click(IDCANCEL), click(IDOK)});
    std::vector<Shown> d = dialogs(r);
    ASSERT_EQ(d.size(), 4u) << r.transcript();
    EXPECT_EQ(d[1].kind, Kind::overwrite);  // a.mac, replaced
    EXPECT_EQ(d[2].kind, Kind::overwrite);  // b.mac, cancelled
    const std::string tail = "\\SETUP.EXE\n\nを実行すると、ｱﾝｲﾝｽﾄｰﾙできます。";
    EXPECT_EQ(d[3].kind, Kind::box);
    EXPECT_EQ(d[3].icon, BoxIcon::information);
    EXPECT_EQ(to_utf8(d[3].text.substr(0, kCopyingCancelled.size() + 24)),
              to_utf8(kCopyingCancelled + "\n\nﾌｧｲﾙが不必要ならば、\n\n"));
    ASSERT_GE(d[3].text.size(), tail.size());
    EXPECT_EQ(to_utf8(d[3].text.substr(d[3].text.size() - tail.size())), to_utf8(tail));
    Diff files = files_changed(before);
    EXPECT_EQ(files, (Diff{{"Zen\\MACRO\\a.mac", "macro a 4"}}));  // a.mac is the new one
    EXPECT_EQ(registry_changed(before), Diff{}) << "the menu and the record's version as they were";

    RunResult again = run_in(pkg, {click(IDOK), click(IDYES), click(IDYES), click(IDOK)});
    ASSERT_EQ(dialogs(again).size(), 4u) << again.transcript();
    EXPECT_EQ(dialogs(again)[3].kind, Kind::setup_notice);
    EXPECT_EQ(read_file(macro_ + "\\b.mac"), "macro b");
}

// ---------------------------------------------------------------------------
// The uninstall info folder copies and the counter
// ---------------------------------------------------------------------------

TEST_F(Install, RunFromInsideTheUninstallInfoFolder) {
    editor();
    std::string text = zms(kOneMacro, kMainMenu);
    copy_file(rig_paths().setup_exe, macro_ + "\\SETUP.EXE");
    write_file(macro_ + "\\SETUP.ZMS", text);
    write_file(macro_ + "\\a.mac", "macro a");
    World before = world();
    RunResult r = run_in(macro_, {click(IDOK), click(IDOK)});  // no question, no copy failure
    std::vector<Shown> d = dialogs(r);
    ASSERT_EQ(d.size(), 2u) << r.transcript();
    expect_dialog(d[1], Kind::setup_notice, completion());
    EXPECT_EQ(registry_changed(before), one_macro_registry());
    // The counter goes into the package description file itself, with the
    // note that it and the macro, copied onto itself, are the user's.
    EXPECT_EQ(files_changed(before),
              (Diff{{"Zen\\MACRO\\SETUP.ZMS",
                     copy_with_users(with_setup_keys(text, "UsersMacros=1\r\nUsersCopy=1\r\n"), 1)}}));
}

// The package in MACRO\ア, its info folder MACRO\ヂ: names that differ only
// in a second byte (0x41, 0x61) that looks like one letter in two cases.
TEST_F(Install, InfoFolderWhoseNameDiffersInASecondByteGetsTheCopies) {
    editor();
    // The info folder is named by UnInstallInfoPath and made by [Make Directory] in the same run.
    // A comparison that ignored case byte by byte would take it for the package's own folder, and
    // the two copies expected below would then be missing.
    std::string text = zms(kOneMacro, kMainMenu + "[Make Directory]\r\n1=ヂ\r\n", "3",
                           "UnInstallInfoPath=\\macrodir\\ヂ\\\r\n");
    std::string pkg = write_package("Zen\\MACRO\\ア", text);
    write_file(pkg + "\\a.mac", "macro a");
    World before = world();
    RunResult r = run_in(pkg, {click(IDOK), click(IDOK)});
    std::vector<Shown> d = dialogs(r);
    ASSERT_EQ(d.size(), 2u) << r.transcript();
    expect_dialog(d[1], Kind::setup_notice, completion());
    EXPECT_EQ(registry_changed(before), one_macro_registry());
    EXPECT_EQ(files_changed(before), (Diff{
        {"Zen\\MACRO\\ヂ", "<folder>"},
        {"Zen\\MACRO\\a.mac", "macro a"},
        {"Zen\\MACRO\\ヂ\\SETUP.EXE", exe_},
        {"Zen\\MACRO\\ヂ\\SETUP.ZMS", copy_with_users(text, 1)},
    }));
}

TEST_F(Install, ReadOnlyPackageFileGivesAWritableCopyWithTheCounter) {
    editor();
    std::string pkg = package(zms(kOneMacro, kMainMenu));
    // An earlier copy with four users but no record in the registry: the run is an install, so it
    // adds this user to the carried count and reaches 5.
    write_file(macro_ + "\\SETUP.ZMS", zms(kOneMacro, "", "0", "InstalledUsers=4\r\n"));
    // A copy that kept this attribute could not take the counter line, so the attribute has to be
    // gone from the target before the count is written.
    ASSERT_TRUE(SetFileAttributesA((pkg + "\\SETUP.ZMS").c_str(), FILE_ATTRIBUTE_READONLY));
    World before = world();
    RunResult r = run_in(pkg, {click(IDOK), click(IDOK)});
    ASSERT_EQ(dialogs(r).size(), 2u) << r.transcript();
    EXPECT_EQ(registry_changed(before), one_macro_registry());
    DWORD attributes = GetFileAttributesA((macro_ + "\\SETUP.ZMS").c_str());
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(file_shown(read_file(macro_ + "\\SETUP.ZMS")),
              copy_with_users(read_file(pkg + "\\SETUP.ZMS"), 5));  // the count carried over
    // The package's own file is left as it was; the attribute is removed from the copy alone.
    EXPECT_NE(GetFileAttributesA((pkg + "\\SETUP.ZMS").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    // Windows refuses to delete a read-only file, so the attribute is taken off again before the
    // folders are cleared away.
    SetFileAttributesA((pkg + "\\SETUP.ZMS").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Install, ShortParameterFormCopiesUnderTheLongName) {
    editor();
    // "MyPackage" has nine characters, one more than a short name allows before the dot, so the
    // system must invent a shortened form for it.
    std::string pkg = write_package("pkg", zms(kOneMacro, kMainMenu), "MyPackage.EXE");
    write_file(pkg + "\\a.mac", "macro a");
    char short_name[MAX_PATH] = {};
    GetShortPathNameA((pkg + "\\MyPackage.ZMS").c_str(), short_name, MAX_PATH);
    // Where the file system makes no short names, the call gives back the long path and the
    // scenario would prove nothing. It fails here instead.
    ASSERT_EQ(std::string(short_name).find("MyPackage"), std::string::npos) << short_name;
    World before = world();
    RunOptions o;
    o.program = pkg + "\\MyPackage.EXE";
    // The program gets the description file under its short name. Both copies must nevertheless
    // carry the long name, or the macro folder would end up with the shortened one.
    o.parameters = short_name;
    o.working_folder = pkg;
    RunResult r = run_with(o, {click(IDOK), click(IDOK)});
    ASSERT_EQ(dialogs(r).size(), 2u) << r.transcript();
    EXPECT_EQ(registry_changed(before), one_macro_registry());
    EXPECT_EQ(files_changed(before), (Diff{
        {"Zen\\MACRO\\a.mac", "macro a"},
        {"Zen\\MACRO\\MyPackage.EXE", exe_},
        {"Zen\\MACRO\\MyPackage.ZMS", copy_with_users(read_file(pkg + "\\MyPackage.ZMS"), 1)},
    }));
}

// ---------------------------------------------------------------------------
// Folders: the default macro folder and [Make Directory]
// ---------------------------------------------------------------------------

TEST_F(Install, NewDefaultMacroFolderTakesTheLooseMacroFiles) {
    // Without a recorded "MacroPath" the run makes the default folder below the editor's, records
    // it, and moves the loose macro files into it.
    struct Case {
        const char* what;
        bool folder_exists;  // with an A.MAC of its own, so that A.MAC cannot move
    } cases[] = {{"new folder", false}, {"folder already there", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_registry();
        remove_tree(root_);
        install_standard_editor();  // no "MacroPath", an empty menu
        make_folders(editor_ + "\\sub");
        // A.MAC and B.MAC are candidates for the move. The file in the subfolder and notes.txt
        // must stay, and so must the folder D.MAC made below, whose name alone looks like a macro
        // file.
        for (const char* name : {"A.MAC", "B.MAC", "sub\\C.MAC", "notes.txt"})
            write_file(editor_ + "\\" + name, name);
        make_folders(editor_ + "\\D.MAC");  // a folder, not a macro file
        if (c.folder_exists) {
            make_folders(macro_);
            write_file(macro_ + "\\A.MAC", "already there");
        }
        std::string pkg = package(zms("FileName1=p.mac\r\nMacroTitle1=P\r\n", kMainMenu),
                                  {{"p.mac", "macro p"}});
        World before = world();
        RunResult r = run_in(pkg, {click(IDOK), click(IDOK)});
        std::vector<Shown> d = dialogs(r);
        ASSERT_EQ(d.size(), 2u) << r.transcript();
        expect_dialog(d[1], Kind::setup_notice, completion());

        Diff expected = new_record({{"1", dword(1)}, {"MacroVersion", dword(3)}});
        expected[kAssign + "Amacro"] = binary(macro_list_with({{1, {"p.mac", "P"}}}));
        // String data in the registry includes its terminating zero, so the expected text ends in
        // \0. It is appended as a character because the literal "\0" would count as an empty
        // string and add nothing.
        expected[kEnv + "MacroPath"] = "sz " + printable(macro_ + '\0');
        EXPECT_EQ(registry_changed(before), expected);
        // The files that must stay are checked by their absence: if C.MAC, notes.txt or D.MAC
        // moved, extra entries would appear.
        Diff files{
            {"Zen\\MACRO\\B.MAC", "B.MAC"},
            {"Zen\\B.MAC", "<removed>"},
            {"Zen\\MACRO\\p.mac", "macro p"},
            {"Zen\\MACRO\\SETUP.EXE", exe_},
            {"Zen\\MACRO\\SETUP.ZMS", copy_with_users(read_file(pkg + "\\SETUP.ZMS"), 1)},
        };
        // In the other case the folder already exists and holds its own A.MAC, so neither A.MAC
        // changes; B.MAC still moves, since one file that cannot move does not stop the rest.
        if (!c.folder_exists) {
            files["Zen\\MACRO"] = "<folder>";
            files["Zen\\MACRO\\A.MAC"] = "A.MAC";
            files["Zen\\A.MAC"] = "<removed>";
        }
        EXPECT_EQ(files_changed(before), files);
    }
}

TEST_F(Install, MakeDirectoryUpToTheFirstMissingKey) {
    editor();
    // Key 1 is relative to the macro folder and key 2 uses the token for it. Key 2 lies inside the
    // folder of key 1, so it depends on the keys being handled in order. Key 3 names a folder
    // whose parent does not exist.
    std::string dirs = "[Make Directory]\r\n1=one\r\n2=\\macrodir\\one\\two\r\n3=missing\\x\r\n";
    // Running on to 11 makes sure that keys of two digits are read and that the failed key 3 does
    // not end the list.
    for (int k = 4; k <= 11; ++k) dirs += std::to_string(k) + "=d" + std::to_string(k) + "\r\n";
    dirs += "13=d13\r\n";  // after the gap at 12: never read
    std::string pkg = package(zms(kOneMacro, kMainMenu + dirs));
    World before = world();
    RunResult r = run_in(pkg, {click(IDOK), click(IDOK)});
    ASSERT_EQ(dialogs(r).size(), 2u) << r.transcript();
    Diff expected{
        {"Zen\\MACRO\\one", "<folder>"},
        {"Zen\\MACRO\\one\\two", "<folder>"},
        {"Zen\\MACRO\\a.mac", "macro a"},
        {"Zen\\MACRO\\SETUP.EXE", exe_},
        {"Zen\\MACRO\\SETUP.ZMS", copy_with_users(read_file(pkg + "\\SETUP.ZMS"), 1)},
    };
    for (int k = 4; k <= 11; ++k) expected["Zen\\MACRO\\d" + std::to_string(k)] = "<folder>";
    EXPECT_EQ(files_changed(before), expected);  // "missing\x" passed over in silence
    EXPECT_EQ(registry_changed(before), one_macro_registry());
}

// ---------------------------------------------------------------------------
// The completion notice and the launch
// ---------------------------------------------------------------------------

TEST_F(Install, CompletionTextTakesTheMessageOfTheCopy) {
    // The three cases differ in the [ShellExecute] section alone; none names a program, so the
    // registry and the files must come out the same each time.
    struct Case {
        const char* what;
        std::string section;
        std::string text;
    } cases[] = {
        {"no [ShellExecute]", "", completion()},
        {"an empty Message", "[ShellExecute]\r\nMessage=\r\n", completion()},
        {"a Message and no FileName", "[ShellExecute]\r\nMessage=readme.txt を読んでください。\r\n",
         completion("readme.txt を読んでください。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_registry();
        remove_tree(root_);
        editor();
        std::string pkg = package(zms(kOneMacro, kMainMenu + c.section));
        World before = world();
        RunResult r = run_in(pkg, {click(IDOK), click(IDOK)});
        std::vector<Shown> d = dialogs(r);
        ASSERT_EQ(d.size(), 2u) << r.transcript();
        expect_dialog(d[1], Kind::setup_notice, c.text);
        EXPECT_EQ(registry_changed(before), one_macro_registry());
        EXPECT_EQ(files_changed(before), one_macro_files(pkg, exe_, "macro a"));  // nothing launched
    }
}

TEST_F(Install, LaunchWithFolderTokensParametersAndWorkingFolder) {
    editor();
    make_folders(macro_ + "\\tools");
    // The recorder is put in place before the snapshot, so that the record it writes is the one
    // extra file the run leaves.
    copy_file(rig_paths().launch_recorder, macro_ + "\\tools\\recorder.exe");
    // Each of the three keys uses a different folder token: the macro folder for the program, the
    // editor folder inside the parameters and the Windows folder as the working folder.
    std::string pkg = package(zms(kOneMacro, kMainMenu +
                                  "[ShellExecute]\r\nFileName=\\macrodir\\tools\\recorder.exe\r\n"
                                  "Parameters=\\zentropedir\\notes.txt -x\r\nCurrentDir=\\windowsdir\r\n"));
    World before = world();
    RunResult r = run_in(pkg, {click(IDOK), click(IDOK)});
    ASSERT_EQ(dialogs(r).size(), 2u) << r.transcript();
    EXPECT_EQ(registry_changed(before), one_macro_registry());
    // The launched program runs on after the run: its record is complete
    // once both lines are in (it holds the file unshared until then).
    std::string record = macro_ + "\\tools\\launch-record.txt";
    std::string lines;
    // The wait is needed because the installer may have ended before the launched program has
    // written anything. The last content read stays in lines and is used in all the checks below.
    ASSERT_TRUE(test_wait::wait_until(10000, [&] {
        lines = read_file(record);
        return std::count(lines.begin(), lines.end(), '\n') >= 2;
    })) << "no complete launch record within 10 s: [" << lines << "]";
    // The first line of the record is the command line and the second the working folder.
    std::string command = lines.substr(0, lines.find('\n'));
    std::string folder = lines.substr(lines.find('\n') + 1);
    folder = folder.substr(0, folder.find('\n'));
    EXPECT_NE(command.find("recorder.exe"), std::string::npos) << command;
    // The end of the command line is compared and not the whole, which leaves open how the
    // program's own path is written or quoted in front.
    std::string tail = " " + editor_ + "\\notes.txt -x";
    // Without this check a shorter command line would make the subtraction below wrap around, and
    // substr would throw.
    ASSERT_GE(command.size(), tail.size());
    EXPECT_EQ(command.substr(command.size() - tail.size()), tail);
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    // Windows paths do not depend on case, and the two sources may spell the folder differently.
    EXPECT_EQ(_stricmp(folder.c_str(), windows), 0) << folder;
    Diff files = one_macro_files(pkg, exe_, "macro a");
    files["Zen\\MACRO\\tools\\launch-record.txt"] = file_shown(lines);
    EXPECT_EQ(files_changed(before), files);
}

// ---------------------------------------------------------------------------
// Runs that end early leave exactly what was done before
// ---------------------------------------------------------------------------

TEST_F(Install, MacroFolderThatCannotBeMade) {
    struct Case {
        const char* what;
        // An empty function marks the case in which the editor's path itself is the obstacle. It
        // is set up in the loop, because there the path must change before the editor is
        // installed.
        std::function<void(const std::string& editor)> block;
    } cases[] = {
        {"the editor folder's parent is a file", nullptr},
        {"a file stands where the folder goes",
         [](const std::string& editor) { write_file(editor + "\\MACRO", "a file"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_registry();
        remove_tree(root_);
        make_folders(root_);
        // This local string hides the fixture's method editor() for the rest of the loop, which is
        // why the editor is installed through EditorSetup below.
        std::string editor = editor_;
        if (!c.block) {
            write_file(root_ + "\\blocker", "a file");
            // A file cannot have anything below it, so no folder can be made under this path.
            editor = root_ + "\\blocker\\Zen";
        }
        EditorSetup e;
        e.folder = editor;
        install_editor(e);
        if (c.block) c.block(editor);
        std::string pkg = package(zms(kOneMacro, kMainMenu));
        World before = world();
        RunResult r = run_in(pkg, {click(IDOK), click(IDOK)});
        std::vector<Shown> d = dialogs(r);
        ASSERT_EQ(d.size(), 2u) << r.transcript();
        expect_box(d[1], kMacroFolderNotMade, BoxIcon::warning);
        // The complete world is compared and not a diff: the failure comes before the record, the
        // folder or any copy, so nothing may differ.
        EXPECT_EQ(world(), before);
    }
}

TEST_F(Install, EnvKeyNotWritable) {
    install_standard_editor();
    write_file(editor_ + "\\A.MAC", "loose");
    std::string pkg = package(zms(kOneMacro, kMainMenu));
    WriteLock lock(kEnvKey);
    World before = world();
    RunResult r = run_in(pkg, {click(IDOK), click(IDOK)});
    std::vector<Shown> d = dialogs(r);
    ASSERT_EQ(d.size(), 2u) << r.transcript();
    expect_box(d[1], kEnvRefused, BoxIcon::warning);
    EXPECT_EQ(registry_changed(before), Diff{});
    // This shows the order of the steps: the folder is made first, then its path is recorded, and
    // loose files move only after that. A refused write therefore leaves them where the editor
    // finds them.
    EXPECT_EQ(files_changed(before), (Diff{{"Zen\\MACRO", "<folder>"}}));  // A.MAC stays
}

// Without its copies the package could not be uninstalled: the run is a
// failed one, before the menu is changed, and the next run installs afresh.
TEST_F(Install, UninstallCopiesThatFailEndTheRunBeforeTheMenu) {
    editor();
    // The uninstall info folder does not exist: neither copy can be made.
    std::string pkg = package(zms(kOneMacro, kMainMenu, "3", "UnInstallInfoPath=\\macrodir\\info\\\r\n"));
    World before = world();
    RunResult r = run_in(pkg, {click(IDOK), click(IDOK)});
    std::vector<Shown> d = dialogs(r);
    ASSERT_EQ(d.size(), 2u) << r.transcript();
    // The box names SETUP.EXE because the program copy is tried before the description file and
    // the run ends at the first failure.
    expect_box(d[1], macro_ + "\\info\\SETUP.EXE" + kUninstallCopyFailed, BoxIcon::warning);
    EXPECT_EQ(d[1].progress_status, "1 / 1  100% 完了");  // shown with the window open
    // The slot value is written along with the macro's file and so stays behind. Without
    // "MacroVersion" the record does not count as a finished install.
    EXPECT_EQ(registry_changed(before), new_record({{"1", dword(1)}}));  // no menu, no version
    EXPECT_EQ(files_changed(before), (Diff{{"Zen\\MACRO\\a.mac", "macro a"}}));
}

TEST_F(Install, RecordThatCannotBeMadeEndsTheRunBeforeAnyCopy) {
    editor();
    std::string pkg = package(zms(kOneMacro, kMainMenu));
    // This write creates the key so that there is one to lock. It has to come before the lock,
    // which would refuse it, and before the snapshot, so that the key is not taken for a change.
    set_value(HKEY_CURRENT_USER, kRecordsKey, "", REG_SZ, "");
    WriteLock lock(kRecordsKey);
    World before = world();
    RunResult r = run_in(pkg, {click(IDOK), click(IDOK)});
    std::vector<Shown> d = dialogs(r);
    ASSERT_EQ(d.size(), 2u) << r.transcript();
    expect_box(d[1], kRecordNotMade, BoxIcon::error);
    EXPECT_EQ(registry_changed(before), Diff{});
    EXPECT_EQ(files_changed(before), Diff{});
}

// An install cut off after its count, before its version: the record holds
// the slots and what it counted up to. The next run puts the macros into the
// same slots (they are there already) and does not count the user again.
TEST_F(Install, RunAfterACutOffInstallUsesItsSlotsAndCountsOnce) {
    const Entries in_menu{{1, {"a.mac", "ﾏｸﾛA"}}, {2, {"b.mac", "ﾏｸﾛB"}}};
    editor(macro_list_with(in_menu));
    std::string text = zms(kTwoMacros, kMainMenu);
    std::string pkg = package(text);
    for (const auto& [name, value] : std::map<std::string, std::uint32_t>{
             {"1", 1}, {"2", 2}, {"CountedUp", 1}})
        set_value(HKEY_CURRENT_USER, kRecord.substr(5, kRecord.size() - 6), name, REG_DWORD,
                  dword_bytes(value));
    write_file(macro_ + "\\a.mac", "macro a");
    write_file(macro_ + "\\b.mac", "macro b");
    copy_file(pkg + "\\SETUP.EXE", macro_ + "\\SETUP.EXE");
    std::string copy = text;
    // The counter is inserted ahead of the first key and thus falls into the first section, where
    // the program and read_installed_users_of() look for it.
    copy.insert(copy.find("SetupVersion"), "InstalledUsers=1\r\n");
    write_file(macro_ + "\\SETUP.ZMS", copy);
    World before = world();
    // The macro files already exist, so overwrite questions may come up; this helper agrees to
    // whatever is asked, and the checks look at the last dialog instead of a fixed number.
    RunResult r = run_agreeing(pkg + "\\SETUP.EXE");
    std::vector<Shown> d = dialogs(r);
    ASSERT_FALSE(d.empty()) << r.transcript();
    expect_dialog(d.back(), Kind::setup_notice, completion());
    // "CountedUp" goes once the version is written, since from then on the version marks the
    // install as finished. The slot values "1" and "2" are absent here because they did not
    // change.
    EXPECT_EQ(registry_changed(before),
              (Diff{{kRecord + "CountedUp", "<removed>"}, {kRecord + "MacroVersion", dword(3)}}));
    // A run that ignored "CountedUp" would leave 2 here, and the count would then stay too high
    // after this user uninstalls.
    EXPECT_EQ(read_installed_users_of(macro_ + "\\SETUP.ZMS"), 1);
    RegValue list;
    ASSERT_TRUE(read_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", list));
    EXPECT_EQ(list.data, macro_list_with(in_menu));  // each macro once
}

// The package's medium taken out while the confirmation shows.
TEST_F(Install, PackageGoneAfterTheConfirmationIsSaidAndNothingIsWritten) {
    editor();
    std::string pkg = package(zms(kOneMacro, kMainMenu));
    World before = world();
    RunOptions o;
    o.program = pkg + "\\SETUP.EXE";
    o.working_folder = pkg;
    // The callback runs while a dialog is showing. Deleting the description at the first one means
    // that the program has already read it for its question and finds it gone when it goes on.
    RunResult r = run_program(o, [&](const Shown&, int index) {
        if (index == 0) DeleteFileA((pkg + "\\SETUP.ZMS").c_str());
        // The first two dialogs are agreed to; a third would be unexpected, and the run is stopped
        // there instead of being answered further.
        return index < 2 ? click(IDOK) : Reply{Reply::stop, 0};
    });
    std::vector<Shown> d = dialogs(r);
    ASSERT_EQ(d.size(), 2u) << r.transcript();
    expect_box(d[1], kPackageUnreadable, BoxIcon::warning);
    EXPECT_EQ(registry_changed(before), Diff{});
    Diff files = files_changed(before);
    // The scenario deleted this file itself, so it is taken out before the check that the run
    // changed nothing.
    files.erase("pkg\\SETUP.ZMS");
    EXPECT_EQ(files, Diff{});
}

TEST_F(Install, MenuKeyNotWritable) {
    editor();
    std::string pkg = package(zms(kTwoMacros, kMainMenu));
    // The lock is on the menu key alone. The record lies under another key and can still be
    // written, so the run gets as far as the menu before it fails.
    WriteLock lock(kAssignKey);
    World before = world();
    RunResult r = run_in(pkg, {click(IDOK), click(IDOK)});
    std::vector<Shown> d = dialogs(r);
    ASSERT_EQ(d.size(), 2u) << r.transcript();
    expect_box(d[1], kMenuKeyFailed, BoxIcon::error);
    EXPECT_EQ(d[1].progress_status, "2 / 2  100% 完了");  // closed only after the message
    // Every file and both copies; the slot values; no menu, counter or version.
    EXPECT_EQ(registry_changed(before), new_record({{"1", dword(1)}, {"2", dword(2)}}));
    // The description is expected as a plain copy without a counter line. It goes through
    // file_shown() on this side too, so that a long text is shortened to size and hash in the same
    // way on both.
    EXPECT_EQ(files_changed(before), (Diff{
        {"Zen\\MACRO\\a.mac", "macro a"},
        {"Zen\\MACRO\\b.mac", "macro b"},
        {"Zen\\MACRO\\SETUP.EXE", exe_},
        {"Zen\\MACRO\\SETUP.ZMS", file_shown(read_file(pkg + "\\SETUP.ZMS"))},
    }));
}

TEST_F(Install, MissingSourceFileEndsTheRunAtItsEntry) {
    editor();
    // c.txt is supplied although the run must not reach it: its absence from the macro folder then
    // shows that the run stopped, and not that its source was missing too.
    std::string pkg = package(zms(kTwoMacros, kMainMenu + "[Install Files]\r\nFileName1=c.txt\r\n"),
                              {{"a.mac", "macro a"}, {"c.txt", "c"}});  // no b.mac
    World before = world();
    RunResult r = run_in(pkg, {click(IDOK), click(IDOK)});
    std::vector<Shown> d = dialogs(r);
    ASSERT_EQ(d.size(), 2u) << r.transcript();
    expect_box(d[1], macro_ + "\\b.mac" + kCopyFailed, BoxIcon::warning);
    // The percentage is cut off and not rounded: 2 of 3 is 66.67 and shows as 66. The entry that
    // fails is already counted.
    EXPECT_EQ(d[1].progress_status, "2 / 3  66% 完了");
    EXPECT_EQ(d[1].progress_target, macro_ + "\\b.mac");
    // The slot of a.mac is recorded and that of b.mac is not, so a slot value is written only once
    // the file of its entry is in place.
    EXPECT_EQ(registry_changed(before), new_record({{"1", dword(1)}}));
    EXPECT_EQ(files_changed(before), (Diff{{"Zen\\MACRO\\a.mac", "macro a"}}));
}

// A long macro folder without blanks would make the failure box wider than
// the screen: the path loses its middle, its drive and file name stay.
TEST_F(Install, CopyFailureBoxOfALongFolderFitsTheScreen) {
    macro_ = editor_ + "\\" + std::string(190, 'm');
    editor();
    std::string pkg = package(zms(kTwoMacros, kMainMenu), {{"a.mac", "macro a"}});  // no b.mac
    RunResult r = run_in(pkg, {click(IDOK), click(IDOK)});
    std::vector<Shown> d = dialogs(r);
    ASSERT_EQ(d.size(), 2u) << r.transcript();
    expect_box(d[1], root_.substr(0, 3) + "...\\b.mac" + kCopyFailed, BoxIcon::warning);
    EXPECT_EQ(d[1].unclear, "");
}

}  // namespace
}  // namespace e2e
