// The change hook against the system: each changing call of the file,
// profile and registry services tells an observer before and after, with
// the subject and the system's result, and the caller still reads the
// call's own last error whatever the observer did meanwhile.
//
// Narrow literals become code page 932 (-fexec-charset), as in the program.
#include "platform/change_hook.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/profile.h"
#include "platform/registry.h"

namespace {

// One notification as the observer got it, with the texts copied into strings it owns. The
// defaulted equality covers all six fields, so comparing two vectors checks subject, result and
// order together.
struct Heard {
    std::string kind, subject, name, detail, text;
    unsigned long error;
    bool operator==(const Heard&) const = default;
};
// Lets a failed expectation print its fields; the brackets make an empty text visible beside
// "<null>".
std::ostream& operator<<(std::ostream& out, const Heard& h) {
    return out << h.kind << " " << h.subject << " [" << h.name << "] [" << h.detail << "] ["
               << h.text << "] " << h.error;
}

// A std::string cannot be built from a null pointer, and the marker keeps null apart from an empty
// text.
std::string text(const char* s) { return s ? s : "<null>"; }

// Observers stay for the program's life: this one records while a test wants it.
struct Recorder {
    bool on = false;
    // Only counted, because the result is not known before the call; the count is matched with the
    // number of calls at the end.
    int befores = 0;
    std::vector<Heard> heard;
};
Recorder recorder;

// SetUp calls this for each test, but only the first call registers. The observer is static, so it
// outlives every test that uses it.
platform::ChangeObserver& observer() {
    static platform::ChangeObserver o{
        [](const platform::Change&) {
            if (!recorder.on) return;
            ++recorder.befores;
            // Differs from the codes the tests expect (2, 80, 183), so it would show if it reached
            // the caller.
            SetLastError(12345);  // an observer that calls the system
        },
        [](const platform::Change& c, unsigned long error) {
            if (!recorder.on) return;
            recorder.heard.push_back({platform::change_kind_name(c.kind), text(c.subject),
                                      text(c.name), text(c.detail), text(c.text), error});
            // The result arrived as a parameter and is already stored, so this disturbs only the
            // thread's last error.
            SetLastError(12345);
        },
        nullptr};
    static bool watched = false;
    if (!watched) platform::watch_changes(o);
    watched = true;
    return o;
}

class ChangeHook : public testing::Test {
protected:
    // Clears what a broken run may have left, files before their folder because only an empty
    // folder can be removed. The direct system calls may fail harmlessly when nothing is there.
    void SetUp() override {
        observer();
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder_ = std::string(temp) + "change_hook_test";
        RemoveDirectoryA((folder_ + "\\sub").c_str());
        DeleteFileA((folder_ + "\\a.txt").c_str());
        DeleteFileA((folder_ + "\\b.txt").c_str());
        DeleteFileA((folder_ + "\\p.ini").c_str());
        RemoveDirectoryA(folder_.c_str());
        // Drops the previous test's counts and records; recording starts only after the cleaning.
        recorder = {};
        recorder.on = true;
    }
    void TearDown() override { recorder.on = false; }
    // Only a path at first: the test's own first call creates the folder.
    std::string folder_;
};

TEST_F(ChangeHook, EachFileAndProfileChangeIsHeardWithItsResultAndTheLastErrorKept) {
    const std::string a = folder_ + "\\a.txt", b = folder_ + "\\b.txt", ini = folder_ + "\\p.ini";
    const std::string sub = folder_ + "\\sub";
    const char* n = "<null>";
    // Each call with what it returns, the last error it leaves and what the
    // observer is to hear of it.
    std::vector<Heard> wanted;
    // The last error is read first, before the vector or a failed expectation can change it. In
    // the expected record 0 demands a true result; any other value demands false and that same
    // last error.
    auto expect = [&](bool result, Heard heard) {
        unsigned long error = platform::last_error();
        wanted.push_back(heard);
        EXPECT_EQ(result, heard.error == 0) << heard;
        if (heard.error != 0) {
            EXPECT_EQ(error, heard.error) << heard;
        }
    };
    expect(platform::create_directory(folder_.c_str()), {"folder_made", folder_, n, n, n, 0});
    expect(platform::create_directory(folder_.c_str()), {"folder_made", folder_, n, n, n, 183});
    // SetUp removed a.txt, so this fails with 2; failed calls are heard too.
    expect(platform::delete_file(a.c_str()), {"file_deleted", a, n, n, n, 2});
    // Also creates the file that the copies below read.
    expect(platform::write_private_profile_string("S", "K", "1", ini.c_str()),
           {"profile_written", ini, "K", "S", "1", 0});
    expect(platform::copy_file(ini.c_str(), a.c_str(), true), {"file_copied", a, n, ini, n, 0});
    // The line before created a.txt and true forbids overwriting, hence 80.
    expect(platform::copy_file(ini.c_str(), a.c_str(), true), {"file_copied", a, n, ini, n, 80});
    expect(platform::copy_file_reporting(ini.c_str(), b.c_str(), false, nullptr, nullptr),
           {"file_copied", b, n, ini, n, 0});
    // Refused because a.txt exists, which leaves b.txt in place for the replacing move that
    // follows.
    expect(platform::move_file(b.c_str(), a.c_str()), {"file_moved", a, n, b, n, 183});
    expect(platform::move_file_replacing(b.c_str(), a.c_str()), {"file_replaced", a, n, b, n, 0});
    expect(platform::set_file_attributes(a.c_str(), platform::kAttributeReadOnly),
           {"attributes_set", a, n, n, n, 0});
    // Takes the read-only attribute off again; with it the deletion of a.txt below would fail.
    expect(platform::set_file_attributes(a.c_str(), 0x80), {"attributes_set", a, n, n, n, 0});
    expect(platform::create_directory(sub.c_str()), {"folder_made", sub, n, n, n, 0});
    expect(platform::remove_directory(sub.c_str()), {"folder_removed", sub, n, n, n, 0});
    expect(platform::delete_file(a.c_str()), {"file_deleted", a, n, n, n, 0});
    expect(platform::delete_file(ini.c_str()), {"file_deleted", ini, n, n, n, 0});
    // A flush writes what was written already: not a change of its own.
    platform::write_private_profile_string(nullptr, nullptr, nullptr, ini.c_str());
    // Succeeds only because both files and the subfolder are gone by now.
    expect(platform::remove_directory(folder_.c_str()), {"folder_removed", folder_, n, n, n, 0});

    EXPECT_EQ(recorder.heard, wanted);
    // Sixteen calls, four of them failing, each announced beforehand; the flush would make it
    // seventeen.
    EXPECT_EQ(recorder.befores, int(wanted.size()));
}

TEST_F(ChangeHook, ARegistryChangeNamesTheKeyByThePathItWasOpenedWith) {
    const char* n = "<null>";
    const std::string top = "HKCU\\Software\\ZenHookTest";
    // Removes leftovers without the hook hearing; the results are ignored since the key may not
    // exist.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\ZenHookTest");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\ZenHookTest");

    platform::RegistryKey key, child, opened;
    EXPECT_EQ(platform::reg_create_key_ex(HKEY_CURRENT_USER, "Software\\ZenHookTest",
                                          KEY_ALL_ACCESS, key), ERROR_SUCCESS);
    EXPECT_EQ(std::string(key.path()), top);
    // Opened relative to the first key, so its path is the parent's with "\Sub" added.
    EXPECT_EQ(platform::reg_create_key_ex(key, "Sub", KEY_ALL_ACCESS, child), ERROR_SUCCESS);
    EXPECT_EQ(std::string(child.path()), top + "\\Sub");
    // Reaches the same key from the root and must give the same path. Opening changes nothing, so
    // the wanted list has no record for it.
    EXPECT_EQ(platform::reg_open_key_ex(HKEY_CURRENT_USER, "Software\\ZenHookTest\\Sub", KEY_READ,
                                        opened), ERROR_SUCCESS);
    EXPECT_EQ(std::string(opened.path()), top + "\\Sub");
    platform::reg_set_dword_value(child, "Number", 7);
    platform::reg_set_text_value_932(child, "Text", "日本語");
    platform::reg_delete_value(child, "Number");
    // Never set, so its record carries ERROR_FILE_NOT_FOUND.
    platform::reg_delete_value(child, "Missing");
    // Both handles to Sub are closed before it is deleted through its parent.
    child.reset();
    opened.reset();
    EXPECT_EQ(std::string(child.path()), "");
    platform::reg_delete_key(key, "Sub");

    // Creating or deleting a key names the parent as subject and the subkey as name; a value's
    // subject is its own key.
    std::vector<Heard> wanted = {
        {"key_created", "HKCU", "Software\\ZenHookTest", n, n, 0},
        {"key_created", top, "Sub", n, n, 0},
        {"value_set", top + "\\Sub", "Number", n, n, 0},
        {"value_set", top + "\\Sub", "Text", n, "日本語", 0},
        {"value_deleted", top + "\\Sub", "Number", n, n, 0},
        {"value_deleted", top + "\\Sub", "Missing", n, n, ERROR_FILE_NOT_FOUND},
        {"key_deleted", top, "Sub", n, n, 0},
    };
    // Compared before the deep key below is created, which would add a record.
    EXPECT_EQ(recorder.heard, wanted);

    // Without a path the parent itself is opened, and named so.
    platform::RegistryKey again;
    ASSERT_EQ(platform::reg_open_key_ex(HKEY_CURRENT_USER, nullptr, KEY_READ, again),
              ERROR_SUCCESS);
    EXPECT_EQ(std::string(again.path()), "HKCU");

    // A path longer than the key's buffer is cut at its end.
    std::string deep = "Deeper";
    while (top.size() + deep.size() < platform::kRegistryPathBuffer + 20) deep += "\\Deeper";
    platform::RegistryKey deep_key;
    // Many short parts are used because one key name may have at most 255 characters. The creation
    // itself still succeeds: only the remembered path is cut.
    ASSERT_EQ(platform::reg_create_key_ex(key, deep.c_str(), KEY_READ, deep_key), ERROR_SUCCESS);
    // One less than the buffer, leaving room for the terminating null.
    EXPECT_EQ(std::string(deep_key.path()),
              (top + "\\" + deep).substr(0, platform::kRegistryPathBuffer - 1));
    deep_key.reset();
    key.reset();
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\ZenHookTest");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\ZenHookTest");
}

}  // namespace
