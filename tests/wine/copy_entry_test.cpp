// Copying one entry against the real file system, with the overwrite
// confirmation and the message boxes answered from a second thread, and the
// progress window driven directly.
//
// The dialog templates come from the built SETUP.EXE, loaded as a data file
// from the Windows path in SETUP_EXE_PATH; without it the tests are skipped.
// Narrow literals become code page 932 (-fexec-charset), as in the program.

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "package/entry_paths.h"
#include "package/package.h"
#include "resources/resource_ids.h"
#include "tests/common/called_from.h"
#include "tests/common/wait_until.h"
#include "transfer/copy_entry.h"
#include "ui/overwrite_dialog.h"
#include "ui/progress_status.h"
#include "ui/progress_window.h"

namespace {

using namespace setup;

HINSTANCE setup_module() {
    static HINSTANCE module = [] {
        char path[MAX_PATH * 2];
        DWORD n = GetEnvironmentVariableA("SETUP_EXE_PATH", path, sizeof path);
        if (n == 0 || n >= sizeof path) return HINSTANCE(nullptr);
        return HINSTANCE(LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE));
    }();
    return module;
}

std::string text_of(HWND window) {
    char text[2048] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, LPARAM(text), SMTO_ABORTIFHUNG, 2000,
                        &length);
    return text;
}

void write_file(const std::string& path, const std::string& bytes,
                Caller where = Caller::current()) {
    const CalledFrom called_from(where);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

std::string read_file(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string out(4096, '\0');
    DWORD got = 0;
    ReadFile(h, out.data(), DWORD(out.size()), &got, nullptr);
    CloseHandle(h);
    out.resize(got);
    return out;
}

// The description the dialog should show, worked out here independently.
std::string expected_description(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return "<missing>";
    FILETIME local;
    SYSTEMTIME t;
    FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
    FileTimeToSystemTime(&local, &t);
    unsigned long long size = (unsigned long long)data.nFileSizeHigh << 32 | data.nFileSizeLow;
    std::string digits = std::to_string(size), grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    char date[128];
    std::snprintf(date, sizeof date, "%d年%d月%d日、%d:%02d:%02d", t.wYear, t.wMonth, t.wDay,
                  t.wHour, t.wMinute, t.wSecond);
    return "ｻｲｽﾞ : " + grouped + " Byte\n更新日時 : " + date;
}

// A dialog or message box of this process, as the answering thread saw it.
struct Seen {
    bool overwrite = false;  // the overwrite confirmation, otherwise a box
    std::string caption, text, old_info, new_info;
    HWND owner = nullptr;
    HICON symbol = nullptr, old_icon = nullptr, new_icon = nullptr;
};

enum class Answer { yes, all, no, cancel, ok };

constexpr int kBoxTextId = 0xFFFF;  // a system message box's text

// Answers each new dialog of this process with the next answer, from its own
// thread, while the test thread sits in the dialog's modal loop.
class Answering {
public:
    explicit Answering(std::vector<Answer> answers) : answers_(std::move(answers)) {
        thread_ = std::thread([this] { run(); });
    }
    ~Answering() { stop(); }
    std::vector<Seen> stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
        return seen_;
    }

private:
    static BOOL CALLBACK collect(HWND window, LPARAM parameter) {
        auto* found = reinterpret_cast<std::vector<HWND>*>(parameter);
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        char cls[32] = {};
        GetClassNameA(window, cls, sizeof cls);
        // Not the progress window.
        if (pid == GetCurrentProcessId() && IsWindowVisible(window) &&
            std::string(cls) == "#32770" && !GetDlgItem(window, IDC_PROGRESS_STATUS))
            found->push_back(window);
        return TRUE;
    }

    void run() {
        std::vector<HWND> answered;
        while (!done_) {
            std::vector<HWND> windows;
            EnumWindows(collect, LPARAM(&windows));
            for (HWND w : windows) {
                if (std::find(answered.begin(), answered.end(), w) != answered.end()) continue;
                answered.push_back(w);
                Seen s;
                s.overwrite = GetDlgItem(w, IDC_OVERWRITE_EXISTS) != nullptr;
                // A loaded machine may show the window before its texts are set;
                // the overwrite question also shows both files and its symbol.
                HWND message = GetDlgItem(w, s.overwrite ? IDC_OVERWRITE_EXISTS : kBoxTextId);
                test_wait::wait_until(5000, [&] {
                    if (text_of(w).empty() || text_of(message).empty()) return false;
                    return !s.overwrite ||
                           (!text_of(GetDlgItem(w, IDC_OVERWRITE_OLD_INFO)).empty() &&
                            !text_of(GetDlgItem(w, IDC_OVERWRITE_NEW_INFO)).empty() &&
                            SendDlgItemMessageA(w, IDC_OVERWRITE_SYMBOL, STM_GETICON, 0, 0) != 0);
                });
                s.caption = text_of(w);
                s.text = text_of(GetDlgItem(w, s.overwrite ? IDC_OVERWRITE_EXISTS : kBoxTextId));
                s.owner = GetWindow(w, GW_OWNER);
                if (s.overwrite) {
                    s.old_info = text_of(GetDlgItem(w, IDC_OVERWRITE_OLD_INFO));
                    s.new_info = text_of(GetDlgItem(w, IDC_OVERWRITE_NEW_INFO));
                    s.symbol =
                        HICON(SendDlgItemMessageA(w, IDC_OVERWRITE_SYMBOL, STM_GETICON, 0, 0));
                    s.old_icon =
                        HICON(SendDlgItemMessageA(w, IDC_OVERWRITE_OLD_ICON, STM_GETICON, 0, 0));
                    s.new_icon =
                        HICON(SendDlgItemMessageA(w, IDC_OVERWRITE_NEW_ICON, STM_GETICON, 0, 0));
                }
                seen_.push_back(s);
                Answer a = next_ < answers_.size() ? answers_[next_++] : Answer::cancel;
                int id = a == Answer::yes ? IDYES : a == Answer::all ? 3 : a == Answer::no ? IDNO
                         : a == Answer::ok ? IDOK : IDCANCEL;
                PostMessageA(GetDlgItem(w, id), BM_CLICK, 0, 0);
            }
            Sleep(10);
        }
    }

    std::vector<Answer> answers_;
    std::size_t next_ = 0;
    std::vector<Seen> seen_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

const std::string kCopyFailed =
    "\n\nﾌｧｲﾙのｺﾋﾟｰに失敗しました。ﾌｧｲﾙが正しく存在しているか確認してください。\nｾｯﾄｱｯﾌﾟを中断します。";
const std::string kTitle = "Zentropeﾏｸﾛ ｾｯﾄｱｯﾌﾟ";

class CopyEntry : public testing::Test {
protected:
    void SetUp() override {
        if (!setup_module()) GTEST_SKIP() << "SETUP_EXE_PATH not given";
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        root_ = std::string(temp) + "copy_entry_test";
        CreateDirectoryA(root_.c_str(), nullptr);
        source_ = root_ + "\\pkg";
        editor_ = root_ + "\\Zen";
        macros_ = editor_ + "\\MACRO";
        for (const auto& f : {source_, editor_, macros_}) CreateDirectoryA(f.c_str(), nullptr);
        package_ = source_ + "\\SETUP.ZMS";
        write_file(package_,
                   "[Install Macros]\r\n"
                   "FileName1=a.mac\r\n"
                   "FileName2=gone.mac\r\n"
                   "FileName3=a.mac\r\n"
                   "Path3=" + std::string(500, 'x') + "\\\r\n"
                   "FileName4=tool.exe\r\n");
        write_file(source_ + "\\a.mac", "new macro");
        DeleteFileA(target().c_str());
        progress_ = open_progress_window(setup_module(), 3);
    }
    void TearDown() override {
        if (progress_) close_progress_window(progress_);
    }

    std::string target() const { return macros_ + "\\a.mac"; }

    CopyOutcome copy(const char* key, bool& overwrite_all, const std::string& macro_folder = "") {
        std::string path_key = std::string("Path") + (key + 8);  // FileNameN -> PathN
        const std::string& macros = macro_folder.empty() ? macros_ : macro_folder;
        return copy_entry(setup_module(), Package(package_.c_str()).section("Install Macros"), key,
                          path_key.c_str(), source_.c_str(),
                          system_folder_sources(editor_.c_str(), macros.c_str()), overwrite_all,
                          progress_);
    }
    // What the window shows once painted: small copies follow each other
    // within a frame unpainted.
    std::string progress_target() const {
        show_progress_now(progress_);
        return text_of(GetDlgItem(progress_, IDC_PROGRESS_TARGET));
    }

    std::string root_, source_, editor_, macros_, package_;
    HWND progress_ = nullptr;
};

TEST_F(CopyEntry, OutcomesWithoutAQuestion) {
    bool overwrite_all = false;
    Answering answering({});
    // Source and target the same file, named in another letter case.
    std::string upper = source_;
    for (char& c : upper) c = char(toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(copy("FileName1", overwrite_all, upper), CopyOutcome::same_file);
    EXPECT_EQ(progress_target(), upper + "\\a.mac");
    EXPECT_EQ(read_file(source_ + "\\a.mac"), "new macro");

    EXPECT_EQ(copy("FileName9", overwrite_all), CopyOutcome::entry_missing);
    EXPECT_EQ(progress_target(), upper + "\\a.mac");  // a missing entry shows nothing

    EXPECT_EQ(copy("FileName1", overwrite_all), CopyOutcome::copied);
    EXPECT_EQ(read_file(target()), "new macro");
    EXPECT_EQ(progress_target(), target());

    write_file(target(), "old macro");
    overwrite_all = true;
    EXPECT_EQ(copy("FileName1", overwrite_all), CopyOutcome::copied);
    EXPECT_EQ(read_file(target()), "new macro");
    EXPECT_TRUE(overwrite_all);
    EXPECT_TRUE(answering.stop().empty());
}

TEST_F(CopyEntry, FailuresNameTheTarget) {
    bool overwrite_all = false;
    Answering answering({Answer::ok, Answer::ok, Answer::ok});
    EXPECT_EQ(copy("FileName2", overwrite_all), CopyOutcome::failed);  // no such source file
    EXPECT_EQ(progress_target(), macros_ + "\\gone.mac");
    // A target that would not fit once placed in the macro folder is never cut.
    EXPECT_EQ(copy("FileName3", overwrite_all), CopyOutcome::failed);
    // The same path as the source, but no file there: not a file in place.
    EXPECT_EQ(copy("FileName2", overwrite_all, source_), CopyOutcome::failed);
    std::vector<Seen> seen = answering.stop();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].text, source_ + "\\gone.mac" + kCopyFailed);
    EXPECT_FALSE(seen[0].overwrite);
    EXPECT_EQ(seen[0].caption, kTitle);
    EXPECT_EQ(seen[0].text, macros_ + "\\gone.mac" + kCopyFailed);
    // Too wide for any box, it is shortened to the end that fits, its file
    // name kept.
    const std::string shown = seen[1].text.substr(0, seen[1].text.find('\n'));
    EXPECT_EQ(shown.rfind("...xxx", 0), 0u) << shown;
    EXPECT_LT(shown.size(), 500u);
    EXPECT_EQ(seen[1].text, shown + kCopyFailed);
    EXPECT_EQ(shown.substr(shown.size() - 6), "\\a.mac");
    EXPECT_EQ(seen[0].owner, nullptr);
}

TEST_F(CopyEntry, EachAnswerToTheOverwriteQuestion) {
    struct Case {
        Answer answer;
        CopyOutcome outcome;
        const char* content_after;
        bool overwrite_all_after;
    } cases[] = {
        {Answer::yes, CopyOutcome::copied, "new macro", false},
        {Answer::all, CopyOutcome::copied, "new macro", true},
        {Answer::no, CopyOutcome::kept, "old macro", false},
        // Said by the install, which knows what the run leaves.
        {Answer::cancel, CopyOutcome::cancelled, "old macro", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        write_file(target(), "old macro");
        bool overwrite_all = false;
        std::string old_info = expected_description(target());
        std::string new_info = expected_description(source_ + "\\a.mac");
        Answering answering({c.answer, Answer::ok});
        EXPECT_EQ(copy("FileName1", overwrite_all), c.outcome);
        std::vector<Seen> seen = answering.stop();
        EXPECT_EQ(read_file(target()), c.content_after);
        EXPECT_EQ(overwrite_all, c.overwrite_all_after);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(seen[0].overwrite);
        EXPECT_EQ(seen[0].caption, kTitle + " - ﾌｧｲﾙの上書きの確認");
        EXPECT_EQ(seen[0].text, "'" + target() + "' ﾌｧｲﾙがすでに存在します。");
        EXPECT_EQ(seen[0].old_info, old_info);
        EXPECT_EQ(seen[0].new_info, new_info);
        EXPECT_EQ(seen[0].owner, progress_);
        EXPECT_NE(seen[0].symbol, nullptr);  // from the system's shell library
    }
}

TEST_F(CopyEntry, BothFileIconsAreTheNewFilesTypeIcon) {
    // A program file has an icon of its own type whatever the associations.
    char notepad[MAX_PATH];
    GetWindowsDirectoryA(notepad, MAX_PATH);
    ASSERT_TRUE(CopyFileA((std::string(notepad) + "\\notepad.exe").c_str(),
                          (source_ + "\\tool.exe").c_str(), FALSE));
    write_file(macros_ + "\\tool.exe", "old");
    bool overwrite_all = false;
    Answering answering({Answer::no});
    EXPECT_EQ(copy("FileName4", overwrite_all), CopyOutcome::kept);
    std::vector<Seen> seen = answering.stop();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].new_icon, nullptr);
    EXPECT_EQ(seen[0].old_icon, seen[0].new_icon);
    EXPECT_EQ(read_file(macros_ + "\\tool.exe"), "old");
}

// Run from the macro folder, ア.MAC goes to ヂ.MAC beside it: their second
// bytes (0x41, 0x61) only look like one letter in two cases.
TEST_F(CopyEntry, NamesThatDifferInASecondByteAreTwoFiles) {
    WritePrivateProfileStringA("Install Macros", "FileName5", "ア.MAC", package_.c_str());
    WritePrivateProfileStringA("Install Macros", "Path5", "ヂ.MAC", package_.c_str());
    write_file(source_ + "\\ア.MAC", "new macro");
    DeleteFileA((source_ + "\\ヂ.MAC").c_str());
    bool overwrite_all = false;
    Answering answering({});
    EXPECT_EQ(copy("FileName5", overwrite_all, source_), CopyOutcome::copied);
    EXPECT_EQ(read_file(source_ + "\\ヂ.MAC"), "new macro");
    EXPECT_TRUE(answering.stop().empty());
}

// A name longer than its 259 bytes would be cut to another file's name
// (...\notes.txt); such an entry is refused as a path that does not fit, and
// the message names no file.
TEST_F(CopyEntry, ANameCutByItsBufferIsNotCopied) {
    WritePrivateProfileStringA("Install Macros", "FileName6",
                               (std::string(249, 'a') + "\\notes.txt.orig").c_str(),
                               package_.c_str());
    bool overwrite_all = false;
    Answering answering({Answer::ok});
    EXPECT_EQ(copy("FileName6", overwrite_all), CopyOutcome::failed);
    std::vector<Seen> seen = answering.stop();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, kCopyFailed);
}

TEST_F(CopyEntry, DescribesLargeAndUnreadableFiles) {
    std::string big = root_ + "\\big.bin";
    HANDLE h = CreateFileA(big.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    size.QuadPart = 5LL << 30;  // sparse on the host file system
    SetFilePointerEx(h, size, nullptr, FILE_BEGIN);
    bool made = SetEndOfFile(h) != FALSE;
    CloseHandle(h);
    char out[256];
    if (made) {
        describe_file(out, big.c_str());
        EXPECT_EQ(std::string(out), expected_description(big));
        EXPECT_NE(std::string(out).find("5,368,709,120 Byte"), std::string::npos) << out;
    }
    DeleteFileA(big.c_str());

    // Held open by another program without sharing: still described (a
    // scanner or the editor holding it is no reason for "?"). Not there at
    // all: unknown.
    const std::string unknown = "ｻｲｽﾞ : ? Byte\n更新日時 : ?年?月?日、?:?:?";
    std::string held = root_ + "\\held.txt";
    write_file(held, "x");
    h = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    describe_file(out, held.c_str());
    EXPECT_EQ(std::string(out), expected_description(held));
    EXPECT_EQ(std::string(out).rfind("ｻｲｽﾞ : 1 Byte\n", 0), 0u) << out;
    CloseHandle(h);
    describe_file(out, (root_ + "\\nothing.txt").c_str());
    EXPECT_EQ(std::string(out), unknown);
}

bool paint_pending(HWND window) { return GetUpdateRect(window, nullptr, FALSE) != FALSE; }

// The controls and the screen lag behind only while changes follow each
// other within a frame: a change is painted once a frame has passed (at the
// next change or at a report of the copy under way), at once for the last
// entry, and when a notice is to be read beside the window; a paint brings
// every control to the newest state.
TEST(ProgressWindow, ShowsTheNewestStateOnceAFrameHasPassed) {
    if (!setup_module()) GTEST_SKIP() << "SETUP_EXE_PATH not given";
    HWND w = open_progress_window(setup_module(), 5);
    ASSERT_NE(w, nullptr);
    HWND bar = GetDlgItem(w, IDC_PROGRESS_BAR), status = GetDlgItem(w, IDC_PROGRESS_STATUS),
         target = GetDlgItem(w, IDC_PROGRESS_TARGET);
    auto nothing_pending = [&] {
        for (HWND x : {w, bar, status, target})
            if (paint_pending(x)) return false;
        return true;
    };
    auto expect_shown = [&](const char* count, const char* path, int position,
                            Caller where = Caller::current()) {
        const CalledFrom called_from(where);
        EXPECT_EQ(text_of(status), count);
        EXPECT_EQ(text_of(target), path);
        EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), position);
        EXPECT_TRUE(nothing_pending());
    };
    auto a_frame_on = [] {
        const DWORD start = GetTickCount();
        return test_wait::wait_until(1000, [&] { return GetTickCount() - start > 2 * kFrameMs; });
    };
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetWindow(w, GW_OWNER), nullptr);
    EXPECT_EQ(GetWindowLongA(w, GWL_STYLE) & WS_SYSMENU, 0);  // no close box
    PBRANGE range{};
    SendMessageA(bar, PBM_GETRANGE, FALSE, LPARAM(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 5);
    expect_shown("0 / 5  0% 完了", "", 0);  // painted on opening

    // A copy that lasts: its report after a frame paints the newest state.
    advance_progress(w, 1, 5);
    show_copy_target(w, "C:\\Zen\\MACRO\\a.mac");
    ASSERT_TRUE(a_frame_on());
    report_copy_progress(5, 10, w);
    expect_shown("1 / 5  20% 完了", "C:\\Zen\\MACRO\\a.mac", 1);

    // The next change a frame on is painted with it.
    ASSERT_TRUE(a_frame_on());
    advance_progress(w, 2, 5);
    show_copy_target(w, "C:\\Zen\\MACRO\\b.mac");
    expect_shown("2 / 5  40% 完了", "C:\\Zen\\MACRO\\b.mac", 2);

    // Before a notice, whatever the time.
    advance_progress(w, 3, 5);
    show_copy_target(w, "C:\\Zen\\MACRO\\c.mac");
    show_progress_now(w);
    expect_shown("3 / 5  60% 完了", "C:\\Zen\\MACRO\\c.mac", 3);

    advance_progress(w, 4, 5);
    show_copy_target(w, "C:\\Zen\\MACRO\\d.mac");
    // The last entry, at once, with its target.
    advance_progress(w, 5, 5);
    show_copy_target(w, "C:\\Zen\\MACRO\\e.mac");
    expect_shown("5 / 5  100% 完了", "C:\\Zen\\MACRO\\e.mac", 5);

    close_progress_window(w);
    EXPECT_FALSE(IsWindow(w));
}

}  // namespace
