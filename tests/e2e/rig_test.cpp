// The rig's own reading of message boxes: what a person sees, from the moment
// a box shows, also when the box is wider than the screen and its icon lies
// off it; and a box whose icon cannot be seen is reported, never guessed.
// The boxes are shown by a thread of this process, so every icon is known.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/common/wait_until.h"
#include "tests/e2e/rig.h"

namespace e2e {
namespace {

using test_wait::wait_until;

BOOL CALLBACK take_visible_dialog(HWND w, LPARAM out) {
    char cls[16] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (!IsWindowVisible(w) || std::string(cls) != "#32770") return TRUE;
    *reinterpret_cast<HWND*>(out) = w;
    return FALSE;
}

HWND visible_dialog_of(DWORD thread) {
    HWND found = nullptr;
    EnumThreadWindows(thread, take_visible_dialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// A message box shown by a thread of its own until it is answered.
class OwnBox {
public:
    OwnBox(const std::string& text, UINT style)
        : thread_([this, text, style] {
              thread_id_ = GetCurrentThreadId();
              MessageBoxA(nullptr, text.c_str(), "rig", style);
          }) {
        wait_until(10000, [&] { return thread_id_ && (window_ = visible_dialog_of(thread_id_)); });
    }
    ~OwnBox() {
        if (window_) {
            for (int id : {IDOK, IDYES})
                if (HWND button = GetDlgItem(window_, id)) PostMessageW(button, BM_CLICK, 0, 0);
            thread_.join();
        } else {
            thread_.detach();  // never shown: the test has failed already
        }
    }
    HWND window() const { return window_; }

private:
    std::atomic<DWORD> thread_id_{0};
    HWND window_ = nullptr;
    std::thread thread_;
};

constexpr COLORREF kCoverColour = RGB(32, 128, 32);

bool screen_shows(const RECT& area, COLORREF colour) {
    HDC screen = GetDC(nullptr);
    bool all = true;
    for (int x = area.left + 1; x < area.right; x += 5)
        for (int y = area.top + 1; y < area.bottom; y += 5) all = all && GetPixel(screen, x, y) == colour;
    ReleaseDC(nullptr, screen);
    return all;
}

// A plain window kept above everything, painted by a thread of its own.
class Cover {
public:
    explicit Cover(const RECT& area)
        : thread_([this, area] {
              WNDCLASSA wc{};
              wc.lpfnWndProc = DefWindowProcA;
              wc.hInstance = GetModuleHandleA(nullptr);
              wc.hbrBackground = CreateSolidBrush(kCoverColour);
              wc.lpszClassName = "RigTestCover";
              RegisterClassA(&wc);
              window_ = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE,
                                        area.left, area.top, area.right - area.left,
                                        area.bottom - area.top, nullptr, nullptr, wc.hInstance,
                                        nullptr);
              UpdateWindow(window_);
              thread_id_ = GetCurrentThreadId();
              shown_ = true;
              MSG m;
              while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
              DestroyWindow(window_);
          }) {
        EXPECT_TRUE(wait_until(10000, [&] { return shown_ && screen_shows(area, kCoverColour); }))
            << "the cover did not show";
    }
    ~Cover() {
        PostThreadMessageA(thread_id_, WM_QUIT, 0, 0);
        thread_.join();
    }

private:
    std::atomic<bool> shown_{false};
    std::atomic<DWORD> thread_id_{0};
    HWND window_ = nullptr;
    std::thread thread_;
};

const char* icon_name(BoxIcon icon) {
    static const char* names[] = {"none", "error", "warning", "information", "question", "unknown"};
    return names[int(icon)];
}

// A path without blanks makes the box wider than the screen: it is centred,
// its left part with the icon off the screen.
const std::string kLongPath = "C:\\e2e\\" + std::string(300, 'x') + "\\b.mac";

TEST(Rig, ReadsEachIconFromTheFirstMomentAndOffTheScreen) {
    struct Case {
        UINT style;
        BoxIcon icon;
    } cases[] = {
        {MB_ICONERROR, BoxIcon::error},
        {MB_ICONWARNING, BoxIcon::warning},
        {MB_ICONINFORMATION, BoxIcon::information},
        {MB_YESNO | MB_ICONQUESTION, BoxIcon::question},
        {MB_OK, BoxIcon::none},
    };
    for (const std::string& text : {std::string("short"), kLongPath + "\n\nﾌｧｲﾙのｺﾋﾟｰに失敗しました。"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(icon_name(c.icon)) + " with " + text.substr(0, 10));
            OwnBox box(text, c.style);
            ASSERT_TRUE(box.window()) << "the box did not show";
            if (text != "short") {
                RECT r;
                GetWindowRect(box.window(), &r);
                ASSERT_LT(r.left, 0) << "this box fits the screen; the case needs one that does not";
            }
            Shown s = read_window(box.window());  // read at once, as soon as it shows
            EXPECT_EQ(kind_name(s.kind), std::string("box"));
            EXPECT_EQ(s.text, text);
            EXPECT_STREQ(icon_name(s.icon), icon_name(c.icon)) << s.unclear;
        }
    }
}

TEST(Rig, IconThatCannotBeSeenIsUnknownWithTheScores) {
    OwnBox box("short", MB_ICONINFORMATION);
    ASSERT_TRUE(box.window()) << "the box did not show";
    RECT icon;
    GetWindowRect(GetDlgItem(box.window(), 1088), &icon);
    InflateRect(&icon, 8, 8);
    Cover cover(icon);
    Shown s = read_window(box.window());
    EXPECT_STREQ(icon_name(s.icon), "unknown");
    EXPECT_NE(s.unclear.find("information"), std::string::npos) << s.unclear;
}

}  // namespace
}  // namespace e2e
