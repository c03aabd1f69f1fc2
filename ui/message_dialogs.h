// The program's message dialogs (two families with a side picture) and its
// message boxes. Of a box's answers callers treat only 6 (Yes) as agreement.
#pragma once

#include <windows.h>

namespace setup {

// The setup family: a notice with OK (template 102), or a question with OK
// and Cancel (101) that is agreed to only by OK, not by Cancel nor when the
// dialog cannot be created.
void show_setup_notice(HINSTANCE instance, const char* text);
bool ask_setup_question(HINSTANCE instance, const char* text);
// The uninstall family: templates 106 and 105.
void show_uninstall_notice(HINSTANCE instance, const char* text);
bool ask_uninstall_question(HINSTANCE instance, const char* text);

// A message box without owner window and with the program title as caption.
int show_box(const char* text, UINT style);
// The same with a caption of the caller's.
int show_box_captioned(const char* text, const char* caption, UINT style);

}  // namespace setup
