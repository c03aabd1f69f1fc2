// The dialogs at the display's scale: run at 96, 144 and 192 dots per inch
// (scripts/display-scales.sh sets the scale and names it in E2E_DPI; the
// plain suite runs this at its own scale), every dialog of an install and
// an uninstall is checked as a person would look at it: the program is
// aware of the scale, the side picture fills its frame, the overwrite
// question's icons have the size of their frames, and every text fits its
// control. With E2E_SCREENSHOTS set, each dialog is saved there.
#include "resources/resource_ids.h"
#include "tests/e2e/scenario.h"

#include <commctrl.h>

#include <atomic>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace e2e {
namespace {

int screen_dpi() {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The awareness the window runs with (0 unaware, 1 system, 2 per monitor);
// -1 where the system cannot say.
int awareness_of(HWND window) {
    HMODULE user = GetModuleHandleA("user32.dll");
    using ContextOf = void*(WINAPI*)(HWND);
    using AwarenessOf = int(WINAPI*)(void*);
    auto context_of = reinterpret_cast<ContextOf>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetWindowDpiAwarenessContext")));
    auto awareness = reinterpret_cast<AwarenessOf>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
    if (!context_of || !awareness) return -1;
    return awareness(context_of(window));
}

std::string class_name(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// What the dialog manager made of the templates' font at this scale.
HFONT dialog_font(int dpi) {
    return CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH, L"ＭＳ Ｐゴシック");
}

// Each text control whose text needs more room than it has, with the room
// it has and the room it needs.
std::vector<std::string> texts_not_fitting(HWND dialog, int dpi) {
    std::vector<std::string> out;
    HFONT font = dialog_font(dpi);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) continue;
        std::string cls = class_name(child);
        LONG style = GetWindowLongW(child, GWL_STYLE);
        bool button = _stricmp(cls.c_str(), "Button") == 0;
        bool text = _stricmp(cls.c_str(), "Static") == 0 && (style & SS_TYPEMASK) <= SS_RIGHT;
        if (!button && !text) continue;
        wchar_t label[2048] = {};
        DWORD_PTR n = 0;
        SendMessageTimeoutW(child, WM_GETTEXT, 2048, LPARAM(label), SMTO_NORMAL, 5000, &n);
        if (label[0] == 0) continue;
        RECT room;
        GetClientRect(child, &room);
        RECT need{0, 0, room.right, 0};
        int width = room.right, height = room.bottom;
        if (button) {
            // A push button draws its text on one line, inside its edges.
            need.right = 0;
            DrawTextW(dc, label, -1, &need, DT_CALCRECT | DT_SINGLELINE);
            width -= 2 * GetSystemMetrics(SM_CXEDGE) + 2;
        } else {
            DrawTextW(dc, label, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
        }
        if (need.right > width || need.bottom > height)
            out.push_back("control " + std::to_string(GetDlgCtrlID(child)) + " [" +
                          to_utf8(narrow(label)) + "] needs " + std::to_string(need.right) + " x " +
                          std::to_string(need.bottom) + ", has " + std::to_string(width) + " x " +
                          std::to_string(height));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return out;
}

// The width of what an icon control shows: its painted pixels' extent
// (an icon larger than its control is cut at the control's edge).
int icon_width_shown(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    HDC screen = GetDC(nullptr);
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    int left = -1, right = -1;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (GetPixel(screen, x, y) != face) {
                if (left < 0 || x < left) left = x;
                if (x > right) right = x;
            }
    ReleaseDC(nullptr, screen);
    return left < 0 ? 0 : right - left + 1;
}

// How far the side picture's frame is from the size its template gives it
// (33 x 135 dialog units, scaled as the text area beside it, 171 x 132, is),
// in pixels; "" when it has that size.
std::string picture_frame_fault(HWND dialog) {
    HWND picture = nullptr;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) picture = child;
    RECT frame, text;
    if (!picture || !GetWindowRect(picture, &frame) ||
        !GetWindowRect(GetDlgItem(dialog, IDC_MESSAGE_TEXT), &text))
        return "no side picture beside a text area";
    int want_w = (text.right - text.left) * 33 / 171, want_h = (text.bottom - text.top) * 135 / 132;
    int w = frame.right - frame.left, h = frame.bottom - frame.top;
    if (std::abs(w - want_w) <= 2 && std::abs(h - want_h) <= 2) return "";
    return "side picture's frame is " + std::to_string(w) + " x " + std::to_string(h) +
           ", its template makes it " + std::to_string(want_w) + " x " + std::to_string(want_h);
}

// The side picture's pixels on the screen that are none of the design's own
// colours but a blend of two (its gradient and black shadow have no red or
// green; the rest are white, silver and the families' marks).
int blended_picture_pixels(HWND dialog) {
    HWND picture = nullptr;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) picture = child;
    RECT r;
    if (!picture || !GetClientRect(picture, &r)) return -1;
    MapWindowPoints(picture, nullptr, reinterpret_cast<POINT*>(&r), 2);
    HDC screen = GetDC(nullptr);
    int blended = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            COLORREF c = GetPixel(screen, x, y);
            bool own = (GetRValue(c) == 0 && GetGValue(c) == 0) || c == RGB(255, 255, 255) ||
                       c == RGB(192, 192, 192) || c == RGB(0, 255, 0) || c == RGB(255, 0, 0);
            blended += !own;
        }
    ReleaseDC(nullptr, screen);
    return blended;
}

// One macro, scale.mac, into the main group.
constexpr char kOneMacroPackage[] =
    "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=ｽｹｰﾙ ﾃｽﾄ\r\n"
    "InternalName=ScaleTest\r\nMacroVersion=1\r\n"
    "[Install Macros]\r\nFileName1=scale.mac\r\nMacroTitle1=ｽｹｰﾙ\r\n"
    "[Group]\r\nInstallToMainGroup=yes\r\n";

class DisplayScale : public Scenario {};

TEST_F(DisplayScale, EveryDialogIsDrawnForTheDisplaysScale) {
    const int dpi = screen_dpi();
    if (const char* wanted = std::getenv("E2E_DPI")) {
        ASSERT_EQ(dpi, std::atoi(wanted)) << "the display's scale was not set";
    }
    install_standard_editor();
    const std::string macros = editor_ + "\\MACRO";
    // One macro whose file is there already, so that the overwrite question
    // shows above the progress window.
    make_folders(macros);
    write_file(macros + "\\scale.mac", "older");
    std::string package = write_package("ScalePackage", kOneMacroPackage);
    write_file(package + "\\scale.mac", "newer");

    std::vector<std::string> faults;
    std::vector<Kind> kinds;
    auto look = [&](const Shown& s, int index) {
        kinds.push_back(s.kind);
        std::string where = std::string(kind_name(s.kind)) + " #" + std::to_string(index) + ": ";
        if (s.kind != Kind::box) {
            int awareness = awareness_of(s.window);
            if (awareness >= 0 && awareness != 2)
                faults.push_back(where + "DPI awareness " + std::to_string(awareness));
            for (const std::string& f : texts_not_fitting(s.window, dpi)) faults.push_back(where + f);
        }
        if (s.picture_unfilled != -1) {
            std::string frame = picture_frame_fault(s.window);
            if (!frame.empty()) faults.push_back(where + frame);
        }
        if (s.picture_unfilled != 0 && s.picture_unfilled != -1)
            faults.push_back(where + std::to_string(s.picture_unfilled) +
                             " pixels of the side picture's frame show no picture");
        // At 100 % the picture is as sharp as the display's pixels: its
        // edges fall on pixel borders, so no pixel blends two colours.
        if (s.picture_unfilled == 0 && dpi == 96) {
            int blended = blended_picture_pixels(s.window);
            if (blended != 0)
                faults.push_back(where + std::to_string(blended) +
                                 " pixels of the side picture blend two of its colours");
        }
        if (s.kind == Kind::overwrite) {
            HWND progress = GetWindow(s.window, GW_OWNER);
            // The progress window's path and count stay in view beside the question.
            RECT question, field, overlap;
            GetWindowRect(s.window, &question);
            for (int id : {IDC_PROGRESS_TARGET, IDC_PROGRESS_STATUS})
                if (GetWindowRect(GetDlgItem(progress, id), &field) &&
                    IntersectRect(&overlap, &question, &field))
                    faults.push_back(where + "the question (" + std::to_string(question.top) + " to " +
                                     std::to_string(question.bottom) + ") covers the progress window's control " +
                                     std::to_string(id) + " (" + std::to_string(field.top) + " to " +
                                     std::to_string(field.bottom) + ")");
            for (const std::string& f : texts_not_fitting(progress, dpi))
                faults.push_back("progress window: " + f);
            int expected = 32 * dpi / 96;
            for (int id : {IDC_OVERWRITE_SYMBOL, IDC_OVERWRITE_NEW_ICON}) {
                int shown = icon_width_shown(GetDlgItem(s.window, id));
                // Icons leave a margin inside their square; never the
                // system's 32 pixels at a larger scale.
                if (shown > expected || shown < expected * 3 / 4)
                    faults.push_back(where + "icon " + std::to_string(id) + " is " +
                                     std::to_string(shown) + " pixels wide, not about " +
                                     std::to_string(expected));
            }
        }
        return agree_to_everything(s, index);
    };

    RunOptions o;
    o.program = package + "\\SETUP.EXE";
    o.working_folder = package;
    const char* shots = std::getenv("E2E_SCREENSHOTS");
    if (shots) o.screenshot_folder = std::string(shots) + "/scale-install";
    RunResult install = run_program(o, look);
    EXPECT_EQ(install.exit_code, 0u) << install.transcript();
    std::string copy = macros + "\\SETUP.EXE";
    ASSERT_TRUE(file_exists(copy)) << install.transcript();

    o.program = copy;
    o.working_folder = editor_;
    if (shots) o.screenshot_folder = std::string(shots) + "/scale-uninstall";
    RunResult uninstall = run_program(o, look);
    EXPECT_EQ(uninstall.exit_code, 0u) << uninstall.transcript();

    // Every kind of dialog was looked at.
    for (Kind k : {Kind::setup_question, Kind::overwrite, Kind::setup_notice,
                   Kind::uninstall_question, Kind::uninstall_notice})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), k), kinds.end())
            << kind_name(k) << "\n" << install.transcript() << uninstall.transcript();
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << "at " << dpi << " dpi:\n" << all;
}

// A target path of some 190 characters, in the progress window and in the
// overwrite question: its middle gives way, so that the drive, the file name
// and the words after it show, and each text fits its field.
TEST_F(DisplayScale, LongPathsKeepTheirDriveAndFileNameInView) {
    const int dpi = screen_dpi();
    std::string macros = root_ + "\\" + std::string(60, 'm') + "\\ﾏｸﾛ ﾌｫﾙﾀﾞ\\" +
                         std::string(60, 'n') + "\\" + std::string(30, 'o');
    install_editor_with_macro_folder(macros);
    write_file(macros + "\\scale.mac", "older");
    std::string package = write_package("LongPackage", kOneMacroPackage);
    write_file(package + "\\scale.mac", "newer");
    const std::string target = macros + "\\scale.mac";
    ASSERT_GE(target.size(), 190u);

    std::vector<std::string> faults;
    bool asked = false;
    RunOptions o;
    o.program = package + "\\SETUP.EXE";
    o.working_folder = package;
    if (const char* shots = std::getenv("E2E_SCREENSHOTS"))
        o.screenshot_folder = std::string(shots) + "/long-path";
    RunResult r = run_program(o, [&](const Shown& s, int index) {
        if (s.kind == Kind::overwrite) {
            asked = true;
            for (const std::string& f : texts_not_fitting(s.window, dpi)) faults.push_back("overwrite: " + f);
            for (const std::string& f : texts_not_fitting(GetWindow(s.window, GW_OWNER), dpi))
                faults.push_back("progress window: " + f);
            const std::string tail = "\\scale.mac' ﾌｧｲﾙがすでに存在します。";
            EXPECT_EQ(s.text.rfind("'" + root_.substr(0, 3) + "...", 0), 0u) << to_utf8(s.text);
            EXPECT_GE(s.text.size(), tail.size());
            EXPECT_EQ(s.text.substr(s.text.size() - std::min(s.text.size(), tail.size())), tail)
                << to_utf8(s.text);
            EXPECT_EQ(s.progress_target.rfind(root_.substr(0, 3) + "...", 0), 0u)
                << to_utf8(s.progress_target);
            EXPECT_NE(s.progress_target.size(), target.size());
            // What stays after "..." is the path's own end.
            std::string end = s.progress_target.substr(std::min<std::size_t>(6, s.progress_target.size()));
            EXPECT_EQ(target.substr(target.size() - std::min(target.size(), end.size())), end);
        }
        return agree_to_everything(s, index);
    });
    EXPECT_EQ(r.exit_code, 0u) << r.transcript();
    EXPECT_TRUE(asked) << r.transcript();
    EXPECT_EQ(read_file(target), "newer");
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << "at " << dpi << " dpi:\n" << all;
}

// How a message box sits on the screen: within its monitor's work area, its
// OK button on the screen, each line of its text on one line of its own
// (measured in the box's font, the system's message font). "" when so.
std::string box_fault(HWND box, const std::string& text) {
    std::string faults;
    RECT r, ok, screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetWindowRect(box, &r);
    GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &info);
    const RECT& work = info.rcWork;
    auto size = [](const RECT& q) {
        return std::to_string(q.left) + "," + std::to_string(q.top) + " - " + std::to_string(q.right) +
               "," + std::to_string(q.bottom);
    };
    if (r.left < work.left || r.top < work.top || r.right > work.right || r.bottom > work.bottom)
        faults += "the box (" + size(r) + ") is not within the work area (" + size(work) + ")\n";
    HWND button = GetDlgItem(box, IDOK);
    if (!button || !GetWindowRect(button, &ok) || ok.left < screen.left || ok.top < screen.top ||
        ok.right > screen.right || ok.bottom > screen.bottom)
        faults += "its OK button (" + size(ok) + ") is not on the screen\n";
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    RECT room{};
    GetClientRect(GetDlgItem(box, 0xFFFF), &room);
    std::size_t start = 0;
    for (std::size_t end = 0; end != std::string::npos; start = end + 1) {
        end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        // Lines of words may wrap, and a whole path between its folders; a
        // listed name (indented) and a shortened path may not.
        if (line.find("...") == std::string::npos && line.rfind("  ", 0) != 0) continue;
        std::wstring wide = widen(line);
        SIZE need{};
        GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &need);
        if (need.cx > room.right)
            faults += "[" + to_utf8(line) + "] needs " + std::to_string(need.cx) + " pixels, the text has " +
                      std::to_string(room.right) + "\n";
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return faults;
}

// A copy that fails for a target of 250 characters without a break: the
// box names it on one line, its middle shortened, and stays on the screen.
TEST_F(DisplayScale, TheCopyFailureBoxOfALongTargetStaysOnTheScreen) {
    const std::string macros = root_ + "\\" + std::string(250 - root_.size() - 11, 'm');
    install_editor_with_macro_folder(macros);
    // The macro's source is missing from the package: its copy fails.
    std::string package = write_package("FailPackage", kOneMacroPackage);
    const std::string target = macros + "\\scale.mac";
    ASSERT_EQ(target.size(), 250u);
    bool seen = false;
    RunOptions o;
    o.program = package + "\\SETUP.EXE";
    o.working_folder = package;
    if (const char* shots = std::getenv("E2E_SCREENSHOTS"))
        o.screenshot_folder = std::string(shots) + "/copy-failure";
    RunResult r = run_program(o, [&](const Shown& s, int index) {
        if (s.kind == Kind::box && s.text.find("ﾌｧｲﾙのｺﾋﾟｰに失敗しました。") != std::string::npos) {
            seen = true;
            EXPECT_EQ(box_fault(s.window, s.text), "") << to_utf8(s.text);
            // The drive and the file name stay in view.
            EXPECT_EQ(s.text.rfind(root_.substr(0, 3) + "...", 0), 0u) << to_utf8(s.text);
            EXPECT_NE(s.text.find("\\scale.mac\n"), std::string::npos) << to_utf8(s.text);
        }
        return agree_to_everything(s, index);
    });
    EXPECT_TRUE(seen) << r.transcript();
}

// The box of a program copy whose package was uninstalled with its files
// kept (10 macros, 10 files, the package file copy and the program copy):
// their folder once, then each name on a line, the box on the screen.
TEST_F(DisplayScale, TheBoxOfTwentyTwoFilesLeftStaysOnTheScreen) {
    install_standard_editor();
    std::string zms =
        "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=ｽｹｰﾙ ﾃｽﾄ\r\n"
        "InternalName=ScaleMany\r\nMacroVersion=1\r\nUnInstallInfoPath=\\macrodir\\Many\\\r\n"
        "[Install Macros]\r\n";
    std::string files = "[Install Files]\r\n";
    for (int n = 1; n <= 10; ++n) {
        std::string k = std::to_string(n);
        zms += "FileName" + k + "=macro_number_" + k + ".mac\r\nMacroTitle" + k + "=M" + k + "\r\n";
        files += "FileName" + k + "=text_file_number_" + k + ".txt\r\n";
    }
    std::string package = write_package("ManyPackage", zms + files +
                                        "[Make Directory]\r\n1=\\macrodir\\Many\r\n"
                                        "[Group]\r\nInstallToMainGroup=yes\r\n");
    for (int n = 1; n <= 10; ++n) {
        write_file(package + "\\macro_number_" + std::to_string(n) + ".mac", "m");
        write_file(package + "\\text_file_number_" + std::to_string(n) + ".txt", "t");
    }
    RunResult install = run_agreeing(package + "\\SETUP.EXE");
    ASSERT_EQ(install.exit_code, 0u) << install.transcript();
    const std::string copy = editor_ + "\\MACRO\\Many\\SETUP.EXE";
    ASSERT_TRUE(file_exists(copy)) << install.transcript();
    RunOptions o;
    o.program = copy;
    o.working_folder = editor_;
    // Uninstalled, its files kept.
    RunResult kept = run_program(o, [](const Shown& s, int index) {
        if (s.kind == Kind::uninstall_question && s.text.find("ﾌｧｲﾙやﾌｫﾙﾀﾞを削除しますか") != std::string::npos)
            return click(IDCANCEL);
        return agree_to_everything(s, index);
    });
    ASSERT_EQ(kept.exit_code, 0u) << kept.transcript();
    // Taken out of the list of installed programs too: the program copy,
    // run again, names what was left instead of asking for the removal.
    delete_tree(HKEY_CURRENT_USER, std::string(kUserUninstallList) + "\\" + kEntryPrefix + "ScaleMany");
    if (const char* shots = std::getenv("E2E_SCREENSHOTS"))
        o.screenshot_folder = std::string(shots) + "/files-left";
    bool seen = false;
    RunResult r = run_program(o, [&](const Shown& s, int index) {
        if (s.kind == Kind::box && s.text.find("ﾌｧｲﾙが残っています") != std::string::npos) {
            seen = true;
            EXPECT_EQ(box_fault(s.window, s.text), "") << to_utf8(s.text);
            // The folder once, then the names.
            EXPECT_NE(s.text.find("\\MACRO\\\n  macro_number_1.mac\n"), std::string::npos)
                << to_utf8(s.text);
        }
        return agree_to_everything(s, index);
    });
    EXPECT_TRUE(seen) << r.transcript();
}

bool make_sparse_file(const std::string& path, long long bytes) {
    HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER at;
    at.QuadPart = bytes;
    bool ok = SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h);
    CloseHandle(h);
    return ok;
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

// The percent of "N / M  P% 完了", or -1.
int percent_of(const std::string& status) {
    std::size_t end = status.find('%');
    std::size_t start = status.rfind(' ', end);
    if (end == std::string::npos || start == std::string::npos) return -1;
    return std::atoi(status.substr(start + 1, end - start - 1).c_str());
}

// A large file copied first of two entries: what the status text says and
// what the bar shows are the same quantity at every moment looked at, and
// they move together with the bytes (from 0 %, not from the 50 % of the
// entry's count).
TEST_F(DisplayScale, ALargeCopysTextAndBarAgree) {
    install_standard_editor();
    const std::string macros = editor_ + "\\MACRO";
    std::string package = write_package(
        "LargePackage",
        "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=ﾗｰｼﾞ\r\nInternalName=Large\r\n"
        "MacroVersion=1\r\n[Install Macros]\r\nFileName1=large.mac\r\nMacroTitle1=L\r\n"
        "FileName2=a.mac\r\nMacroTitle2=A\r\n[Group]\r\nInstallToMainGroup=yes\r\n");
    write_file(package + "\\a.mac", "new");
    ASSERT_TRUE(make_sparse_file(package + "\\large.mac", 2LL << 30));

    std::atomic<bool> stop{false};
    std::vector<std::string> disagreements;
    std::set<int> moments;  // the percents at which text and bar were seen to agree
    std::thread watcher([&] {
        HWND progress = nullptr;
        while (!stop && !progress) {
            EnumWindows(find_progress, reinterpret_cast<LPARAM>(&progress));
            Sleep(5);
        }
        HWND status = GetDlgItem(progress, IDC_PROGRESS_STATUS);
        HWND bar = GetDlgItem(progress, IDC_PROGRESS_BAR);
        while (!stop && IsWindow(progress)) {
            DWORD_PTR before = 0, after = 0, high = 0, n = 0;
            wchar_t text[64] = {};
            bool read = SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 1000, &before) &&
                        SendMessageTimeoutW(bar, PBM_GETRANGE, FALSE, 0, SMTO_ABORTIFHUNG, 1000, &high) &&
                        SendMessageTimeoutW(status, WM_GETTEXT, 64, LPARAM(text), SMTO_ABORTIFHUNG,
                                            1000, &n) &&
                        SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 1000, &after);
            std::string shown = narrow(text);
            // Looked at while the first entry, the large file, is copied,
            // and between two paints.
            if (read && before == after && high > 0 && shown.rfind("1 / 2  ", 0) == 0) {
                int bar_percent = int((unsigned long long)before * 100 / high);
                int text_percent = percent_of(shown);
                if (bar_percent == text_percent)
                    moments.insert(text_percent);
                else if (disagreements.size() < 5)
                    disagreements.push_back(to_utf8(shown) + " with the bar at " +
                                            std::to_string(before) + " of " + std::to_string(high));
            }
            Sleep(20);
        }
    });
    RunOptions o;
    o.program = package + "\\SETUP.EXE";
    o.working_folder = package;
    o.timeout_ms = 180000;
    RunResult r = run_program(o, agree_to_everything);
    stop = true;
    watcher.join();
    DeleteFileW(widen(macros + "\\large.mac").c_str());
    DeleteFileW(widen(package + "\\large.mac").c_str());

    EXPECT_EQ(r.exit_code, 0u) << r.transcript();
    std::string all;
    for (const std::string& d : disagreements) all += d + "\n";
    EXPECT_TRUE(disagreements.empty()) << all;
    EXPECT_GE(moments.size(), 3u) << "text and bar were seen to agree at fewer than three moments";
    // The first entry's copy begins near 0 %, not at the count's 50 %.
    ASSERT_FALSE(moments.empty());
    EXPECT_LT(*moments.begin(), 50);
}

}  // namespace
}  // namespace e2e
