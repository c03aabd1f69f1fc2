// The program's message dialogs (two families with a side picture) and its
// message boxes. Of a box's answers callers treat only 6 (Yes) as agreement.
#pragma once

#include <windows.h>

#include "resources/resource_ids.h"
#include "ui/box_text.h"

namespace setup {

// A message dialog of one of the templates below, `text` in its message
// field: OK gives 1, Cancel 2, -1 when the dialog cannot be created.
INT_PTR show_message_template(HINSTANCE instance, int template_id, const char* text);

// The setup family: a notice with OK (template 102), or a question with OK
// and Cancel (101) that is agreed to only by OK, not by Cancel nor when the
// dialog cannot be created.
inline void show_setup_notice(HINSTANCE instance, const char* text) {
    show_message_template(instance, IDD_SETUP_NOTICE, text);
}
inline bool ask_setup_question(HINSTANCE instance, const char* text) {
    return show_message_template(instance, IDD_SETUP_QUESTION, text) == IDOK;
}
// The uninstall family: templates 106 and 105.
inline void show_uninstall_notice(HINSTANCE instance, const char* text) {
    show_message_template(instance, IDD_UNINSTALL_NOTICE, text);
}
inline bool ask_uninstall_question(HINSTANCE instance, const char* text) {
    return show_message_template(instance, IDD_UNINSTALL_QUESTION, text) == IDOK;
}

// A message box without owner window and with the program title as caption.
int show_box(const char* text, UINT style);
// The same with a caption of the caller's.
int show_box_captioned(const char* text, const char* caption, UINT style);
// A box of words, paths and lists of files, laid out so that it fits the
// work area of its monitor: each path and name on one line, shortened in
// its middle where too wide, a list cut short where too long.
int show_box_of(std::initializer_list<BoxPart> parts, UINT style);
// A box whose text names a path between two fixed parts.
int show_box_naming(const char* head, const char* path, const char* tail, UINT style);

}  // namespace setup
