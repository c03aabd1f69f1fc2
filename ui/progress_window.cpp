#include "ui/progress_window.h"

#include <commctrl.h>

#include "platform/window_services.h"
#include "resources/resource_ids.h"
#include "ui/progress_status.h"

namespace setup {

namespace {

void show_status(HWND window, int done, int total) {
    char status[kProgressStatusBuffer];
    format_progress_status(status, done, total);
    platform::set_dlg_item_text(window, IDC_PROGRESS_STATUS, status);
}

// The window has no buttons and handles no command: it can be neither
// closed nor cancelled.
INT_PTR CALLBACK progress_dialog_proc(HWND window, UINT message, WPARAM, LPARAM lparam) {
    if (message != WM_INITDIALOG) return FALSE;
    // The initialisation parameter is the range itself: 0 low, the total high.
    platform::send_dlg_item_message(window, IDC_PROGRESS_BAR, PBM_SETRANGE, 0, lparam);
    platform::send_dlg_item_message(window, IDC_PROGRESS_BAR, PBM_SETSTEP, 1, 0);
    show_status(window, 0, HIWORD(lparam));
    return TRUE;
}

}  // namespace

// No message loop runs while the copying goes on, so every change is painted
// at once; otherwise the user would see an empty frame.
HWND open_progress_window(HINSTANCE instance, std::uint16_t total) {
    HWND window = platform::create_dialog_param(instance, IDD_PROGRESS, nullptr,
                                                progress_dialog_proc,
                                                LPARAM(DWORD(total) << 16));
    if (window) platform::update_window(window);
    return window;
}

void advance_progress(HWND window, int done, int total) {
    if (!window) return;
    platform::send_dlg_item_message(window, IDC_PROGRESS_BAR, PBM_STEPIT, 0, 0);
    show_status(window, done, total);
    platform::update_window(window);
}

void show_copy_target(HWND window, const char* path) {
    if (!window) return;
    platform::set_dlg_item_text(window, IDC_PROGRESS_TARGET, path);
    platform::update_window(window);
}

void close_progress_window(HWND window) {
    if (window) platform::destroy_window(window);
}

}  // namespace setup
