#include "tests/e2e/rig.h"

#include "resources/resource_ids.h"
#include "tests/common/wait_until.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <set>

namespace e2e {

namespace {

// Filled by parse_rig_arguments and read through rig_paths.
RigPaths g_paths;

using test_wait::wait_until;

// How long the rig waits for the screen or a window to show what it reads.
// A busy machine paints late; a reading that is still unclear after this is
// reported as such, never guessed.
constexpr DWORD kReadBoundMs = 5000;
// The controls of a system message box: its text and its icon.
constexpr int kBoxTextId = 0xFFFF;
constexpr int kBoxIconId = 1088;
// The pause between two captures of the screen. read_box_icon needs two agreeing captures, so this
// is also the least time an icon must hold still.
constexpr DWORD kRepaintPollMs = 25;

// Lets paths be given in Unix form when the tests run under Wine, whose drive Z: is by default the
// root of the Unix file system: "/tmp/x" becomes "Z:\tmp\x". Other paths come back as they are.
std::string windows_path(std::string unix_or_windows) {
    if (!unix_or_windows.empty() && unix_or_windows[0] == '/') {
        std::replace(unix_or_windows.begin(), unix_or_windows.end(), '/', '\\');
        return "Z:" + unix_or_windows;
    }
    return unix_or_windows;
}

std::string window_text(HWND window) {
    wchar_t buffer[4096];
    DWORD_PTR length = 0;
    // The message is sent directly because GetWindowText does not fetch the text of a control in
    // another process. The time limit keeps a program that has stopped answering from stopping the
    // rig; such a window reads as having no text.
    if (!SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer),
                             SMTO_NORMAL, kReadBoundMs, &length))
        return "";
    // The buffer is not cleared beforehand, so the end is set from the length returned, held to
    // the last element. Longer texts are cut at 4095 characters.
    buffer[std::min<DWORD_PTR>(length, 4095)] = 0;
    return narrow(buffer);
}

std::string class_of(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Colours are stored row by row from the top left. An empty list means that nothing could be
// captured, and at() does not check its arguments, so callers test for that first.
struct Pixels {
    int width = 0, height = 0;
    std::vector<COLORREF> colours;
    COLORREF at(int x, int y) const { return colours[std::size_t(y) * width + x]; }
};

// What the screen shows in a rectangle, as a person sees it.
Pixels capture_screen(const RECT& r) {
    Pixels p;
    p.width = r.right - r.left;
    p.height = r.bottom - r.top;
    if (p.width <= 0 || p.height <= 0) return p;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = p.width;
    // A negative height asks for rows from the top down, the order Pixels::at counts in.
    info.bmiHeader.biHeight = -p.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, p.width, p.height, screen, r.left, r.top, SRCCOPY);
    // GDI may hold drawing calls back in a batch. The bits are read straight from memory below, so
    // the copy has to be finished by then.
    GdiFlush();
    p.colours.resize(std::size_t(p.width) * p.height);
    auto* raw = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < p.colours.size(); ++i) {
        std::uint32_t v = raw[i];
        // The bitmap keeps red in the third byte and blue in the lowest, a COLORREF the other way
        // round: 0x00FF0000 in the bitmap is red and becomes RGB(255, 0, 0).
        p.colours[i] = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // The old bitmap is put back first, since a bitmap must not be deleted while it is selected
    // into a device context.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return p;
}

// The sum of the three channels' differences, from 0 to 765. With the limit of 24 used below, (10,
// 250, 5) still counts as lime: 10 + 5 + 5 is 20.
int colour_distance(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

enum class Family { setup, uninstall, unclear };

// Which family's side picture a message dialog shows, once the screen shows
// one of the two clearly; `unclear` gets the counts when it never does. The
// pictures differ in their mark block alone, lime or red, colours found
// nowhere else in either; the picture is drawn for its frame, so the block's
// size follows the display's scale. `unfilled` receives the number of the
// frame's pixels that show the dialog's background instead of the picture.
Family read_family(HWND dialog, std::string& unclear, long& unfilled) {
    HWND picture = nullptr;
    // Goes through the direct children and keeps the last one whose static type is a bitmap.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) picture = child;
    if (!picture) {
        unclear = "no side picture";
        return Family::unclear;
    }
    const COLORREF lime = RGB(0, 255, 0), red = RGB(255, 0, 0);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    long as_setup = 0, as_uninstall = 0;
    bool clear = wait_until(kReadBoundMs, [&] {
        RECT r;
        GetClientRect(picture, &r);
        // Treats the rectangle as two points and moves them from the picture's client area to the
        // screen, where the capture is taken.
        MapWindowPoints(picture, nullptr, reinterpret_cast<POINT*>(&r), 2);
        Pixels screen = capture_screen(r);
        // The counts start again with each capture, so after the wait they describe the last
        // capture alone, for the report as well as for the result.
        as_setup = as_uninstall = unfilled = 0;
        for (COLORREF c : screen.colours) {
            if (colour_distance(c, lime) < 24) ++as_setup;
            if (colour_distance(c, red) < 24) ++as_uninstall;
            if (colour_distance(c, face) < 24) ++unfilled;
        }
        // The block (20 x 20 in the design, a little smaller in a narrow
        // frame), and no trace of the other colour.
        long more = std::max(as_setup, as_uninstall), less = std::min(as_setup, as_uninstall);
        // At least 144 pixels of one colour, and less than a twentieth as many of the other:
        // beside 400 lime pixels 19 red ones are let through (380 < 400), 20 are not.
        return more >= 12 * 12 && less * 20 < more;
    }, kRepaintPollMs);
    if (!clear) {
        unclear = "side picture: lime pixels (setup) " + std::to_string(as_setup) +
                  ", red pixels (uninstall) " + std::to_string(as_uninstall);
        return Family::unclear;
    }
    // A clear reading rules out equal counts, so the comparison needs no third outcome.
    return as_uninstall > as_setup ? Family::uninstall : Family::setup;
}

// 0 means the same picture. Where the sizes differ only the pixels up to the shorter list are
// compared. For an icon of 32 x 32 the largest possible sum is 1024 * 765 = 783,360.
long difference(const Pixels& a, const Pixels& b) {
    long sum = 0;
    for (std::size_t i = 0; i < a.colours.size() && i < b.colours.size(); ++i)
        sum += colour_distance(a.colours[i], b.colours[i]);
    return sum;
}

// A standard icon as the system draws it on a plain background, at the size
// the box shows it (32 pixels at 100 %, more at larger scales).
Pixels drawn_icon(LPCSTR id, COLORREF background, int size) {
    Pixels p;
    p.width = p.height = size;
    HDC screen_dc = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen_dc);
    HBITMAP bitmap = CreateCompatibleBitmap(screen_dc, size, size);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, size, size};
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    // Without an id only the background is drawn; read_box_icon uses that as its measure for a box
    // whose icon is not painted yet.
    if (id) {
        // A shared icon belongs to the system, so it is not destroyed here. If none can be loaded
        // at the wanted size, the standard one is stretched by DrawIconEx.
        HICON icon = static_cast<HICON>(LoadImageA(nullptr, id, IMAGE_ICON, size, size, LR_SHARED));
        if (!icon) icon = LoadIconA(nullptr, id);
        DrawIconEx(memory, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    }
    p.colours.resize(std::size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) p.colours[std::size_t(y) * size + x] = GetPixel(memory, x, y);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen_dc);
    return p;
}

struct IconReading {
    BoxIcon icon = BoxIcon::unknown;
    std::string unclear;
};

// Which standard icon a message box shows: each is drawn here on the
// background the screen shows and compared with the screen. The icon is
// painted after the box's texts, so one reading is taken only when one icon
// is clearly nearer than every other and than the bare background, and the
// next capture agrees.
IconReading read_box_icon(HWND box) {
    HWND icon = GetDlgItem(box, kBoxIconId);
    if (!icon || !IsWindowVisible(icon)) return {BoxIcon::none, ""};
    DWORD_PTR handle = 0;
    // Only an answer of 0 means that there is no icon. When the message times out nothing is
    // known, and the comparison with the screen decides.
    if (SendMessageTimeoutW(icon, STM_GETICON, 0, 0, SMTO_NORMAL, kReadBoundMs, &handle) && handle == 0)
        return {BoxIcon::none, ""};
    struct Candidate { LPCSTR id; BoxIcon icon; const char* name; } candidates[] = {
        {IDI_HAND, BoxIcon::error, "error"}, {IDI_EXCLAMATION, BoxIcon::warning, "warning"},
        {IDI_ASTERISK, BoxIcon::information, "information"}, {IDI_QUESTION, BoxIcon::question, "question"}};
    BoxIcon previous = BoxIcon::unknown, reading = BoxIcon::unknown;
    std::string scores;
    bool clear = wait_until(kReadBoundMs, [&] {
        RECT r;
        GetWindowRect(icon, &r);
        int size = std::min(r.right - r.left, r.bottom - r.top);
        // At least 32 pixels are captured, and as a square from the control's top left corner, so
        // that the capture and the icons drawn for comparison have the same size.
        if (size < 32) size = 32;
        r.right = r.left + size;
        r.bottom = r.top + size;
        Pixels screen = capture_screen(r);
        if (screen.colours.empty()) return false;
        // The corner pixel is taken as the background, which holds as long as the icon leaves that
        // corner free.
        COLORREF background = screen.at(0, 0);
        long bare = difference(screen, drawn_icon(nullptr, background, size));
        scores = "icon differences (0 is a match):";
        long best = -1, second = -1;
        BoxIcon nearest = BoxIcon::unknown;
        for (const auto& c : candidates) {
            long d = difference(screen, drawn_icon(c.id, background, size));
            scores += std::string(" ") + c.name + "=" + std::to_string(d);
            // Keeps the two smallest differences, -1 standing for none yet. For 900, 100, 500, 700
            // best goes from 900 to 100, which leaves 900 as second; 500 then replaces that, and
            // 700 changes nothing.
            if (best < 0 || d < best) {
                second = best;
                best = d;
                nearest = c.icon;
            } else if (second < 0 || d < second) {
                second = d;
            }
        }
        scores += " bare background=" + std::to_string(bare);
        previous = reading;
        // The nearest icon must be at least four times nearer than the next one and than the bare
        // background: 100 against 500 is taken (400 <= 500), 130 against 500 is not (520).
        reading = best * 4 <= second && best * 4 <= bare ? nearest : BoxIcon::unknown;
        // previous holds the reading of the capture before. It starts as unknown, so a single
        // capture never settles the matter, however clear it is.
        return reading != BoxIcon::unknown && reading == previous;
    }, kRepaintPollMs);
    if (!clear) return {BoxIcon::unknown, scores};
    return {reading, ""};
}

void save_screenshot(HWND window, const std::string& folder, int index, Kind kind) {
    RECT r;
    GetWindowRect(window, &r);
    Pixels p = capture_screen(r);
    if (p.colours.empty()) return;
    char name[64];
    // Numbers start at 1, as in the transcript, so "02-box.bmp" shows the window listed there as
    // #2.
    std::snprintf(name, sizeof name, "\\%02d-%s.bmp", index + 1, kind_name(kind));
    make_folders(windows_path(folder));
    std::string path = windows_path(folder) + name;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = p.width;
    // Negative again, so that the rows can be written in the order Pixels holds them.
    info.biHeight = -p.height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    // At four bytes to a pixel each row is already a multiple of four bytes long, as the format
    // requires, so no padding is added.
    std::string bytes(std::size_t(p.width) * p.height * 4, '\0');
    for (std::size_t i = 0; i < p.colours.size(); ++i) {
        COLORREF c = p.colours[i];
        // The file wants blue first, then green and red. The fourth byte of each pixel keeps its
        // zero.
        bytes[i * 4] = char(GetBValue(c));
        bytes[i * 4 + 1] = char(GetGValue(c));
        bytes[i * 4 + 2] = char(GetRValue(c));
    }
    // Stored low byte first, this puts the letters BM at the start of the file, the mark of a
    // bitmap.
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + DWORD(bytes.size());
    std::string out(reinterpret_cast<const char*>(&file), sizeof file);
    out.append(reinterpret_cast<const char*>(&info), sizeof info);
    out += bytes;
    write_file(path, out);
}

// The texts a person reads first: the caption and the message, once the
// window has them.
bool texts_set(HWND window) {
    // The caption comes first; until it is there, the message is not looked at.
    if (window_text(window).empty()) return false;
    // A message dialog's text, the overwrite question's.
    for (int id : {IDC_MESSAGE_TEXT, IDC_OVERWRITE_EXISTS})
        if (HWND message = GetDlgItem(window, id)) return !window_text(message).empty();
    // The progress window: its texts change as it goes.
    if (GetDlgItem(window, IDC_PROGRESS_STATUS)) return true;
    // Looked for after the program's own dialogs, because ordinary labels in a dialog can carry
    // this same id.
    if (HWND message = GetDlgItem(window, kBoxTextId)) return !window_text(message).empty();
    // For other windows the caption alone is enough, or the wait in read_window would run to its
    // limit.
    return true;
}

// A window partly off the screen is moved into view as a person would drag
// it: a box wider than the screen (a long path without blanks) is centred
// with its left part and its icon off the screen.
void bring_into_view(HWND window) {
    RECT r;
    if (!GetWindowRect(window, &r)) return;
    // The virtual screen spans the connected monitors, and its left and top edges can be negative.
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    int x = r.left, y = r.top;
    // The right edge is brought in first and the left one after it, so the left wins when both
    // cannot fit. On a screen from 0 to 1024 a box from -100 to 1100 goes to -176 and then to 0.
    if (r.right > right) x -= r.right - right;
    if (x < left) x = left;  // wider than the screen: its left part, where the icon is
    if (r.bottom > bottom) y -= r.bottom - bottom;
    if (y < top) y = top;
    if (x == r.left && y == r.top) return;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The window belongs to another process, so the rig waits until the new place can be read
    // back. A window that has closed ends the wait too.
    wait_until(kReadBoundMs, [&] {
        RECT now;
        return !GetWindowRect(window, &now) || (now.left == x && now.top == y);
    });
}

// Collects the child controls first and then tells the kind of window by which ids are among them.
// Texts are kept for hidden controls too, but buttons holds only visible push buttons. Where
// several children share an id, the text of the last one stays in controls.
Shown describe_window(HWND window) {
    Shown s;
    s.window = window;
    s.caption = window_text(window);
    s.has_close_box = (GetWindowLongW(window, GWL_STYLE) & WS_SYSMENU) != 0;
    std::set<int> ids;
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(child);
        ids.insert(id);
        s.controls[id] = window_text(child);
        std::string cls = class_of(child);
        LONG style = GetWindowLongW(child, GWL_STYLE);
        LONG type = style & BS_TYPEMASK;
        // Check boxes, radio buttons and group boxes are of class Button as well; the type bits
        // leave them out.
        if (_stricmp(cls.c_str(), "Button") == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) &&
            IsWindowVisible(child))
            s.buttons.push_back(id);
    }
    bool has_cancel = ids.count(IDCANCEL) != 0;
    if (ids.count(IDC_MESSAGE_TEXT) && ids.count(IDC_SEPARATOR)) {
        s.text = s.controls[IDC_MESSAGE_TEXT];
        // When the picture cannot be told, neither branch below sets a kind, and s.unclear holds
        // the reason.
        Family family = read_family(window, s.unclear, s.picture_unfilled);
        // A Cancel button makes it a question; without one the same dialog is a notice.
        if (family == Family::uninstall)
            s.kind = has_cancel ? Kind::uninstall_question : Kind::uninstall_notice;
        else if (family == Family::setup)
            s.kind = has_cancel ? Kind::setup_question : Kind::setup_notice;
    } else if (ids.count(IDC_PROGRESS_BAR) && ids.count(IDC_PROGRESS_STATUS) &&
               ids.count(IDC_PROGRESS_TARGET)) {
        s.kind = Kind::progress;
        s.progress_status = s.controls[IDC_PROGRESS_STATUS];
        s.progress_target = s.controls[IDC_PROGRESS_TARGET];
    } else if (ids.count(IDC_OVERWRITE_EXISTS) && ids.count(IDC_OVERWRITE_SYMBOL)) {
        s.kind = Kind::overwrite;
        s.text = s.controls[IDC_OVERWRITE_EXISTS];
    } else if (ids.count(kBoxTextId)) {
        s.kind = Kind::box;
        s.text = s.controls[kBoxTextId];
        IconReading icon = read_box_icon(window);
        s.icon = icon.icon;
        s.unclear = icon.unclear;
    }
    return s;
}

struct Finder {
    DWORD process;
    std::vector<HWND> windows;
};

// "#32770" is the system's class for dialogs, message boxes included. Returning TRUE keeps the
// enumeration going, so it gathers the process's other windows as well.
BOOL CALLBACK collect(HWND window, LPARAM parameter) {
    auto* f = reinterpret_cast<Finder*>(parameter);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == f->process && IsWindowVisible(window) && class_of(window) == "#32770")
        f->windows.push_back(window);
    return TRUE;
}

// Everything is posted, not sent: a click may open the next modal dialog, and a sent message would
// not return until that was closed.
void deliver(HWND window, DWORD thread, const Reply& reply) {
    auto key = [&](WPARAM vk) {
        GUITHREADINFO gui{};
        gui.cbSize = sizeof gui;
        HWND target = window;
        // A key goes to the control that has the focus in the program's thread, as it would from
        // the keyboard, and to the window itself when none has it.
        if (GetGUIThreadInfo(thread, &gui) && gui.hwndFocus) target = gui.hwndFocus;
        PostMessageW(target, WM_KEYDOWN, vk, 1);
        // The two top bits mark a key that was down and is now released; the low bits are a repeat
        // count of 1.
        PostMessageW(target, WM_KEYUP, vk, 0xC0000001);
    };
    switch (reply.type) {
    case Reply::button:
        PostMessageW(GetDlgItem(window, reply.id), BM_CLICK, 0, 0);
        break;
    case Reply::enter: key(VK_RETURN); break;
    case Reply::escape: key(VK_ESCAPE); break;
    case Reply::close_box: PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    // run_program turns this reply into Escape before it calls here, so there is nothing to post.
    case Reply::stop: break;
    }
}

}  // namespace

// The names are also used in the names of the screenshot files, so they must stay free of
// characters a file name cannot hold.
const char* kind_name(Kind kind) {
    switch (kind) {
    case Kind::setup_question: return "setup-question";
    case Kind::setup_notice: return "setup-notice";
    case Kind::uninstall_question: return "uninstall-question";
    case Kind::uninstall_notice: return "uninstall-notice";
    case Kind::progress: return "progress";
    case Kind::overwrite: return "overwrite";
    case Kind::box: return "box";
    case Kind::unknown: break;
    }
    return "unknown";
}

std::string RunResult::transcript() const {
    // Indexed by the value of BoxIcon, so the order here must follow the order of that
    // enumeration.
    static const char* icons[] = {"none", "error", "warning", "information", "question", "unknown"};
    std::string out;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Shown& s = shown[i];
        out += "#" + std::to_string(i + 1) + " " + kind_name(s.kind);
        if (s.kind == Kind::box) out += std::string(" icon=") + icons[int(s.icon)];
        out += " caption=[" + to_utf8(s.caption) + "]\n  text=[" + to_utf8(s.text) + "]\n";
        if (!s.unclear.empty()) out += "  unclear: " + s.unclear + "\n";
        if (!s.progress_status.empty() || !s.progress_target.empty())
            out += "  progress=[" + to_utf8(s.progress_status) + "] target=[" +
                   to_utf8(s.progress_target) + "]\n";
    }
    out += "exit=" + std::to_string(exit_code) + (timed_out ? " (timed out)" : "") +
           (script_exhausted ? " (script ran out)" : "") + "\n";
    return out;
}

Shown read_window(HWND window) {
    // A window that closes ends the wait as well, since its texts would never come. run_program
    // then sees that it is gone and drops the reading.
    bool texts = wait_until(kReadBoundMs, [&] { return !IsWindow(window) || texts_set(window); });
    // Has to come before the description: the picture and the icon are read from the screen, where
    // a part beyond the edge cannot be captured.
    bring_into_view(window);
    Shown s = describe_window(window);
    if (!texts) {
        if (!s.unclear.empty()) s.unclear += "; ";
        s.unclear += "caption or message still empty after " + std::to_string(kReadBoundMs) + " ms";
    }
    return s;
}

// Returns once the process has ended, by itself or at the time limit. answer is called once for
// each window other than the progress window, with what the window shows and the number of windows
// answered before it. result.shown holds the windows in the order they were read.
RunResult run_program(const RunOptions& options, const Answerer& answer) {
    RunResult result;
    std::string command = options.raw_command_line;
    if (command.empty()) {
        command = "\"" + options.program + "\"";
        if (!options.parameters.empty()) command += " " + options.parameters;
    }
    std::wstring wide_command = widen(command);
    std::wstring wide_folder = widen(options.working_folder);
    // The wide form wins over both forms above and takes no parameters. It lets a test use a path
    // that code page 932 cannot express.
    if (!options.wide_program.empty()) {
        wide_command = L"\"" + options.wide_program + L"\"";
        wide_folder = options.wide_working_folder;
    }

    // The child's environment: ours, with LANG replaced when asked for.
    std::wstring environment;
    if (!options.lang.empty()) {
        wchar_t* block = GetEnvironmentStringsW();
        // The block is a row of zero-terminated strings closed by an empty one; p moves over one
        // string and its terminator at a time.
        for (const wchar_t* p = block; *p; p += wcslen(p) + 1) {
            if (wcsncmp(p, L"LANG=", 5) == 0 || wcsncmp(p, L"LC_ALL=", 7) == 0) continue;
            environment += p;
            environment += L'\0';
        }
        FreeEnvironmentStringsW(block);
        environment += L"LANG=" + widen(options.lang) + L'\0';
        environment += L"LC_ALL=" + widen(options.lang) + L'\0';
        // The additional zero is the empty string that closes the block.
        environment += L'\0';
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it is given the string's own buffer. With
    // no block of its own the child inherits this process's environment, including variables a
    // test has set.
    if (!CreateProcessW(nullptr, wide_command.data(), nullptr, nullptr, FALSE,
                        environment.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT,
                        environment.empty() ? nullptr : environment.data(),
                        wide_folder.empty() ? nullptr : wide_folder.c_str(), &startup, &process)) {
        // Reported when the program could not be started at all; no window is recorded in that
        // case.
        result.exit_code = 0xFFFFFFFE;
        return result;
    }

    std::set<HWND> answered;
    HWND progress = nullptr;
    std::set<HWND> seen_progress;
    // Answerers count the windows they answer: the progress window, recorded
    // only when the rig happens to see it, takes no place in a script.
    int answered_count = 0;
    DWORD start = GetTickCount();
    for (;;) {
        // The wait is also the pause between two looks at the windows.
        if (WaitForSingleObject(process.hProcess, 15) == WAIT_OBJECT_0) break;
        // The difference stays right when the tick counter wraps round, because both values are
        // unsigned.
        if (GetTickCount() - start > DWORD(options.timeout_ms)) {
            result.timed_out = true;
            // The process is ended with code 1 and waited for, so the exit code read below is
            // final. timed_out tells it apart from a program that returned 1 itself.
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, 5000);
            break;
        }
        Finder finder{process.dwProcessId, {}};
        EnumWindows(collect, reinterpret_cast<LPARAM>(&finder));
        // The progress window first: a dialog it owns lies above it, and
        // its texts are read from the progress window at that moment.
        std::stable_partition(finder.windows.begin(), finder.windows.end(), [](HWND w) {
            return GetDlgItem(w, IDC_PROGRESS_BAR) && GetDlgItem(w, IDC_PROGRESS_STATUS) &&
                   GetDlgItem(w, IDC_PROGRESS_TARGET);
        });
        for (HWND w : finder.windows) {
            // A window that stays open after its reply is not answered a second time.
            if (answered.count(w) && IsWindow(w)) continue;
            Shown s = read_window(w);
            // A window that closed while it was being read (the progress
            // window at the end of a short install) is not one to answer.
            if (!IsWindow(w) || !IsWindowVisible(w)) continue;
            if (s.kind == Kind::progress) {
                progress = w;
                // A progress window is recorded the first time it is seen and gets no reply. It is
                // marked as answered so that it is not read again in later rounds.
                if (!seen_progress.count(w)) {
                    seen_progress.insert(w);
                    result.shown.push_back(s);
                    if (!options.screenshot_folder.empty())
                        save_screenshot(w, options.screenshot_folder, int(result.shown.size()) - 1, s.kind);
                }
                answered.insert(w);
                continue;
            }
            // A dialog that appears during the copy also records how far the progress window had
            // come.
            if (progress && IsWindow(progress)) {
                s.progress_status = window_text(GetDlgItem(progress, IDC_PROGRESS_STATUS));
                s.progress_target = window_text(GetDlgItem(progress, IDC_PROGRESS_TARGET));
            }
            // The place among all recorded windows, used for screenshots and timing. It runs ahead
            // of answered_count once a progress window has been recorded.
            int index = int(result.shown.size());
            result.shown.push_back(s);
            if (!options.screenshot_folder.empty())
                save_screenshot(w, options.screenshot_folder, index, s.kind);
            if (getenv("E2E_TIMING")) fprintf(stderr, "window %d at %lu ms\n", index, GetTickCount() - start);
            Reply reply = answer(s, answered_count++);
            answered.insert(w);
            // A script that has run out is noted, and Escape is pressed so that the program can
            // still come to an end.
            if (reply.type == Reply::stop) {
                result.script_exhausted = true;
                reply = press_escape();
            }
            deliver(w, process.dwThreadId, reply);
            // Wait for this window to go before looking again.
            wait_until(DWORD(options.timeout_ms), [&] {
                return !IsWindow(w) || !IsWindowVisible(w) ||
                       WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
            });
            if (getenv("E2E_TIMING")) fprintf(stderr, "window %d gone at %lu ms\n", index, GetTickCount() - start);
        }
    }
    // Must come before the handles are closed.
    GetExitCodeProcess(process.hProcess, &result.exit_code);
    if (getenv("E2E_TIMING")) fprintf(stderr, "run took %lu ms\n", GetTickCount() - start);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

RunResult run_scripted(const RunOptions& options, std::vector<Reply> script) {
    // The script can be captured by reference because run_program makes its calls before it
    // returns. An index beyond its end gives stop, so an empty script stops at the first window.
    return run_program(options, [&](const Shown&, int index) {
        return index < int(script.size()) ? script[index] : Reply{Reply::stop, 0};
    });
}

const RigPaths& rig_paths() { return g_paths; }

// By default the programs are the ones built beside e2e_tests.exe and the
// resources and sample are those of the tree it was built from; the flags
// point the rig at other builds (the signed copies, a release).
static void take_default_paths() {
    char own[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, own, MAX_PATH);
    std::string folder(own, n);
    // Cuts after the last backslash, so a file name can be added directly.
    folder.erase(folder.find_last_of('\\') + 1);
    auto beside = [&](const char* name, std::string& out) {
        std::string path = folder + name;
        // A program that is not there leaves its path as it was, and a flag can still set it.
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) out = path;
    };
    beside("SETUP.EXE", g_paths.setup_exe);
    beside("launch_recorder.exe", g_paths.launch_recorder);
    beside("ZMSCHECK.EXE", g_paths.zmscheck);
#ifdef E2E_SOURCE_DIR
    g_paths.resources = windows_path(E2E_SOURCE_DIR "/resources");
    g_paths.sample = windows_path(E2E_SOURCE_DIR "/sample");
#endif
}

void parse_rig_arguments(int argc, char** argv) {
    // The defaults come first so that the flags can replace them.
    take_default_paths();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto take = [&](const char* prefix, std::string& out) {
            std::size_t n = std::strlen(prefix);
            // The prefix includes the equals sign, and what follows it is the value. Arguments
            // that match no prefix are passed over, and when a flag is repeated the last one
            // counts.
            if (a.compare(0, n, prefix) == 0) out = windows_path(a.substr(n));
        };
        take("--setup-exe=", g_paths.setup_exe);
        take("--launch-recorder=", g_paths.launch_recorder);
        take("--resources=", g_paths.resources);
        take("--sample=", g_paths.sample);
        take("--zmscheck=", g_paths.zmscheck);
    }
}

std::wstring widen(const std::string& cp932) {
    // The system call fails for a length of 0, so empty text is answered here. The explicit length
    // also carries zero bytes inside the text across.
    if (cp932.empty()) return L"";
    int n = MultiByteToWideChar(932, 0, cp932.data(), int(cp932.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(932, 0, cp932.data(), int(cp932.size()), out.data(), n);
    return out;
}

std::string narrow(const std::wstring& wide) {
    if (wide.empty()) return "";
    // Characters that code page 932 lacks are replaced by a default character, so a round trip
    // through widen need not give the same text.
    int n = WideCharToMultiByte(932, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(932, 0, wide.data(), int(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string to_utf8(const std::string& cp932) {
    std::wstring wide = widen(cp932);
    if (wide.empty()) return "";
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

void make_folders(const std::string& path) {
    std::string wpath = path;
    // Starts behind the drive, as in "C:\", and creates each prefix that ends before a backslash
    // or at the end: "C:\a\b" gives "C:\a" at i = 4 and "C:\a\b" at i = 6. A folder that already
    // exists only makes its call fail, which is ignored.
    for (std::size_t i = 3; i <= wpath.size(); ++i) {
        if (i == wpath.size() || wpath[i] == '\\') {
            std::wstring part = widen(wpath.substr(0, i));
            CreateDirectoryW(part.c_str(), nullptr);
        } else if (IsDBCSLeadByteEx(932, BYTE(wpath[i]))) {
            // The second byte of a two-byte character can have the value of a backslash, so it is
            // skipped and not taken for a separator.
            ++i;
        }
    }
}

void write_file(const std::string& path, const std::string& bytes) {
    std::wstring wide = widen(path);
    // Done first because CREATE_ALWAYS is refused for a file that is read-only, hidden or a system
    // file. The folder must exist already; a file that cannot be opened is passed over without a
    // report.
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

std::string read_file(const std::string& path) {
    // Sharing is granted for writing as well, so a file that another process holds open for
    // writing can be read. A file that cannot be opened gives the same empty text as an empty one;
    // file_exists tells them apart.
    HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "";
    std::string out;
    char buffer[65536];
    DWORD got;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got) out.append(buffer, got);
    CloseHandle(h);
    return out;
}

bool file_exists(const std::string& path) {
    DWORD a = GetFileAttributesW(widen(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool folder_exists(const std::string& path) {
    DWORD a = GetFileAttributesW(widen(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {
// Visits what lies below a folder, but not the folder itself. A missing folder gives no visits.
template <class Visit>
void walk(const std::wstring& folder, const Visit& visit) {
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring path = folder + L"\\" + name;
        bool is_folder = found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        // A folder's content is visited before the folder, which remove_tree needs because only an
        // empty folder can be removed.
        if (is_folder) walk(path, visit);
        visit(path, is_folder);
    } while (FindNextFileW(h, &found));
    FindClose(h);
}
}  // namespace

void remove_tree(const std::string& path) {
    std::wstring root = widen(path);
    walk(root, [](const std::wstring& p, bool is_folder) {
        // Clears the read-only mark, which would make the deletion fail.
        SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (is_folder) RemoveDirectoryW(p.c_str());
        else DeleteFileW(p.c_str());
    });
    // walk does not visit the root, so it is removed here, once it is empty.
    RemoveDirectoryW(root.c_str());
}

void copy_file(const std::string& from, const std::string& to) {
    // FALSE lets the copy replace a file that is already there.
    CopyFileW(widen(from).c_str(), widen(to).c_str(), FALSE);
}

void copy_tree(const std::string& from, const std::string& to) {
    make_folders(to);
    std::wstring root = widen(from);
    walk(root, [&](const std::wstring& p, bool is_folder) {
        // What follows the root is added to the new place: with root "C:\a", "C:\a\b\c.txt" goes
        // to "\b\c.txt" below to.
        std::string target = to + narrow(p.substr(root.size()));
        if (is_folder) make_folders(target);
        else {
            // Files are visited before the folder that holds them, so their target folder has to
            // be made here. The branch above is what brings empty folders across.
            make_folders(target.substr(0, target.rfind('\\')));
            CopyFileW(p.c_str(), widen(target).c_str(), FALSE);
        }
    });
}

std::map<std::string, std::string> snapshot_files(const std::string& folder) {
    std::map<std::string, std::string> files;
    walk(widen(folder), [&](const std::wstring& p, bool is_folder) {
        std::string path = narrow(p);
        // Folders get an entry of their own so that a comparison also notices an empty one coming
        // or going.
        files[path] = is_folder ? std::string("<folder>") : read_file(path);
    });
    return files;
}

bool read_value(HKEY root, const std::string& key, const std::string& name, RegValue& out) {
    HKEY k;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    DWORD type = 0, size = 0;
    // The first call asks only for the size, the second fetches the data. The bytes are kept as
    // stored, so a string includes its terminating zero if it has one.
    bool ok = RegQueryValueExA(k, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
    if (ok) {
        out.data.assign(size, '\0');
        ok = RegQueryValueExA(k, name.c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(out.data.data()), &size) == ERROR_SUCCESS;
        out.data.resize(size);
        out.type = type;
    }
    RegCloseKey(k);
    return ok;
}

void set_value(HKEY root, const std::string& key, const std::string& name, DWORD type,
               const std::string& data) {
    HKEY k;
    if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
        ERROR_SUCCESS)
        return;
    // The bytes are written just as given: for a string the caller has to include the terminating
    // zero, as install_editor does.
    RegSetValueExA(k, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   DWORD(data.size()));
    RegCloseKey(k);
}

// The second call takes the key itself if the first has left it. A key that does not exist is no
// error, so this can be called without checking.
void delete_tree(HKEY root, const std::string& key) { RegDeleteTreeA(root, key.c_str()); RegDeleteKeyA(root, key.c_str()); }

bool key_exists(HKEY root, const std::string& key) {
    HKEY k;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
}

// Gives the four bytes in the machine's order, low byte first on Windows: 1 becomes 01 00 00 00.
std::string dword_bytes(std::uint32_t value) {
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

void snapshot_key(HKEY root, const std::string& prefix, const std::string& key, RegSnapshot& out) {
    HKEY k;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return;
    // The key is recorded under its name with a closing backslash, so that a key without values
    // still shows up in a comparison.
    out[prefix + key + "\\"] = RegValue{0, "<key>"};
    for (DWORD i = 0;; ++i) {
        char name[16384];
        // Set again in each round, because the call overwrites name_size with the length of the
        // name it found.
        DWORD name_size = sizeof name, type = 0, size = 0;
        if (RegEnumValueA(k, i, name, &name_size, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        RegValue v;
        read_value(root, key, name, v);
        out[prefix + key + "\\" + name] = v;
    }
    for (DWORD i = 0;; ++i) {
        char name[1024];
        DWORD name_size = sizeof name;
        if (RegEnumKeyExA(k, i, name, &name_size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        // Goes down into the subkey with its full path from the root, so the recorded names stay
        // unique over the whole tree.
        snapshot_key(root, prefix, key + "\\" + name, out);
    }
    RegCloseKey(k);
}

RegSnapshot snapshot_registry() {
    // A tree that is missing adds nothing, so its appearing later shows as new entries.
    RegSnapshot s;
    snapshot_key(HKEY_CURRENT_USER, "HKCU\\", "Software\\Pelquorin", s);
    snapshot_key(HKEY_CURRENT_USER, "HKCU\\", "Software\\Wexly", s);
    snapshot_key(HKEY_LOCAL_MACHINE, "HKLM\\", kUninstallKey, s);
    return s;
}

void reset_registry() {
    delete_tree(HKEY_CURRENT_USER, "Software\\Pelquorin");
    delete_tree(HKEY_CURRENT_USER, "Software\\Wexly");
    delete_tree(HKEY_LOCAL_MACHINE, kUninstallKey);
    // The packages' entries in the list of installed programs.
    HKEY list;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kUserUninstallList, 0, KEY_READ, &list) != ERROR_SUCCESS) return;
    // The names are gathered first and the keys deleted afterwards, since deleting during the
    // enumeration would shift the indexes and skip entries.
    std::vector<std::string> names;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        if (RegEnumKeyExA(list, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        // Only entries with the packages' prefix are taken; those of other installed programs
        // stay.
        if (std::strncmp(name, kEntryPrefix, std::strlen(kEntryPrefix)) == 0) names.push_back(name);
    }
    RegCloseKey(list);
    for (const std::string& n : names) delete_tree(HKEY_CURRENT_USER, std::string(kUserUninstallList) + "\\" + n);
}

void install_editor(const EditorSetup& setup) {
    set_value(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString", REG_SZ,
              setup.folder + "\\Uninst.exe" + std::string(1, '\0'));
    // The key is created apart from its value, so a test can have the key without MacroPath.
    // macro_path has no effect when env_key is off; macro_list and group_names depend on
    // assign_key in the same way.
    if (setup.env_key) {
        HKEY k;
        RegCreateKeyExA(HKEY_CURRENT_USER, kEnvKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
        RegCloseKey(k);
        if (setup.macro_path)
            set_value(HKEY_CURRENT_USER, kEnvKey, "MacroPath", REG_SZ,
                      setup.macro_path_value + std::string(1, '\0'));
    }
    if (setup.assign_key) {
        HKEY k;
        RegCreateKeyExA(HKEY_CURRENT_USER, kAssignKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
        RegCloseKey(k);
        if (setup.macro_list)
            set_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", REG_BINARY, setup.macro_list_value);
        if (setup.group_names)
            set_value(HKEY_CURRENT_USER, kAssignKey, "MacroGroup", REG_BINARY, setup.group_names_value);
    }
    make_folders(setup.folder);
}

namespace {
LRESULT CALLBACK editor_procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcA(w, m, wp, lp);
}
}  // namespace

// Registers the class and opens one window of it, which is all there is of an editor here. The
// name is kept because close needs it to unregister the class.
EditorWindow::EditorWindow(bool visible, const char* class_name) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = editor_procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = class_name;
    RegisterClassA(&wc);
    class_name_ = class_name;
    window_ = CreateWindowA(class_name, "stand-in editor", WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0),
                            0, 0, 200, 100, nullptr, nullptr, wc.hInstance, nullptr);
}

EditorWindow::~EditorWindow() { close(); }

// May be called more than once: the cleared handle makes the destructor's call do nothing after an
// explicit one. The window goes first, as a class cannot be unregistered while a window of it
// exists.
void EditorWindow::close() {
    if (!window_) return;
    DestroyWindow(window_);
    UnregisterClassA(class_name_.c_str(), GetModuleHandleA(nullptr));
    window_ = nullptr;
}

// 80 slots of two empty strings, each a single zero byte: the same bytes macro_list_with gives for
// no slots and no trailing part.
std::string empty_macro_list() { return std::string(160, '\0'); }

std::string macro_list_with(const std::map<int, std::pair<std::string, std::string>>& slots,
                            const std::string& trailing) {
    std::string out;
    // Each slot is two zero-terminated strings, and an unused one is two zeros. With only slot 2
    // set to "a.mac" and "A" the result is 2 + 8 + 78 * 2 = 166 bytes. Slots outside 1 to 80 are
    // left out.
    for (int s = 1; s <= 80; ++s) {
        auto it = slots.find(s);
        if (it != slots.end()) {
            out += it->second.first + '\0' + it->second.second + '\0';
        } else {
            out += std::string(2, '\0');
        }
    }
    return out + trailing;
}

std::string group_table_with(const std::map<int, std::string>& names) {
    std::string out(217, '\0');
    // The table is 7 fields of 31 bytes, 217 in all, and group 3 starts at byte 62. g must be 1 to
    // 7, and a name of at most 30 bytes leaves its field a closing zero. Replacing as many bytes
    // as the name has keeps the length at 217.
    for (const auto& [g, name] : names) out.replace(std::size_t(31) * (g - 1), name.size(), name);
    return out;
}

std::string fresh_folder(const std::string& name) {
    std::string path = "C:\\e2e\\" + name;
    // What an earlier run left under this name is removed first, so the folder starts out empty.
    remove_tree(path);
    make_folders(path);
    return path;
}

}  // namespace e2e
