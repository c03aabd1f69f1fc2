// The uninstall's group step against the real registry. Its failure cannot be
// brought about from outside a run: the menu list and the group names are
// values of one key, written one right after the other, so the table is
// refused only when that key's rights change in between. Here the key is
// made unwritable before the step itself runs.
//
// Narrow literals become code page 932 (-fexec-charset), as in the program.

#include <windows.h>

#include <sddl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "driver/setup_driver.h"
#include "tests/common/called_from.h"
#include "tests/common/wait_until.h"

namespace {

// The Assign.dat key lies below this root, so deleting the root's tree removes it too. The record
// key stands apart and is deleted on its own.
constexpr char kEditorRoot[] = "Software\\Pelquorin";
constexpr char kAssignKey[] = "Software\\Pelquorin\\Zentrope\\Assign.dat";
constexpr char kRecordKey[] = "Software\\Wexly\\ZenMacroSetup\\GroupStepTest";

struct Box {
    std::string caption;
    std::string text;
    bool error_icon;
};

// Brings window text back to code page 932, so that it compares with the narrow literals. The
// length -1 makes n count the closing zero, hence n - 1; a failed conversion gives 0 and so an
// empty string.
std::string narrow(const wchar_t* wide) {
    char out[2048];
    int n = WideCharToMultiByte(932, 0, wide, -1, out, sizeof out, nullptr, nullptr);
    return n > 0 ? std::string(out, n - 1) : std::string();
}

// Answers with OK every message box that this thread shows while it lives,
// and keeps what each one said.
class BoxAnswerer {
public:
    // Must be built on the thread that will show the boxes, since that thread's id is the one
    // watched. worker_ is declared last, so the flag, the lock and both lists exist before watch()
    // uses them.
    BoxAnswerer() : owner_(GetCurrentThreadId()), worker_([this] { watch(); }) {}
    // The worker uses the members until its loop ends, so it is joined before they go away.
    ~BoxAnswerer() {
        stop_ = true;
        worker_.join();
    }
    std::vector<Box> seen() {
        std::lock_guard<std::mutex> hold(lock_);
        return seen_;
    }

private:
    void watch() {
        while (!stop_) {
            EnumThreadWindows(owner_, answer, reinterpret_cast<LPARAM>(this));
            Sleep(20);
        }
    }
    static BOOL CALLBACK answer(HWND window, LPARAM self_pointer) {
        auto* self = reinterpret_cast<BoxAnswerer*>(self_pointer);
        wchar_t class_name[32];
        GetClassNameW(window, class_name, 32);
        // Message boxes are dialogs of class #32770. TRUE for any other window keeps the
        // enumeration going.
        if (!IsWindowVisible(window) || std::wstring(class_name) != L"#32770") return TRUE;
        // A box stays open until its thread handles the posted OK, so a later pass can meet it
        // again and would record it twice. This list is used by the worker alone and needs no
        // lock.
        if (std::find(self->answered_.begin(), self->answered_.end(), window) !=
            self->answered_.end())
            return TRUE;
        wchar_t caption[256] = {}, text[1024] = {};
        // A loaded machine may show the box a moment before its texts are set.
        test_wait::wait_until(5000, [&] {
            GetWindowTextW(window, caption, 256);
            GetDlgItemTextW(window, 0xFFFF, text, 1024);
            return caption[0] && text[0];
        });
        // The system's error icon is a shared one, so its handle can be compared with what
        // LoadIconA returns here.
        LRESULT icon = SendDlgItemMessageW(window, 1088, STM_GETICON, 0, 0);
        {
            // The box is recorded before OK is posted. When the code under test gets back from its
            // box, the entry is thus already there for seen().
            std::lock_guard<std::mutex> hold(self->lock_);
            self->seen_.push_back(
                {narrow(caption), narrow(text),
                 icon == reinterpret_cast<LRESULT>(LoadIconA(nullptr, IDI_HAND))});
        }
        self->answered_.push_back(window);
        PostMessageW(window, WM_COMMAND, IDOK, 0);
        return TRUE;
    }

    DWORD owner_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::vector<Box> seen_;
    std::vector<HWND> answered_;
    std::thread worker_;
};

// Creates the key if it is missing. It asks for KEY_ALL_ACCESS, which a key locked by set_dacl
// refuses, so the values have to be stored before the lock is set.
void set_binary(const char* key_path, const char* name, DWORD type, const std::string& data,
                Caller where = Caller::current()) {
    const CalledFrom called_from(where);
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key_path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   DWORD(data.size()));
    RegCloseKey(key);
}

// Gives the raw bytes, zeros included, so that a comparison covers the whole table. When the key
// or value cannot be read the result is empty; a missing key leaves type as the caller set it.
std::string stored_groups(DWORD& type) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kAssignKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
    char data[512];
    DWORD size = sizeof data;
    LONG status =
        RegQueryValueExA(key, "MacroGroup", nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? std::string(data, size) : "";
}

// Opens the key for WRITE_DAC alone. The lock used below does not deny that right, so the same
// function can set the lock and lift it again.
void set_dacl(const char* sddl, Caller where = Caller::current()) {
    const CalledFrom called_from(where);
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_TRUE(
        ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd, nullptr));
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kAssignKey, 0, WRITE_DAC, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd), ERROR_SUCCESS);
    RegCloseKey(key);
    LocalFree(sd);
}

// The table is seven slots of 31 bytes, 217 in all, with groups counted from 1: group 3 starts at
// 31 * 2 = 62. As many bytes are replaced as the name has, so the length stays 217.
std::string table_with(int group, const std::string& name) {
    std::string t(217, '\0');
    t.replace(std::size_t(31) * (group - 1), name.size(), name);
    return t;
}

class UninstallGroupStep : public testing::Test {
protected:
    void SetUp() override {
        clean();
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        copy_ = std::string(temp) + "uninstall_group_step.zms";
        HANDLE h = CreateFileA(copy_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        const std::string text = "[Group]\r\nGroupName=ﾃｽﾄ\r\n";
        DWORD written;
        WriteFile(h, text.data(), DWORD(text.size()), &written, nullptr);
        CloseHandle(h);
        // With three null names this call drops the cached profile, so a later profile read takes
        // the file just written.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, copy_.c_str());
    }
    void TearDown() override {
        clean();
        DeleteFileA(copy_.c_str());
    }
    // A row may have left the key locked. Full access is given back first, so that the deletion
    // and the next set_binary are not refused.
    static void clean() {
        HKEY key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kAssignKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            RegCloseKey(key);
            set_dacl("D:(A;;KA;;;WD)");
        }
        RegDeleteTreeA(HKEY_CURRENT_USER, kEditorRoot);
        RegDeleteTreeA(HKEY_CURRENT_USER, kRecordKey);
        RegDeleteKeyA(HKEY_CURRENT_USER, kRecordKey);
    }
    std::string copy_;
};

TEST_F(UninstallGroupStep, WritesTheTableOnlyWhenItBlankedANameAndReportsARefusal) {
    const std::string text_refused =
        "Zentropeﾏｸﾛ情報のﾚｼﾞｽﾄﾘｵｰﾌﾟﾝに失敗しました。\nWindows NT "
        "の場合はアクセス権を確認してください。"
        "\n\nｾｯﾄｱｯﾌﾟを中止します。";
    // The table is stored as REG_NONE, so type_after tells a write even where the bytes would be
    // equal. The locked rows that still expect true show that no write was tried, since one would
    // have been refused.
    struct Case {
        const char* what;
        std::uint32_t first_slot;
        std::string table;
        bool locked;
        bool result;
        bool refused;       // the message was shown
        std::string after;  // the stored table afterwards
        DWORD type_after;
    } cases[] = {
        {"blanked and written", 31, table_with(3, "ﾃｽﾄ"), false, true, false,
         std::string(217, '\0'), REG_BINARY},
        {"blanked, but the table cannot be written", 31, table_with(3, "ﾃｽﾄ"), true, false, true,
         table_with(3, "ﾃｽﾄ"), REG_NONE},
        {"another name: nothing to write", 31, table_with(3, "別"), true, true, false,
         table_with(3, "別"), REG_NONE},
        {"main menu: no group step", 10, table_with(1, "ﾃｽﾄ"), true, true, false,
         table_with(1, "ﾃｽﾄ"), REG_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clean();
        // Stored with another type than the program writes, so a write shows.
        set_binary(kAssignKey, "MacroGroup", REG_NONE, c.table);
        set_binary(kRecordKey, "1", REG_DWORD,
                   std::string(reinterpret_cast<const char*>(&c.first_slot), 4));
        // Denies 0x6, the rights to set values and to create subkeys. KEY_READ holds neither, so
        // the table can still be read back. The denying entry stands first because entries are
        // taken in order.
        if (c.locked) set_dacl("D:(D;;0x6;;;WD)(A;;KA;;;WD)");

        setup::SetupContext context;
        setup::byte_string_fill(context.macro_list, 160, 0);
        setup::byte_string_assign(context.group_names, c.table.data(), c.table.size());
        lstrcpyA(context.record_key_path, kRecordKey);
        lstrcpyA(context.package_copy_path, copy_.c_str());
        std::vector<Box> boxes;
        bool result;
        {
            // A message box would block the call for good, so the answerer has to be running
            // before it. The block ends the worker before the results are judged.
            BoxAnswerer answerer;
            result = setup::clear_package_group(context);
            boxes = answerer.seen();
        }

        EXPECT_EQ(result, c.result);
        if (c.refused) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, "Zentropeﾏｸﾛ ｾｯﾄｱｯﾌﾟ");
            EXPECT_EQ(boxes[0].text, text_refused);
            EXPECT_TRUE(boxes[0].error_icon);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        DWORD type = 0;
        EXPECT_EQ(stored_groups(type), c.after);
        EXPECT_EQ(type, c.type_after);
    }
}

}  // namespace
