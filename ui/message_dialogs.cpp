#include "ui/message_dialogs.h"

#include <cstdint>

#include "base/cp932_text.h"
#include "platform/window_services.h"
#include "resources/resource_ids.h"
#include "ui/side_picture.h"
#include "ui/texts.h"

namespace setup {

namespace {

constexpr UINT kDpiChanged = 0x02E0;           // WM_DPICHANGED
constexpr UINT kRedrawSidePicture = WM_APP + 1;

struct MessageRequest {
    const char* text;
    SideFamily family;
    HBITMAP picture;  // the one drawn for the frame, deleted with the dialog
};

MessageRequest* request_of(HWND dialog) {
    return reinterpret_cast<MessageRequest*>(platform::get_dialog_user_data(dialog));
}

// The template's picture is drawn for one scale only, and the control takes
// its size; the control gets its frame back and a picture drawn for it.
// Where that fails the template's stays.
void fit_side_picture(HWND dialog, MessageRequest& request) {
    HWND control = platform::find_picture_control(dialog);
    int width = 0, height = 0;
    if (!platform::place_in_dialog_units(dialog, control, SIDE_FRAME_X, SIDE_FRAME_Y, SIDE_FRAME_W,
                                         SIDE_FRAME_H) ||
        !platform::get_client_size(control, width, height))
        return;
    std::uint32_t* bits = nullptr;
    HBITMAP picture = platform::create_dib_section_32(width, height, bits);
    if (!picture) return;
    draw_side_picture({bits, std::size_t(width) * std::size_t(height)}, width, height,
                      request.family);
    platform::delete_bitmap(platform::set_static_bitmap(control, picture));
    request.picture = picture;
}

// A path of 519 bytes and the longest fixed parts around it.
constexpr std::size_t kNamingBoxBuffer = 1024;

INT_PTR CALLBACK message_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG: {
        auto& request = *reinterpret_cast<MessageRequest*>(lparam);
        platform::set_dialog_user_data(dialog, lparam);
        platform::set_dlg_item_text(dialog, IDC_MESSAGE_TEXT, request.text);
        fit_side_picture(dialog, request);
        return TRUE;
    }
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
    // Moved to a display of another scale, the dialog is laid out anew by
    // the system first; the picture follows its frame afterwards.
    case kDpiChanged:
        platform::post_message(dialog, kRedrawSidePicture, 0, 0);
        return FALSE;
    case kRedrawSidePicture:
        if (MessageRequest* request = request_of(dialog)) fit_side_picture(dialog, *request);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

INT_PTR show_message_template(HINSTANCE instance, int template_id, const char* text) {
    bool uninstall = template_id == IDD_UNINSTALL_QUESTION || template_id == IDD_UNINSTALL_NOTICE;
    MessageRequest request{text, uninstall ? SideFamily::uninstall : SideFamily::setup, nullptr};
    // What was typed or clicked before the question showed answers nothing.
    platform::discard_pending_input();
    INT_PTR result = platform::dialog_box_param(instance, template_id, nullptr, message_dialog_proc,
                                                reinterpret_cast<LPARAM>(&request));
    platform::delete_bitmap(request.picture);
    return result;
}

int show_box(const char* text, UINT style) {
    platform::discard_pending_input();
    return platform::message_box(text, text_program_title, style);
}

int show_box_captioned(const char* text, const char* caption, UINT style) {
    platform::discard_pending_input();
    return platform::message_box(text, caption, style);
}

int show_box_naming(const char* head, const char* path, const char* tail, UINT style) {
    char text[kNamingBoxBuffer];
    join_texts(text, {head, path, tail});
    return show_box(text, style);
}

}  // namespace setup
