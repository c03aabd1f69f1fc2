// The editor's settings store against the real registry: loading the menu list
// and the group names with their defaults and completion, reading the macro
// folder, the default rule, and the three store operations.
//
// Narrow literals become code page 932 (-fexec-charset), as in the program.

#include <windows.h>

#include <sddl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "registration/settings_store.h"
#include "tests/common/called_from.h"
#include "tests/common/user_registry.h"
#include "tests/common/write_lock.h"

namespace {

using namespace std::string_literals;

// Puts raw values into the current user's registry, runs the load, choose and store functions on
// them, and compares the returned bytes or what the registry then holds. The fixture deletes the
// whole tree under this key before and after each test, so anything the account keeps there is
// lost. Tests that loop over cases mostly delete it again per case, because the fixture runs once
// per test. The loaded list and group table stay in the fixture and are passed on to the folder
// choice and the store calls. The uninstall entry is tested separately, under both registry roots,
// and clears its own keys.
constexpr char kEditorRoot[] = "Software\\Pelquorin";
// A registry key despite the file-like name. It holds the values "Amacro" (the menu list) and
// "MacroGroup" (the group names); "MacroPath" is under kEnv.
constexpr char kAssign[] = "Software\\Pelquorin\\Zentrope\\Assign.dat";
constexpr char kEnv[] = "Software\\Pelquorin\\Zentrope\\Env";

using namespace user_registry;

// Doubles as test data: 160 NULs are a menu list of 160 empty strings, two for each of 80 slots,
// and 217 NULs are a group table without names.
std::string zeros(std::size_t n) { return std::string(n, '\0'); }

// Goes by the stored length, since the data is full of NULs. "<null>" tells a string without a
// buffer from one that is merely empty.
std::string text_of(const setup::ByteString& s) {
    return s.bytes ? std::string(reinterpret_cast<const char*>(s.bytes), s.length) : "<null>";
}

// A group name table with `name` in group g's field.
std::string groups_with(int g, const std::string& name) {
    // Seven fields of 31 bytes. Groups count from 1, so group 2 starts at byte 31 and group 7 at
    // byte 186.
    std::string t = zeros(217);
    // Overwrites as many bytes as it inserts, which keeps the table at 217 bytes. A name longer
    // than 31 would run into the next field.
    t.replace(31 * (g - 1), name.size(), name);
    return t;
}

class SettingsStore : public ::testing::Test {
protected:
    // Also clears what an aborted run left behind, when TearDown had no chance to run.
    void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, kEditorRoot); }
    void TearDown() override {
        RegDeleteTreeA(HKEY_CURRENT_USER, kEditorRoot);
    }
    // Both loads have to report `loaded`, so this suits only tests where the key is readable or
    // absent. A failed assertion leaves this helper but not the test that called it.
    void load_both(Caller where = Caller::current()) {
        const CalledFrom called_from(where);
        ASSERT_EQ(setup::load_group_name_table(groups_), setup::SettingsRead::loaded);
        ASSERT_EQ(setup::load_macro_list(list_), setup::SettingsRead::loaded);
    }
    setup::ByteString list_;
    setup::ByteString groups_;
};

// ---------------------------------------------------------------------------
// Loading the menu list and the group names
// ---------------------------------------------------------------------------

TEST_F(SettingsStore, LoadsStoredValuesOrDefaultsAndCompletesShortOnes) {
    // Two strings and 158 empty ones make up the 160 of the list. What follows them belongs to the
    // editor and has to come through a load unchanged.
    const std::string editor_bytes = "C:\\a.mac\0A\0"s + zeros(158) + "editor's own\0\x01\x02"s;
    struct Case {
        const char* what;
        bool assign_key;
        // No value here means that the registry value is absent, whereas a Raw with empty bytes is
        // a value that exists with zero length. Both have to load as defaults.
        std::optional<Raw> amacro, group;
        // Expected bytes after completion. In the short list "x" has no terminator, so the first
        // of the 158 added NULs ends it and the other 157 are empty strings: 3 + 157 = 160. A
        // short table is filled up to 217 bytes.
        std::string list, groups;
    } cases[] = {
        {"no Assign.dat key", false, {}, {}, zeros(160), zeros(217)},
        {"key without values", true, {}, {}, zeros(160), zeros(217)},
        {"list kept with the editor's trailing bytes, no group value", true,
         Raw{REG_BINARY, editor_bytes}, {}, editor_bytes, zeros(217)},
        {"group value alone", true, {}, Raw{REG_BINARY, groups_with(2, "Tools")}, zeros(160),
         groups_with(2, "Tools")},
        {"short list, unterminated last string; short table", true,
         Raw{REG_BINARY, "a.mac\0T\0x"s}, Raw{REG_BINARY, "Tools\0"s},
         "a.mac\0T\0x"s + zeros(158), groups_with(1, "Tools")},
        {"empty values", true, Raw{REG_BINARY, ""}, Raw{REG_BINARY, ""}, zeros(160), zeros(217)},
        {"longer table keeps its extra bytes", true, {}, Raw{REG_BINARY, zeros(217) + "xyz"},
         zeros(160), zeros(217) + "xyz"},
        {"stored types are not looked at", true, Raw{REG_SZ, "b.mac\0ﾀｲﾄﾙ\0"s + zeros(158)},
         Raw{REG_DWORD, groups_with(7, "ﾂｰﾙ")}, "b.mac\0ﾀｲﾄﾙ\0"s + zeros(158),
         groups_with(7, "ﾂｰﾙ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeA(HKEY_CURRENT_USER, kEditorRoot);
        // Made separately so that a case can have the key without any value in it.
        if (c.assign_key) make_key(kAssign);
        if (c.amacro) put(kAssign, "Amacro", *c.amacro);
        if (c.group) put(kAssign, "MacroGroup", *c.group);
        load_both();
        EXPECT_EQ(text_of(list_), c.list);
        EXPECT_EQ(text_of(groups_), c.groups);
    }
}

// A key that reads but refuses some other right is read as it is; one that
// exists but cannot be read is reported, never taken for an empty menu that
// the run would then write over the user's.
TEST_F(SettingsStore, AssignKeyIsReadWithTheRightsThatReadingNeeds) {
    const std::string list = "C:\\a.mac\0A\0"s + zeros(158);
    const std::string groups = groups_with(1, "Tools");
    enum class Denied { writing, deleting, reading };
    struct Case {
        const char* what;
        Denied denied;
    } cases[] = {
        {"setting values denied", Denied::writing},
        {"DELETE denied", Denied::deleting},
        {"querying values denied", Denied::reading},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeA(HKEY_CURRENT_USER, kEditorRoot);
        put(kAssign, "Amacro", {REG_BINARY, list});
        put(kAssign, "MacroGroup", {REG_BINARY, groups});
        // At most one lock is set per case. It comes after the values are written and ends with
        // the loop body, before the next case deletes the tree.
        std::optional<WriteLock> write_lock;
        std::optional<DeleteLock> delete_lock;
        std::optional<ReadLock> read_lock;
        switch (c.denied) {
            case Denied::writing: write_lock.emplace(kAssign); break;
            case Denied::deleting: delete_lock.emplace(kAssign); break;
            case Denied::reading: read_lock.emplace(kAssign); break;
        }
        // Only a refused query may fail the load. Denied writing or deleting must not matter,
        // which holds as long as the load asks for no more than read access.
        setup::SettingsRead expected =
            c.denied == Denied::reading ? setup::SettingsRead::unreadable : setup::SettingsRead::loaded;
        EXPECT_EQ(setup::load_group_name_table(groups_), expected);
        EXPECT_EQ(setup::load_macro_list(list_), expected);
        // After an unreadable key the contents of list_ and groups_ are not checked, so nothing
        // here says what they hold.
        if (expected == setup::SettingsRead::loaded) {
            EXPECT_EQ(text_of(list_), list);
            EXPECT_EQ(text_of(groups_), groups);
        }
    }
}

TEST_F(SettingsStore, ALoadReplacesWhatThePreviousPassRead) {
    put(kAssign, "Amacro", {REG_BINARY, "first\0"s + zeros(159)});
    put(kAssign, "MacroGroup", {REG_BINARY, groups_with(1, "Tools")});
    load_both();
    put(kAssign, "Amacro", {REG_BINARY, "second\0"s + zeros(159)});
    // With the value gone the second load has to return an empty table; "Tools" from the first
    // load must not survive in groups_.
    RegDeleteKeyValueA(HKEY_CURRENT_USER, kAssign, "MacroGroup");
    load_both();
    EXPECT_EQ(text_of(list_), "second\0"s + zeros(159));
    EXPECT_EQ(text_of(groups_), zeros(217));
}

// ---------------------------------------------------------------------------
// Reading "MacroPath"
// ---------------------------------------------------------------------------

TEST_F(SettingsStore, ReadsTheMacroPathAsStoredAndRefusesOneThatDoesNotFit) {
    // 3 + 516 bytes, the longest path the read accepts; the terminator is the 520th byte.
    const std::string longest = "C:\\" + std::string(516, 'p');  // 519 bytes
    struct Case {
        const char* what;
        bool env_key;
        // The limit counts the path and a terminator even if the stored data has none: 520 bytes
        // without one are refused, while the short "C:\M" is accepted and terminated by the read.
        std::optional<Raw> stored;
        bool locked;
        // Success and an empty path are separate results. A missing value under an existing key is
        // a success with "", a missing key is a failure, also with "".
        bool ok;
        std::string path;
    } cases[] = {
        {"no Env key", false, {}, false, false, ""},
        {"no value", true, {}, false, true, ""},
        {"trailing backslash kept", true, Raw{REG_SZ, "E:\\Editor\\Macro\\\0"s}, false, true,
         "E:\\Editor\\Macro\\"},
        {"double-byte path", true, Raw{REG_SZ, "E:\\ソフト\\ﾏｸﾛ\0"s}, false, true,
         "E:\\ソフト\\ﾏｸﾛ"},
        {"519 bytes fit", true, Raw{REG_SZ, longest + '\0'}, false, true, longest},
        {"520 bytes do not", true, Raw{REG_SZ, longest + "q\0"s}, false, false, ""},
        {"stored without terminator", true, Raw{REG_BINARY, "C:\\M"}, false, true, "C:\\M"},
        {"520 bytes without terminator", true, Raw{REG_BINARY, longest + "q"}, false, false, ""},
        {"Env that only opens for reading", true, Raw{REG_SZ, "D:\\M\0"s}, true, true, "D:\\M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeA(HKEY_CURRENT_USER, kEditorRoot);
        if (c.env_key) make_key(kEnv);
        if (c.stored) put(kEnv, "MacroPath", *c.stored);
        std::optional<WriteLock> lock;
        // Set after the value is written. The read has to succeed without asking for write access.
        if (c.locked) lock.emplace(kEnv);
        char path[setup::kPathBuffer];
        // With the buffer full of X, an empty result shows that the function itself wrote the
        // terminator, also when it fails.
        std::memset(path, 'X', sizeof path);
        EXPECT_EQ(setup::read_macro_path(path), c.ok);
        EXPECT_EQ(std::string(path), c.path) << "a path that does not fit is never cut";
    }
}

// ---------------------------------------------------------------------------
// The default rule, from what the registry holds
// ---------------------------------------------------------------------------

TEST_F(SettingsStore, ChoosesTheMacroFolderByTheDefaultRule) {
    struct Case {
        const char* what;
        std::optional<std::string> macro_path;
        std::optional<std::string> amacro;
        std::string folder;
        // True where the default "MACRO" folder under the editor's is chosen. A stored path, or
        // the editor's own folder when the list already has macros, gives false.
        bool make;
    } cases[] = {
        {"stored path used as stored", "E:\\Editor\\Macro\\\0"s, {}, "E:\\Editor\\Macro\\", false},
        {"no list, no path", {}, {}, "E:\\Zen\\MACRO", true},
        {"empty path, empty slots, editor bytes after them", "\0"s, zeros(160) + "own\0",
         "E:\\Zen\\MACRO", true},
        {"macros but no path", {}, "a.mac\0A\0"s + zeros(158), "E:\\Zen", false},
        {"only slot 80's title", {}, zeros(159) + "T\0", "E:\\Zen", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeA(HKEY_CURRENT_USER, kEditorRoot);
        // read_macro_path fails without the Env key, and the assertion below needs it to succeed
        // even in cases with no stored path.
        make_key(kEnv);
        if (c.macro_path) put(kEnv, "MacroPath", {REG_SZ, *c.macro_path});
        if (c.amacro) put(kAssign, "Amacro", {REG_BINARY, *c.amacro});
        load_both();
        char path[setup::kPathBuffer];
        ASSERT_TRUE(setup::read_macro_path(path));
        char folder[setup::kPathBuffer];
        // Starts as the opposite of the expected value, so an output left unset fails the test.
        bool make = !c.make;
        EXPECT_TRUE(setup::choose_macro_folder(path, list_, "E:\\Zen", folder, make));
        EXPECT_EQ(std::string(folder), c.folder);
        EXPECT_EQ(make, c.make);
    }
}

TEST_F(SettingsStore, AMacroFolderThatWouldNotFitIsNotChosen) {
    // An empty list together with an empty path leads to the editor's folder plus "\MACRO", the
    // one choice that makes the path longer.
    ASSERT_TRUE(setup::byte_string_fill(list_, 160, 0));
    const std::string editor = "C:\\" + std::string(511, 'e');  // 514 bytes + "\MACRO" = 520
    char folder[setup::kPathBuffer];
    bool make = true;
    EXPECT_FALSE(setup::choose_macro_folder("", list_, editor.c_str(), folder, make));
    // `make` went in as true, so a refusal has to reset it as well as empty the folder.
    EXPECT_FALSE(make);
    EXPECT_EQ(std::string(folder), "");
}

TEST_F(SettingsStore, AStoredMacroPathThatIsNotAbsoluteIsNotChosen) {
    ASSERT_TRUE(setup::byte_string_fill(list_, 160, 0));
    // In turn: rooted but without a drive, relative, relative to a drive's current folder, and
    // arbitrary bytes. None of them may fall back to the default folder, although the list is
    // empty.
    for (const std::string& stored : {"\\MACRO"s, "MACRO"s, "C:MACRO"s, "\x8f\x01\xfe\x7f"s}) {
        SCOPED_TRACE(stored);
        // Preset text shows that a refusal clears the buffer.
        char folder[setup::kPathBuffer] = "untouched";
        bool make = true;
        EXPECT_FALSE(setup::choose_macro_folder(stored.c_str(), list_, "E:\\Zen", folder, make));
        EXPECT_FALSE(make);
        EXPECT_EQ(std::string(folder), "");
    }
}

// ---------------------------------------------------------------------------
// Writing back
// ---------------------------------------------------------------------------

TEST_F(SettingsStore, WritesBackTheCompletedListAndTheTableAsBinary) {
    // Loading fills up both values, and storing writes back the filled form. The table starts as
    // REG_SZ to show that the store sets its own type instead of keeping the old one.
    put(kAssign, "Amacro", {REG_BINARY, "a.mac\0T\0x"s});
    put(kAssign, "MacroGroup", {REG_SZ, "Tools\0"s});
    load_both();
    EXPECT_TRUE(setup::store_macro_list(list_));
    EXPECT_TRUE(setup::store_group_name_table(groups_));
    EXPECT_EQ(get(kAssign, "Amacro"), (Raw{REG_BINARY, "a.mac\0T\0x"s + zeros(158)}));
    EXPECT_EQ(get(kAssign, "MacroGroup"), (Raw{REG_BINARY, groups_with(1, "Tools")}));

    // A shorter value replaces a longer one whole, bytes past 160 strings included.
    const std::string shorter = zeros(160) + "\x83\x5C\0"s;
    ASSERT_TRUE(setup::byte_string_assign(list_, shorter.data(), shorter.size()));
    EXPECT_TRUE(setup::store_macro_list(list_));
    EXPECT_EQ(get(kAssign, "Amacro"), (Raw{REG_BINARY, shorter}));
}

// The data length is the path's and its terminator's, never the buffer's.
// (Wine, like Windows NT, adds a terminator that a writer forgot to count.)
TEST_F(SettingsStore, WritesTheMacroPathWithItsTerminator) {
    // The second folder has a character whose second byte in code page 932 is 5C, so code that
    // goes by single bytes would see a backslash inside it.
    for (const char* folder : {"E:\\Zen\\MACRO", "E:\\ソフト\\MACRO"}) {
        SCOPED_TRACE(folder);
        // The old value is longer than either new one, so leftover bytes would show in the
        // comparison below.
        put(kEnv, "MacroPath", {REG_SZ, "old\\much\\longer\\path\0"s});
        EXPECT_TRUE(setup::store_macro_path(folder));
        EXPECT_EQ(get(kEnv, "MacroPath"), (Raw{REG_SZ, std::string(folder) + '\0'}));
    }
}

TEST_F(SettingsStore, AKeyThatCannotBeOpenedForWritingIsReportedAndNothingIsWritten) {
    const std::string list = "a.mac\0A\0"s + zeros(158);
    const std::string groups = groups_with(3, "Tools");
    enum class Store { list, groups, path };
    struct Case {
        const char* what;
        Store store;
        const char* key;
        // False means that the key is absent, not locked; the store has to fail then too, and
        // leave it absent.
        bool key_present;
    } cases[] = {
        {"menu list, Assign.dat locked", Store::list, kAssign, true},
        {"group names, Assign.dat locked", Store::groups, kAssign, true},
        {"macro path, Env locked", Store::path, kEnv, true},
        {"menu list, no Assign.dat", Store::list, kAssign, false},
        {"group names, no Assign.dat", Store::groups, kAssign, false},
        {"macro path, no Env", Store::path, kEnv, false},
    };
    // Filled directly instead of loaded, so what is stored does not depend on the registry state
    // that each case sets up.
    ASSERT_TRUE(setup::byte_string_assign(list_, list.data(), list.size()));
    ASSERT_TRUE(setup::byte_string_assign(groups_, groups.data(), groups.size()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RegDeleteTreeA(HKEY_CURRENT_USER, kEditorRoot);
        // The parent exists, so in the cases without a key just the last level is missing and
        // creating it would be easy.
        make_key("Software\\Pelquorin\\Zentrope");
        std::optional<Raw> before[3];
        if (c.key_present) {
            put(kAssign, "Amacro", {REG_BINARY, "old"});
            put(kAssign, "MacroGroup", {REG_BINARY, "old"});
            put(kEnv, "MacroPath", {REG_SZ, "C:\\old\0"s});
        }
        // Read back instead of assumed, so one comparison serves for old values and for absent
        // ones. All three values are compared, which also catches a store that writes to the wrong
        // place.
        before[0] = get(kAssign, "Amacro");
        before[1] = get(kAssign, "MacroGroup");
        before[2] = get(kEnv, "MacroPath");
        bool stored = true;
        {
            std::optional<WriteLock> lock;
            if (c.key_present) lock.emplace(c.key);
            switch (c.store) {
                case Store::list: stored = setup::store_macro_list(list_); break;
                case Store::groups: stored = setup::store_group_name_table(groups_); break;
                case Store::path: stored = setup::store_macro_path("E:\\Zen\\MACRO"); break;
            }
        }
        EXPECT_FALSE(stored);
        EXPECT_EQ(get(kAssign, "Amacro"), before[0]);
        EXPECT_EQ(get(kAssign, "MacroGroup"), before[1]);
        EXPECT_EQ(get(kEnv, "MacroPath"), before[2]);
        EXPECT_EQ(key_exists(c.key), c.key_present) << "the program never creates these keys";
    }
}

}  // namespace

namespace {

constexpr char kUninstall[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zentrope";

// Under HKEY_LOCAL_MACHINE this needs the right to write there, and it goes to the registry view
// of the test's own process, as no view flag is passed.
void put_uninstall_string(HKEY root, const std::string& value, Caller where = Caller::current()) {
    const CalledFrom called_from(where);
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(root, kUninstall, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   DWORD(value.size() + 1));
    RegCloseKey(key);
}

// The editor's uninstall entry: where a machine-wide install (either
// registry view) or a per-user install registers it, and UninstallString as
// installers write it, quoted and with arguments.
TEST(EditorFolder, IsFoundOnTheMachineOrForTheUserAndTakenFromInsideQuotes) {
    struct Case {
        const char* what;
        const char* machine;  // nullptr: no entry there
        const char* user;
        // The folder is the part before the last backslash, looked for inside the quotes if there
        // are any. For "D:\Zen\Uninst.exe" /log=C:\x\y a search of the whole string would stop in
        // the argument; with no backslash inside the quotes, the one in the argument must not
        // count.
        const char* folder;  // nullptr: the editor counts as not installed
    } cases[] = {
        {"machine, plain", "C:\\Program Files\\Zentrope\\Uninst.exe", nullptr,
         "C:\\Program Files\\Zentrope"},
        {"machine, quoted with arguments", "\"C:\\Program Files\\Zentrope\\Uninst.exe\" /S", nullptr,
         "C:\\Program Files\\Zentrope"},
        {"machine, quoted", "\"D:\\Zen\\Uninst.exe\"", nullptr, "D:\\Zen"},
        {"machine, unclosed quote", "\"D:\\Zen\\Uninst.exe", nullptr, "D:\\Zen"},
        {"quoted, arguments with backslashes", "\"D:\\Zen\\Uninst.exe\" /log=C:\\x\\y", nullptr,
         "D:\\Zen"},
        {"unquoted with arguments stays as read", "D:\\Zen\\Uninst.exe /S", nullptr, "D:\\Zen"},
        {"quoted, no backslash inside", "\"Uninst.exe\" /S\\x", nullptr, nullptr},
        {"per-user install", nullptr,
         "\"C:\\Users\\u\\AppData\\Local\\Programs\\Zentrope\\Uninst.exe\" /currentuser",
         "C:\\Users\\u\\AppData\\Local\\Programs\\Zentrope"},
        {"both: the machine's first", "E:\\Machine\\Uninst.exe", "E:\\User\\Uninst.exe",
         "E:\\Machine"},
        {"neither", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both roots are cleared for each case; a machine entry left from the previous one would
        // win over the user entry being tested.
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kUninstall);
        RegDeleteTreeA(HKEY_CURRENT_USER, kUninstall);
        if (c.machine) put_uninstall_string(HKEY_LOCAL_MACHINE, c.machine);
        if (c.user) put_uninstall_string(HKEY_CURRENT_USER, c.user);
        setup::ByteString uninstall_string, folder;
        bool found = setup::load_editor_folder(uninstall_string, folder);
        EXPECT_EQ(found, c.folder != nullptr);
        if (found && c.folder) {
            // The returned length includes the terminator, unlike the strings in the table.
            EXPECT_EQ(text_of(folder), std::string(c.folder) + '\0');
            EXPECT_EQ(text_of(uninstall_string),
                      std::string(c.machine ? c.machine : c.user) + '\0')
                << "kept as stored";
        }
    }
    // There is no fixture here, so the last case's entries have to be removed by hand.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kUninstall);
    RegDeleteTreeA(HKEY_CURRENT_USER, kUninstall);
}

}  // namespace
