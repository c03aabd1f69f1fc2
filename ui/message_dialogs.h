// The program's message dialogs (two families with a side picture) and its
// message boxes. Callers treat only 1 (OK) and 6 (Yes) as agreement.
#pragma once

#include <windows.h>

namespace setup {

// Template 101 (with_cancel exactly 1) or 102: OK gives 1, Cancel 2, -1 when
// the dialog cannot be created.
int show_setup_message(HINSTANCE instance, const char* text, int with_cancel);
// Template 105 (with_cancel exactly 1) or 106.
int show_uninstall_message(HINSTANCE instance, const char* text, int with_cancel);

INT_PTR CALLBACK message_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// A message box without owner window and with the program title as caption.
int show_box(const char* text, UINT style);
// The same with a caption of the caller's.
int show_box_captioned(const char* text, const char* caption, UINT style);

}  // namespace setup
