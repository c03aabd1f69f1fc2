// The progress window while a large file is copied, as the system and a
// person see it: it never counts as hung, it answers the messages others
// send it (a screen reader asking for its texts), its bar moves with the
// bytes, and a key pressed meanwhile does not answer the question that
// follows.
#include "resources/resource_ids.h"
#include "tests/e2e/scenario.h"

#include <commctrl.h>

#include <atomic>
#include <set>
#include <thread>

namespace e2e {
namespace {

constexpr long long kLargeBytes = 3LL << 30;  // 3 GiB, sparse in the package

bool make_sparse_file(const std::string& path, long long bytes) {
    HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER at;
    at.QuadPart = bytes;
    bool ok = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    CloseHandle(h);
    return ok;
}

long long size_of(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data)) return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

BOOL CALLBACK find_progress(HWND window, LPARAM parameter) {
    char cls[16] = {};
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != GetCurrentProcessId() && IsWindowVisible(window) &&
        GetClassNameA(window, cls, sizeof cls) && std::string(cls) == "#32770" &&
        GetDlgItem(window, IDC_PROGRESS_BAR) && GetDlgItem(window, IDC_PROGRESS_TARGET)) {
        *reinterpret_cast<HWND*>(parameter) = window;
        return FALSE;
    }
    return TRUE;
}

// What the watch saw while the first entry, the large file, was copied.
struct Watch {
    int answered = 0, unanswered = 0, hung = 0;
    std::set<LRESULT> positions;
    bool key_sent = false;
};

class Responsive : public Scenario {};

TEST_F(Responsive, ALargeCopyKeepsTheWindowAnsweringAndItsKeysAnswerNothingLater) {
    install_standard_editor();
    const std::string macros = editor_ + "\\MACRO";
    make_folders(macros);
    write_file(macros + "\\a.mac", "old");
    std::string package = write_package(
        "LargePackage",
        "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=ﾗｰｼﾞ\r\nInternalName=Large\r\n"
        "MacroVersion=1\r\n[Install Macros]\r\nFileName1=large.mac\r\nMacroTitle1=L\r\n"
        "FileName2=a.mac\r\nMacroTitle2=A\r\n[Group]\r\nInstallToMainGroup=yes\r\n");
    write_file(package + "\\a.mac", "new");
    ASSERT_TRUE(make_sparse_file(package + "\\large.mac", kLargeBytes));

    Watch watch;
    std::atomic<bool> stop{false};
    std::thread watcher([&] {
        HWND progress = nullptr;
        while (!stop && !progress) {
            EnumWindows(find_progress, reinterpret_cast<LPARAM>(&progress));
            Sleep(5);
        }
        HWND status = GetDlgItem(progress, IDC_PROGRESS_STATUS);
        HWND bar = GetDlgItem(progress, IDC_PROGRESS_BAR);
        DWORD start = GetTickCount();
        while (!stop && IsWindow(progress)) {
            // A key pressed as a person presses it, once the copy is under way.
            if (!watch.key_sent && GetTickCount() - start > 300) {
                SetForegroundWindow(progress);
                INPUT keys[2] = {};
                keys[0].type = keys[1].type = INPUT_KEYBOARD;
                keys[0].ki.wVk = keys[1].ki.wVk = VK_RETURN;
                keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
                SendInput(2, keys, sizeof(INPUT));
                watch.key_sent = true;
            }
            wchar_t text[64] = {};
            DWORD_PTR n = 0;
            // Asked as a screen reader asks, with a bound of its own.
            bool answered = SendMessageTimeoutW(status, WM_GETTEXT, 64, LPARAM(text),
                                                SMTO_ABORTIFHUNG, 1000, &n) != 0;
            // Only while the large file, the first entry, is being copied:
            // the window shows it from the copy's first report on.
            if (answered && narrow(text) == "0 / 2  0% 完了") {
                Sleep(5);
                continue;
            }
            // The percent follows the bar, from 0 up to 50 at the copy's end.
            if (answered && narrow(text).rfind("1 / 2  ", 0) != 0) break;
            if (IsHungAppWindow(progress)) ++watch.hung;
            if (answered) {
                ++watch.answered;
                DWORD_PTR position = 0;
                if (SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 1000, &position))
                    watch.positions.insert(LRESULT(position));
            } else {
                ++watch.unanswered;
            }
            Sleep(20);
        }
    });

    bool asked = false;
    RunOptions o;
    o.program = package + "\\SETUP.EXE";
    o.working_folder = package;
    o.timeout_ms = 180000;
    RunResult r = run_program(o, [&](const Shown& s, int index) {
        if (s.kind != Kind::overwrite) return agree_to_everything(s, index);
        asked = true;
        return click(IDNO);  // keep the old file
    });
    stop = true;
    watcher.join();

    EXPECT_EQ(r.exit_code, 0u) << r.transcript();
    EXPECT_EQ(size_of(macros + "\\large.mac"), kLargeBytes);
    EXPECT_TRUE(watch.key_sent) << "the copy ended before the key could be pressed";
    EXPECT_GE(watch.answered, 5) << "the copy was too short to watch";
    EXPECT_EQ(watch.unanswered, 0) << "messages sent during the copy went unanswered";
    EXPECT_EQ(watch.hung, 0) << "the window counted as hung";
    EXPECT_GE(watch.positions.size(), 3u) << "the bar did not move with the bytes";
    EXPECT_TRUE(asked) << "the key answered the overwrite question\n" << r.transcript();
    EXPECT_EQ(read_file(macros + "\\a.mac"), "old");

    DeleteFileW(widen(macros + "\\large.mac").c_str());
    DeleteFileW(widen(package + "\\large.mac").c_str());
}

}  // namespace
}  // namespace e2e
