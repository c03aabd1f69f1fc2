#include "platform/window_services.h"

#include <commctrl.h>
#include <cstdlib>
#include <cstring>

#include "platform/system_library.h"

namespace platform {

namespace {

constexpr UINT kTextCodePage = 932;

struct ClassProbe {
    const char* class_name;
    bool found;
};

BOOL CALLBACK probe_window(HWND window, LPARAM parameter) {
    auto* probe = reinterpret_cast<ClassProbe*>(parameter);
    char name[256];
    int n = GetClassNameA(window, name, sizeof name);
    if (n > 0 && std::strcmp(name, probe->class_name) == 0) {
        probe->found = true;
        return FALSE;
    }
    return TRUE;
}

// A code page 932 text as UTF-16 on the heap; null when it cannot be had.
wchar_t* widen(const char* text) {
    int n = MultiByteToWideChar(kTextCodePage, 0, text, -1, nullptr, 0);
    if (n <= 0) return nullptr;
    auto* wide = static_cast<wchar_t*>(std::malloc(sizeof(wchar_t) * n));
    if (wide && MultiByteToWideChar(kTextCodePage, 0, text, -1, wide, n) <= 0) {
        std::free(wide);
        return nullptr;
    }
    return wide;
}

}  // namespace

bool top_level_window_of_class_exists(const char* class_name) {
    ClassProbe probe{class_name, false};
    EnumWindows(probe_window, reinterpret_cast<LPARAM>(&probe));
    return probe.found;
}

int message_box(const char* text, const char* caption, UINT style) {
    wchar_t* wide_text = widen(text);
    wchar_t* wide_caption = widen(caption);
    int result = MessageBoxW(nullptr, wide_text ? wide_text : L"",
                             wide_caption ? wide_caption : L"", style);
    std::free(wide_text);
    std::free(wide_caption);
    return result;
}

INT_PTR dialog_box_param(HINSTANCE instance, int template_id, HWND owner, DLGPROC procedure,
                         LPARAM parameter) {
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(template_id), owner, procedure, parameter);
}

HWND create_dialog_param(HINSTANCE instance, int template_id, HWND owner, DLGPROC procedure,
                         LPARAM parameter) {
    return CreateDialogParamW(instance, MAKEINTRESOURCEW(template_id), owner, procedure,
                              parameter);
}

bool end_dialog(HWND dialog, INT_PTR result) { return EndDialog(dialog, result) != FALSE; }
bool destroy_window(HWND window) { return DestroyWindow(window) != FALSE; }
void update_window(HWND window) { UpdateWindow(window); }

LONG_PTR get_dialog_user_data(HWND dialog) { return GetWindowLongPtrW(dialog, DWLP_USER); }
void set_dialog_user_data(HWND dialog, LONG_PTR value) {
    SetWindowLongPtrW(dialog, DWLP_USER, value);
}

bool text_fits_control(HWND dialog, int control, const char* text) {
    HWND item = GetDlgItem(dialog, control);
    RECT room;
    if (!item || !GetClientRect(item, &room)) return true;
    wchar_t* wide = widen(text);
    if (!wide) return true;
    HDC dc = GetDC(item);
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(item, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    RECT need{0, 0, room.right, 0};
    DrawTextW(dc, wide, -1, &need, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    if (old) SelectObject(dc, old);
    ReleaseDC(item, dc);
    std::free(wide);
    return need.right <= room.right && need.bottom <= room.bottom;
}

bool open_box_font(BoxFont& font) {
    font = BoxFont{};
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return false;
    HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return false;
    font.font = CreateFontIndirectW(&metrics.lfMessageFont);
    font.dc = CreateCompatibleDC(nullptr);
    if (!font.font || !font.dc) {
        close_box_font(font);
        return false;
    }
    font.old = SelectObject(font.dc, font.font);
    TEXTMETRICW text{};
    GetTextMetricsW(font.dc, &text);
    font.line_height = text.tmHeight + text.tmExternalLeading;
    int dpi = GetDeviceCaps(font.dc, LOGPIXELSY);
    if (dpi > 0) font.dpi = dpi;
    font.work_width = info.rcWork.right - info.rcWork.left;
    font.work_height = info.rcWork.bottom - info.rcWork.top;
    font.frame_height = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFIXEDFRAME) +
                        2 * GetSystemMetrics(SM_CYEDGE);
    return true;
}

void close_box_font(BoxFont& font) {
    if (font.old) SelectObject(font.dc, font.old);
    if (font.dc) DeleteDC(font.dc);
    if (font.font) DeleteObject(font.font);
    font = BoxFont{};
}

int box_text_width(const BoxFont& font, const char* text, std::size_t length) {
    if (length == 0) return 0;
    wchar_t wide[1024];
    int n = MultiByteToWideChar(kTextCodePage, 0, text, int(length), wide, 1024);
    SIZE size{};
    // Unmeasurable: taken as wider than any box, so the text is shortened.
    if (n <= 0 || !GetTextExtentPoint32W(font.dc, wide, n, &size)) return 1 << 20;
    return size.cx;
}

bool get_window_rect(HWND window, RECT& rect) { return GetWindowRect(window, &rect) != FALSE; }

bool get_dlg_item_rect(HWND dialog, int control, RECT& rect) {
    HWND item = GetDlgItem(dialog, control);
    return item && GetWindowRect(item, &rect);
}

HWND owner_of(HWND window) { return GetWindow(window, GW_OWNER); }

bool get_work_area_of(HWND window, RECT& work) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return false;
    work = info.rcWork;
    return true;
}

bool move_window_to(HWND window, int left, int top) {
    return SetWindowPos(window, nullptr, left, top, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

bool set_dlg_item_text(HWND dialog, int control, const char* text) {
    wchar_t* wide = widen(text);
    BOOL ok = SetDlgItemTextW(dialog, control, wide ? wide : L"");
    std::free(wide);
    return ok != FALSE;
}

LRESULT send_dlg_item_message(HWND dialog, int control, UINT message, WPARAM wparam,
                              LPARAM lparam) {
    return SendDlgItemMessageW(dialog, control, message, wparam, lparam);
}

unsigned window_dpi(HWND window) {
    using DpiForWindow = UINT WINAPI(HWND);
    // In user32 since Windows 10, version 1607.
    if (auto* dpi_for = system_function<DpiForWindow>("user32.dll", "GetDpiForWindow"))
        if (UINT dpi = dpi_for(window)) return dpi;
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? unsigned(dpi) : 96;
}

HWND find_picture_control(HWND dialog) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) return child;
    return nullptr;
}

bool place_in_dialog_units(HWND dialog, HWND child, int x, int y, int width, int height) {
    RECT r{x, y, x + width, y + height};
    if (!child || !MapDialogRect(dialog, &r)) return false;
    return SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                        SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

bool get_client_size(HWND window, int& width, int& height) {
    RECT r;
    if (!window || !GetClientRect(window, &r)) return false;
    width = r.right - r.left;
    height = r.bottom - r.top;
    return width > 0 && height > 0;
}

HBITMAP create_dib_section_32(int width, int height, std::uint32_t*& bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    bits = static_cast<std::uint32_t*>(memory);
    return bitmap;
}

HBITMAP set_static_bitmap(HWND control, HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(
        SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}

void delete_bitmap(HBITMAP bitmap) {
    if (bitmap) DeleteObject(bitmap);
}

bool post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return PostMessageW(window, message, wparam, lparam) != FALSE;
}

void handle_messages_dropping_input() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        UINT m = message.message;
        if ((m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST))
            continue;
        // No loop of the program's waits for this: a quit stays for the next one.
        if (m == WM_QUIT) {
            PostQuitMessage(int(message.wParam));
            return;
        }
        DispatchMessageW(&message);
    }
}

void discard_pending_input() {
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
}

// comctl32 is no DLL the system always takes from its own folder, so it is
// not imported but loaded from the system folder (or, by the manifest, from
// the side-by-side store).
void init_common_controls() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    if (auto* init = system_function<decltype(InitCommonControlsEx)>("comctl32.dll",
                                                                     "InitCommonControlsEx"))
        init(&controls);
}

}  // namespace platform
