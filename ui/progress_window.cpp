#include "ui/progress_window.h"

#include <commctrl.h>
#include <cstdint>
#include <cstdlib>

#include "platform/system_info.h"
#include "platform/window_services.h"
#include "resources/resource_ids.h"
#include "base/cp932_text.h"
#include "ui/progress_status.h"
#include "ui/shortened_path.h"
#include "ui/unattended.h"

namespace setup {

namespace {

// Files from this size on move the bar with their bytes.
constexpr std::uint64_t kBarByBytes = 1 << 20;
// While one does, the bar counts in thousandths of an entry.
constexpr int kBarUnits = 1000;
// Between copies too, the window reads its messages at least this often.
constexpr double kAnswerMs = 50;

// What the window keeps, in its DWLP_USER value. The window owns it: it is
// freed when the window is destroyed, however that comes about. Every window
// the run opens has one.
struct ProgressState {
    PaintPace pace;
    int done, total;  // as last advanced
    bool by_bytes;    // the bar counts in kBarUnits
    int position;     // the bar's, in kBarUnits, while by_bytes
    char target[kPathBuffer];  // the copy's target, shown from the next paint on
    std::uint64_t answered;    // when the window last read its messages
};

ProgressState* attached_state(HWND window) {
    return reinterpret_cast<ProgressState*>(platform::get_dialog_user_data(window));
}
ProgressState& state_of(HWND window) { return *attached_state(window); }

// The bar back in whole entries, from the next paint on.
void bar_by_entries(ProgressState& state) {
    state.by_bytes = false;
    pace_changed(state.pace);
}

bool fits_target_field(const char* path, void* window) {
    return platform::text_fits_control(static_cast<HWND>(window), IDC_PROGRESS_TARGET, path);
}

// No message loop runs while the copying goes on, so nothing reaches the
// screen unless painted here. The controls are changed only here, just
// before the paint: each change of a text or of the bar repaints its control
// at once, which costs more than a small copy, and a state that is followed
// by the next within a frame would never be seen. A path too long for its
// two lines loses its middle, so that its drive and its file name show.
void paint(HWND window, ProgressState& state) {
    char shown[kPathBuffer];
    shorten_path_middle(shown, state.target, fits_target_field, window);
    platform::set_dlg_item_text(window, IDC_PROGRESS_TARGET, shown);
    // The percent says what the bar shows: while a large file is copied,
    // both follow its bytes.
    char status[kProgressStatusBuffer];
    if (state.by_bytes)
        format_progress_status_in_entry(status, state.done, state.total, state.position);
    else
        format_progress_status(status, state.done, state.total);
    platform::set_dlg_item_text(window, IDC_PROGRESS_STATUS, status);
    int range = state.by_bytes ? state.total * kBarUnits : state.total;
    platform::send_dlg_item_message(window, IDC_PROGRESS_BAR, PBM_SETRANGE32, 0, LPARAM(range));
    platform::send_dlg_item_message(window, IDC_PROGRESS_BAR, PBM_SETPOS,
                                    WPARAM(state.by_bytes ? state.position : state.done), 0);
    platform::update_window(window);
    pace_painted(state.pace, platform::query_performance_counter());
}

// The window has no buttons and handles no command: it can be neither
// closed nor cancelled.
INT_PTR CALLBACK progress_dialog_proc(HWND window, UINT message, WPARAM, LPARAM lparam) {
    if (message == WM_NCDESTROY) {
        std::free(attached_state(window));
        return FALSE;
    }
    if (message != WM_INITDIALOG) return FALSE;
    // The initialisation parameter is the range itself: 0 low, the total high.
    platform::send_dlg_item_message(window, IDC_PROGRESS_BAR, PBM_SETRANGE, 0, lparam);
    char status[kProgressStatusBuffer];
    format_progress_status(status, 0, HIWORD(lparam));
    platform::set_dlg_item_text(window, IDC_PROGRESS_STATUS, status);
    return TRUE;
}

}  // namespace

// Painted at once: otherwise the user would see an empty frame. Without
// memory for its state there is no window: the copies go on without one.
HWND open_progress_window(HINSTANCE instance, std::uint16_t total) {
    if (run_is_quiet()) return nullptr;
    auto* state = static_cast<ProgressState*>(std::malloc(sizeof(ProgressState)));
    if (!state) return nullptr;
    *state = ProgressState{PaintPace{}, 0, total, false, 0, "", 0};
    state->pace.ticks_per_second = platform::query_performance_frequency();
    HWND window = platform::create_dialog_param(instance, IDD_PROGRESS, nullptr,
                                                progress_dialog_proc,
                                                LPARAM(DWORD(total) << 16));
    if (!window) {
        std::free(state);
        return window;
    }
    platform::set_dialog_user_data(window, LONG_PTR(state));
    // The controls hold their first state already.
    platform::update_window(window);
    state->answered = platform::query_performance_counter();
    pace_painted(state->pace, state->answered);
    return window;
}

// The last entry's count is painted at once with its target, or before the
// work that follows the copying: that work shows no older count.
void advance_progress(HWND window, int done, int total) {
    if (!window) return;
    ProgressState& state = state_of(window);
    // A copy that ended early left the bar in its bytes.
    if (state.by_bytes) bar_by_entries(state);
    state.done = done;
    state.total = total;
    if (done >= total) {
        pace_last_entry(state.pace);
    } else {
        pace_changed(state.pace);
    }
}

void show_copy_target(HWND window, const char* path) {
    if (!window) return;
    ProgressState& state = state_of(window);
    copy_text(state.target, path);
    pace_changed(state.pace);
    if (pace_paint_due(state.pace, platform::query_performance_counter())) paint(window, state);
}

void show_progress_now(HWND window) {
    if (window && state_of(window).pace.waiting) paint(window, state_of(window));
}

// The copy runs inside the call that makes it; the window answers here, as
// often as the system reports, and the bar follows the bytes of a large file
// from the entry before it to its own once the copy has lasted to a report
// in its middle: a bar switched for a copy that ends before that would only
// be painted twice more.
void report_copy_progress(std::uint64_t copied, std::uint64_t size, void* context) {
    HWND window = static_cast<HWND>(context);
    if (!window) return;
    ProgressState& state = state_of(window);
    if (size >= kBarByBytes && state.done > 0 && state.total > 0) {
        if (copied >= size) {
            if (state.by_bytes) bar_by_entries(state);
        } else if (copied > 0) {
            state.by_bytes = true;
            // In floating point: 64-bit integer division would bring in a runtime helper.
            state.position = int((double(state.done - 1) + double(copied) / double(size)) * kBarUnits);
            // Shown with the text, at the next paint.
            pace_changed(state.pace);
        }
    }
    std::uint64_t now = platform::query_performance_counter();
    if (pace_paint_due(state.pace, now)) paint(window, state);
    // Reported in its middle, the copy lasts or a message has come; at the
    // end of a short one the messages wait for the next report, so that a
    // run of small copies does not read them after each.
    if (copied < size || double(now - state.answered) >=
                             kAnswerMs * double(state.pace.ticks_per_second) / 1000.0) {
        platform::handle_messages_dropping_input();
        state.answered = platform::query_performance_counter();
    }
}

void close_progress_window(HWND window) {
    if (!window) return;
    platform::destroy_window(window);
}

}  // namespace setup
