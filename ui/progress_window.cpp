#include "ui/progress_window.h"

#include <commctrl.h>
#include <cstdint>
#include <cstdlib>

#include "platform/files.h"
#include "platform/system_info.h"
#include "platform/window_services.h"
#include "resources/resource_ids.h"
#include "base/cp932_text.h"
#include "ui/progress_status.h"
#include "ui/shortened_path.h"

namespace setup {

namespace {

// Files from this size on move the bar with their bytes.
constexpr std::uint64_t kBarByBytes = 1 << 20;
// While one does, the bar counts in thousandths of an entry.
constexpr int kBarUnits = 1000;

// What the window keeps, in its DWLP_USER value.
struct ProgressState {
    PaintPace pace;
    int done, total;  // as last advanced
    bool by_bytes;    // the bar counts in kBarUnits
};

ProgressState* state_of(HWND window) {
    return reinterpret_cast<ProgressState*>(platform::get_dialog_user_data(window));
}

// The window's PaintPace; without one (the state could not be allocated)
// every change is painted.
PaintPace* pace_of(HWND window) {
    ProgressState* state = state_of(window);
    return state ? &state->pace : nullptr;
}

// The bar back in whole entries, at `position`.
void bar_by_entries(HWND window, ProgressState& state, int position) {
    platform::send_dlg_item_message(window, IDC_PROGRESS_BAR, PBM_SETRANGE, 0,
                                    MAKELPARAM(0, state.total));
    platform::send_dlg_item_message(window, IDC_PROGRESS_BAR, PBM_SETPOS, WPARAM(position), 0);
    state.by_bytes = false;
}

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

void paint(HWND window, bool paint_next) {
    platform::update_window(window);
    if (PaintPace* pace = pace_of(window))
        pace_painted(*pace, platform::query_performance_counter(), paint_next);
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
    if (!window) return window;
    if (auto* state = static_cast<ProgressState*>(std::malloc(sizeof(ProgressState)))) {
        *state = ProgressState{PaintPace{}, 0, total, false};
        state->pace.ticks_per_second = platform::query_performance_frequency();
        platform::set_dialog_user_data(window, LONG_PTR(state));
    }
    paint(window, false);
    return window;
}

// The last entry's state is painted at once, and so is the change that
// follows it: the work after the last copy shows no older count.
void advance_progress(HWND window, int done, int total) {
    if (!window) return;
    PaintPace* pace = pace_of(window);
    if (pace) pace_copy_ended(*pace, platform::query_performance_counter());
    if (ProgressState* state = state_of(window)) {
        // A copy that ended early left the bar in its bytes.
        if (state->by_bytes) bar_by_entries(window, *state, state->done);
        state->done = done;
        state->total = total;
    }
    step_bar_held(window);
    show_status(window, done, total);
    if (!pace || done >= total) paint(window, true);
}

namespace {

bool fits_target_field(const char* path, void* window) {
    return platform::text_fits_control(static_cast<HWND>(window), IDC_PROGRESS_TARGET, path);
}

}  // namespace

// A path too long for its two lines loses its middle, so that its drive and
// its file name show.
void show_copy_target(HWND window, const char* path, const char* source) {
    if (!window) return;
    char shown[kPathBuffer];
    shorten_path_middle(shown, path, fits_target_field, window);
    platform::set_dlg_item_text(window, IDC_PROGRESS_TARGET, shown);
    PaintPace* pace = pace_of(window);
    if (!pace) return paint(window, true);
    std::uint64_t bytes = 0;
    bool sized = platform::get_file_size(source, bytes);
    if (pace_paint_before_copy(*pace, platform::query_performance_counter(), sized, bytes))
        paint(window, false);
    pace_copy_started(*pace, platform::query_performance_counter(), sized, bytes);
}

// The copy runs inside the call that makes it; the window answers here, as
// often as the system reports, and the bar follows the bytes of a large file
// from the entry before it to its own.
void report_copy_progress(std::uint64_t copied, std::uint64_t size, void* context) {
    HWND window = static_cast<HWND>(context);
    if (!window) return;
    ProgressState* state = state_of(window);
    if (state && size >= kBarByBytes && state->done > 0 && state->total > 0) {
        if (copied >= size) {
            bar_by_entries(window, *state, state->done);
        } else {
            if (!state->by_bytes)
                platform::send_dlg_item_message(window, IDC_PROGRESS_BAR, PBM_SETRANGE32, 0,
                                                LPARAM(state->total * kBarUnits));
            state->by_bytes = true;
            // In floating point: 64-bit integer division would bring in a runtime helper.
            int position = int((double(state->done - 1) + double(copied) / double(size)) * kBarUnits);
            platform::send_dlg_item_message(window, IDC_PROGRESS_BAR, PBM_SETPOS, WPARAM(position), 0);
        }
    }
    platform::handle_messages_dropping_input();
}

void close_progress_window(HWND window) {
    if (!window) return;
    std::free(state_of(window));
    platform::destroy_window(window);
}

}  // namespace setup
