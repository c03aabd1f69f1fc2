#include "ui/message_dialogs.h"

#include "platform/window_services.h"
#include "resources/resource_ids.h"
#include "ui/texts.h"

namespace setup {

namespace {

INT_PTR CALLBACK message_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        platform::set_dlg_item_text(dialog, IDC_MESSAGE_TEXT, reinterpret_cast<const char*>(lparam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDOK:
            platform::end_dialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            platform::end_dialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// OK gives 1, Cancel 2, -1 when the dialog cannot be created.
INT_PTR show_message_template(HINSTANCE instance, int template_id, const char* text) {
    return platform::dialog_box_param(instance, template_id, nullptr, message_dialog_proc,
                                      reinterpret_cast<LPARAM>(text));
}

}  // namespace

void show_setup_notice(HINSTANCE instance, const char* text) {
    show_message_template(instance, IDD_SETUP_NOTICE, text);
}

bool ask_setup_question(HINSTANCE instance, const char* text) {
    return show_message_template(instance, IDD_SETUP_QUESTION, text) == IDOK;
}

void show_uninstall_notice(HINSTANCE instance, const char* text) {
    show_message_template(instance, IDD_UNINSTALL_NOTICE, text);
}

bool ask_uninstall_question(HINSTANCE instance, const char* text) {
    return show_message_template(instance, IDD_UNINSTALL_QUESTION, text) == IDOK;
}

int show_box(const char* text, UINT style) {
    return platform::message_box(text, text_program_title, style);
}

int show_box_captioned(const char* text, const char* caption, UINT style) {
    return platform::message_box(text, caption, style);
}

}  // namespace setup
