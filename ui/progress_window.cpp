#include "ui/progress_window.h"

#include <commctrl.h>

#include "platform/files.h"
#include "platform/system_info.h"
#include "platform/window_services.h"
#include "resources/resource_ids.h"
#include "ui/progress_status.h"

namespace setup {

namespace {

// States that follow each other faster than a frame need not all be seen.
constexpr unsigned long kFrameMs = 16;
// A copy of less than this ends within a frame even at 4 MB/s, a slow disk;
// a larger one may be watched, so its state must be on screen while it runs.
constexpr std::uint64_t kVisibleCopyBytes = 64 << 10;

// No message loop runs while the copying goes on, so nothing reaches the
// screen unless painted here. The texts paint themselves when set, which is
// cheap; the bar would repaint itself inside every PBM_STEPIT, which costs
// several times more, so its painting is held off during the step and the bar
// marked for the window's next paint instead.
void step_bar_held(HWND window) {
    platform::send_dlg_item_message(window, IDC_PROGRESS_BAR, WM_SETREDRAW, FALSE, 0);
    platform::send_dlg_item_message(window, IDC_PROGRESS_BAR, PBM_STEPIT, 0, 0);
    platform::send_dlg_item_message(window, IDC_PROGRESS_BAR, WM_SETREDRAW, TRUE, 0);
    platform::invalidate_dlg_item(window, IDC_PROGRESS_BAR);
}

// The window keeps the tick from which its next paint is due in DWLP_USER.
void paint(HWND window, unsigned long next_after) {
    platform::update_window(window);
    platform::set_dialog_user_data(window, LONG_PTR(platform::get_tick_count() + next_after));
}

bool paint_due(HWND window) {
    auto due = static_cast<unsigned long>(platform::get_dialog_user_data(window));
    return long(platform::get_tick_count() - due) >= 0;
}

bool copy_may_be_seen(const char* source) {
    std::uint64_t size = 0;
    return !platform::get_file_size(source, size) || size >= kVisibleCopyBytes;
}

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

// Painted at once: otherwise the user would see an empty frame.
HWND open_progress_window(HINSTANCE instance, std::uint16_t total) {
    HWND window = platform::create_dialog_param(instance, IDD_PROGRESS, nullptr,
                                                progress_dialog_proc,
                                                LPARAM(DWORD(total) << 16));
    if (window) paint(window, kFrameMs);
    return window;
}

// The last entry's state is painted at once, and so is whatever follows it:
// the work after the last copy shows no older count.
void advance_progress(HWND window, int done, int total) {
    if (!window) return;
    step_bar_held(window);
    show_status(window, done, total);
    if (done >= total) paint(window, 0);
}

// Before the copy: what was held back is painted when the copy may last long
// enough to be watched, or when a frame has passed since the last paint.
void show_copy_target(HWND window, const char* path, const char* source) {
    if (!window) return;
    platform::set_dlg_item_text(window, IDC_PROGRESS_TARGET, path);
    if (paint_due(window) || copy_may_be_seen(source)) paint(window, kFrameMs);
}

void close_progress_window(HWND window) {
    if (window) platform::destroy_window(window);
}

}  // namespace setup
