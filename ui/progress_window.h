// The modeless progress window of the copying. No message loop runs while it
// is open, so each change repaints it at once.
#pragma once

#include <cstdint>
#include <windows.h>

namespace setup {

HWND open_progress_window(HINSTANCE instance, std::uint16_t total);
void advance_progress(HWND window, int done, int total);
void show_copy_target(HWND window, const char* path);
void close_progress_window(HWND window);

}  // namespace setup
