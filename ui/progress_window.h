// The modeless progress window of the copying. No message loop runs while it
// is open, so the window paints itself: a change reaches its controls and the
// screen before any copy that may last long enough to be seen, and once a
// frame has passed; states that follow each other within a frame may never
// be shown.
#pragma once

#include <cstdint>
#include <windows.h>

namespace setup {

HWND open_progress_window(HINSTANCE instance, std::uint16_t total);
void advance_progress(HWND window, int done, int total);
// `path` is the target of the copy about to be made.
void show_copy_target(HWND window, const char* path);
// A platform::CopyProgress for copies made under the window (the window as
// context, or null): keeps it answering and moves its bar with the bytes.
// Brings the controls and the screen up to the last change: before a
// question or a notice that the user reads with the window beside it, and
// when the copying is over.
void show_progress_now(HWND window);
void report_copy_progress(std::uint64_t copied, std::uint64_t size, void* window);
void close_progress_window(HWND window);

}  // namespace setup
