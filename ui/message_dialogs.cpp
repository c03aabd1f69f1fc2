#include "ui/message_dialogs.h"

#include "base/cp932_text.h"
#include "platform/window_services.h"
#include "resources/resource_ids.h"
#include "ui/texts.h"

namespace setup {

namespace {

// A path of 519 bytes and the longest fixed parts around it.
constexpr std::size_t kNamingBoxBuffer = 1024;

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

}  // namespace

INT_PTR show_message_template(HINSTANCE instance, int template_id, const char* text) {
    return platform::dialog_box_param(instance, template_id, nullptr, message_dialog_proc,
                                      reinterpret_cast<LPARAM>(text));
}

int show_box(const char* text, UINT style) {
    return platform::message_box(text, text_program_title, style);
}

int show_box_captioned(const char* text, const char* caption, UINT style) {
    return platform::message_box(text, caption, style);
}

int show_box_naming(const char* head, const char* path, const char* tail, UINT style) {
    char text[kNamingBoxBuffer];
    join_texts(text, {head, path, tail});
    return show_box(text, style);
}

}  // namespace setup
