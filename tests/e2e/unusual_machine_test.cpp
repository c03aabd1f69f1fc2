// Machines and packages that are legal but out of the ordinary: the editor's
// menu settings with restricted access rights, a package shipped on
// read-only media, the longest package name, and editor settings that name
// no absolute folder. What the user meets, and what is left afterwards.
#include "tests/e2e/scenario.h"
#include "tests/common/write_lock.h"

#include <optional>

namespace e2e {
namespace {

// Goes into the package as SetupName, between ASCII keys, so the package text mixes one-byte and
// two-byte characters.
const std::string kName = "ﾃｽﾄ ﾏｸﾛ";
const std::string kEditorMissing =
    "Zentropeｴﾃﾞｨﾀ95がｲﾝｽﾄｰﾙされていない状態ではｾｯﾄｱｯﾌﾟできません。";
const std::string kEnvNotOpened =
    "ﾚｼﾞｽﾄﾘの Zentrope\\Env ｷｰが開けません。\n\nｾｯﾄｱｯﾌﾟを中止します。";
const std::string kMenuKeyFailed =
    "Zentropeﾏｸﾛ情報のﾚｼﾞｽﾄﾘｵｰﾌﾟﾝに失敗しました。\n\nｾｯﾄｱｯﾌﾟを中止します。";
// This text and the next are only parts of a closing message. The tests look for them with find,
// while the refusals above are compared as whole texts.
const std::string kCompleted = "ｾｯﾄｱｯﾌﾟが完了しました。";
const std::string kRemovalDone = "ｾｯﾄｱｯﾌﾟされたﾌｧｲﾙ / ﾌｫﾙﾀﾞの削除が完了しました。";

// The root of the drive the runs start on: where a folder that depends on
// the current drive ends up.
const char kDriveRootMacro[] = "C:\\MACRO";

// The file names in the text must match the files package() writes beside it. The internal name
// becomes the name of the package's record key, which is why one test passes its own.
std::string zms(const std::string& internal_name = "TestPack") {
    return "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=" + kName +
           "\r\nInternalName=" + internal_name +
           "\r\nMacroVersion=1\r\n"
           "[Install Macros]\r\nFileName1=a.mac\r\nMacroTitle1=ﾏｸﾛA\r\n"
           "[Install Files]\r\nFileName1=c.txt\r\n"
           "[Group]\r\nInstallToMainGroup=yes\r\n";
}

// A missing file counts as not read-only. Without the first check it would count as read-only,
// because INVALID_FILE_ATTRIBUTES has every bit set.
bool read_only(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// The fixture removes C:\MACRO both before and after a test. A folder left there by an earlier run
// would otherwise look like one made by the run under test.
class UnusualMachine : public Scenario {
protected:
    void SetUp() override {
        Scenario::SetUp();
        macro_ = editor_ + "\\MACRO";
        remove_tree(kDriveRootMacro);
    }
    void TearDown() override {
        remove_tree(kDriveRootMacro);
        Scenario::TearDown();
    }

    // Returns the package folder, and callers append the program's name to start it. The default
    // text installs one macro and one plain file.
    std::string package(const std::string& text = zms()) {
        std::string folder = write_package("pkg", text);
        write_file(folder + "\\a.mac", "macro a");
        write_file(folder + "\\c.txt", "c");
        return folder;
    }

    // The editor with its macro folder and a menu of its own: an entry in
    // slot 1 and a named group.
    void editor_with_menu() {
        install_editor_with_macro_folder(macro_);
        set_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", REG_BINARY, kUsersMenu);
        set_value(HKEY_CURRENT_USER, kAssignKey, "MacroGroup", REG_BINARY, kUsersGroups);
    }

    static std::string stored(const char* name) {
        RegValue v;
        return read_value(HKEY_CURRENT_USER, kAssignKey, name, v) ? v.data : "<none>";
    }

    // A run that showed no window gives an empty text. The search for a message then fails with
    // the transcript, where back() on an empty list would be undefined.
    std::string last_text(const RunResult& r) const {
        return r.shown.empty() ? std::string() : r.shown.back().text;
    }

    // Slot 1 is taken, so slot 2 is where a macro added by the package is expected.
    const std::string kUsersMenu = macro_list_with({{1, {"own.mac", "自前"}}});
    const std::string kUsersGroups = group_table_with({{1, "使用中"}});
    std::string macro_;
};

// ---------------------------------------------------------------------------
// The editor's menu settings with restricted rights
// ---------------------------------------------------------------------------

TEST_F(UnusualMachine, MenuSettingsThatRefuseOnlyDeletingAreKeptAndExtended) {
    editor_with_menu();
    std::string pkg = package();
    // Declared outside the block because the result is examined after the lock has gone out of
    // scope.
    RunResult r;
    {
        DeleteLock lock(kAssignKey);
        r = run_agreeing(pkg + "\\SETUP.EXE");
    }
    EXPECT_NE(last_text(r).find(kCompleted), std::string::npos) << r.transcript();
    // The user's entry must still be in slot 1 with the new one after it. A menu rebuilt from
    // nothing would have a.mac in slot 1.
    EXPECT_EQ(to_utf8(stored("Amacro")),
              to_utf8(macro_list_with({{1, {"own.mac", "自前"}}, {2, {"a.mac", "ﾏｸﾛA"}}})));
    // The package installs to the main group, so the table of named groups must come back byte for
    // byte.
    EXPECT_EQ(stored("MacroGroup"), kUsersGroups);
}

TEST_F(UnusualMachine, MenuSettingsThatCannotBeReadEndTheRunBeforeAnyWrite) {
    editor_with_menu();
    std::string pkg = package();
    // Both snapshots are taken outside the block that holds the lock, so the lock is in force for
    // neither of them.
    World before = world();
    {
        ReadLock lock(kAssignKey);
        RunResult r = run_in(pkg, {click(IDOK)});
        // One window in all: the error comes in place of the setup question, so the user is not
        // asked to agree to something that can't be done.
        ASSERT_EQ(r.shown.size(), 1u) << r.transcript();
        expect_box(r.shown[0], kMenuKeyFailed, BoxIcon::error);
    }
    EXPECT_EQ(world(), before);
}

// ---------------------------------------------------------------------------
// A package on read-only media
// ---------------------------------------------------------------------------

TEST_F(UnusualMachine, APackageOfReadOnlyFilesLeavesWritableCopiesThatTheUninstallRemoves) {
    install_editor_with_macro_folder(macro_);
    std::string pkg = package();
    // A read-only file of an earlier install, which the user agrees to overwrite.
    write_file(macro_ + "\\c.txt", "older c");
    // The attribute is set after the file is written, since a read-only file can't be opened for
    // writing. The run meets the same refusal unless it clears the attribute first.
    SetFileAttributesA((macro_ + "\\c.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    // CopyFile carries attributes over to the copy, so plain copies of these files would be
    // read-only too, and DeleteFile would later refuse them.
    for (const char* name : {"SETUP.EXE", "SETUP.ZMS", "a.mac", "c.txt"})
        ASSERT_TRUE(SetFileAttributesA((pkg + "\\" + name).c_str(), FILE_ATTRIBUTE_READONLY));

    RunResult r = run_agreeing(pkg + "\\SETUP.EXE");
    ASSERT_NE(last_text(r).find(kCompleted), std::string::npos) << r.transcript();
    EXPECT_EQ(read_file(macro_ + "\\c.txt"), "c");
    // Existence is checked as well because read_only() is also false for a missing file.
    for (const char* name : {"SETUP.EXE", "SETUP.ZMS", "a.mac", "c.txt"}) {
        EXPECT_TRUE(file_exists(macro_ + "\\" + name)) << name;
        EXPECT_FALSE(read_only(macro_ + "\\" + name)) << name;
    }

    // The same program started from the macro folder, beside the installed SETUP.ZMS, removes the
    // package.
    r = run_agreeing(macro_ + "\\SETUP.EXE");
    EXPECT_NE(last_text(r).find(kRemovalDone), std::string::npos) << r.transcript();
    for (const char* name : {"SETUP.ZMS", "a.mac", "c.txt"})
        EXPECT_FALSE(file_exists(macro_ + "\\" + name)) << name;
    EXPECT_TRUE(file_exists(macro_ + "\\SETUP.EXE"));  // the program copy stays, as it says
}

// ---------------------------------------------------------------------------
// The longest package name
// ---------------------------------------------------------------------------

// The record's whole key path is then longer than the registry's ANSI calls
// take; the copy must still find the record and take the package out.
TEST_F(UnusualMachine, APackageOfTheLongestInternalNameIsUninstalledFromItsCopy) {
    install_editor_with_macro_folder(macro_);
    const std::string name(241, 'n');  // the longest that can name the list's entry too
    std::string pkg = package(zms(name));

    RunResult r = run_agreeing(pkg + "\\SETUP.EXE");
    ASSERT_NE(last_text(r).find(kCompleted), std::string::npos) << r.transcript();
    r = run_agreeing(macro_ + "\\SETUP.EXE");
    EXPECT_NE(last_text(r).find(kRemovalDone), std::string::npos) << r.transcript();
    EXPECT_EQ(to_utf8(stored("Amacro")), to_utf8(empty_macro_list()));
    EXPECT_FALSE(file_exists(macro_ + "\\a.mac"));

    HKEY records, record;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kRecordsKey, 0, KEY_READ, &records), ERROR_SUCCESS);
    LONG status = RegOpenKeyExA(records, name.c_str(), 0, KEY_READ, &record);
    if (status == ERROR_SUCCESS) RegCloseKey(record);
    RegCloseKey(records);
    EXPECT_EQ(status, ERROR_FILE_NOT_FOUND) << "the record is still there";
}

// ---------------------------------------------------------------------------
// Editor settings that name no absolute folder
// ---------------------------------------------------------------------------

TEST_F(UnusualMachine, EditorAndMacroFoldersThatAreNoAbsolutePathsAreRefused) {
    // An empty uninstall_string leaves what install_editor() set up, and no macro_path means that
    // no such value is stored. Each row therefore spoils one setting and leaves the other usable.
    struct Case {
        const char* what;
        std::string uninstall_string;
        std::optional<std::string> macro_path;
        Kind kind;
        std::string text;
    } cases[] = {
        {"uninstaller at the current drive's root", "\\Uninst.exe", {}, Kind::setup_notice,
         kEditorMissing},
        {"uninstaller in a folder of the current folder", "Zen\\Uninst.exe", {},
         Kind::setup_notice, kEditorMissing},
        {"uninstaller on drive C without a root", "C:Zen\\Uninst.exe", {}, Kind::setup_notice,
         kEditorMissing},
        {"macro folder at the current drive's root", "", "\\MACRO", Kind::box, kEnvNotOpened},
        {"macro folder in the current folder", "", "MACRO", Kind::box, kEnvNotOpened},
        {"macro folder of junk bytes", "", "\x8f\x01\xfe\x7f", Kind::box, kEnvNotOpened},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one fixture, so each starts by clearing the registry and folders the row
        // before it filled.
        reset_registry();
        remove_tree(root_);
        EditorSetup e;
        e.folder = editor_;
        e.macro_path = c.macro_path.has_value();
        e.macro_path_value = c.macro_path.value_or("");
        install_editor(e);
        // Done after install_editor() so that the row's value is the one that stands. The null is
        // added because REG_SZ data includes its terminator.
        if (!c.uninstall_string.empty())
            set_value(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString", REG_SZ,
                      c.uninstall_string + '\0');
        std::string pkg = package();
        World before = world();
        RunResult r = run_in(pkg, {click(IDOK)});
        EXPECT_EQ(r.shown.size(), 1u) << r.transcript();
        // Skips only this row's remaining checks, so the other rows still run.
        if (r.shown.empty()) continue;
        if (c.kind == Kind::box) {
            expect_box(r.shown[0], c.text, BoxIcon::warning);
        } else {
            expect_dialog(r.shown[0], c.kind, c.text);
        }
        EXPECT_EQ(world(), before);
        // "\MACRO" taken as it stands means C:\MACRO when C is the current drive. Removing the
        // folder afterwards keeps one failed row from failing the next.
        EXPECT_FALSE(folder_exists(kDriveRootMacro));
        remove_tree(kDriveRootMacro);
    }
}

// An editor installer may store its UninstallString as REG_EXPAND_SZ: the
// editor folder is the one the environment names, and the macros go below it.
TEST_F(UnusualMachine, AnExpandableUninstallStringNamesTheEditorFolderExpanded) {
    ASSERT_TRUE(SetEnvironmentVariableA("ZEN_E2E_ROOT", root_.c_str()));
    EditorSetup e;
    e.folder = editor_;
    install_editor(e);
    set_value(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString", REG_EXPAND_SZ,
              std::string("\"%ZEN_E2E_ROOT%\\Zen\\Uninst.exe\" /u") + '\0');
    std::string pkg = package();
    RunResult r = run_agreeing(pkg + "\\SETUP.EXE");
    SetEnvironmentVariableA("ZEN_E2E_ROOT", nullptr);
    EXPECT_NE(last_text(r).find(kCompleted), std::string::npos) << r.transcript();
    EXPECT_EQ(read_file(macro_ + "\\a.mac"), "macro a");
    RegValue stored;
    ASSERT_TRUE(read_value(HKEY_CURRENT_USER, kEnvKey, "MacroPath", stored));
    EXPECT_EQ(stored.data, macro_ + std::string(1, '\0'));
}

}  // namespace
}  // namespace e2e
