#include "ui/message_dialogs.h"

#include <cstdint>

#include "base/cp932_text.h"
#include "platform/window_services.h"
#include "resources/resource_ids.h"
#include "ui/side_picture.h"
#include "ui/texts.h"
#include "ui/unattended.h"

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

// The names of a list are kept within this width at 100 % and within half
// the work area: the system wraps a box's text at a width of its own (some
// 300 pixels at 100 % under Wine, wider on Windows), and a name with a blank
// would be wrapped there. A line with one path may make the box wider, up
// to three quarters of the work area, the icon and margins beside it. The
// box's height stays within the work area with room for the caption, the
// margins and the buttons, counted as this many lines.
constexpr int kBoxLineWidthAt96 = 280;
constexpr int kBoxLinesBesideText = 7;

int box_line_width(const char* text, std::size_t length, void* font) {
    return platform::box_text_width(*static_cast<platform::BoxFont*>(font), text, length);
}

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
    bool question = template_id == IDD_SETUP_QUESTION || template_id == IDD_UNINSTALL_QUESTION;
    INT_PTR result = IDOK;
    const char* by = question ? kByUser : nullptr;
    if (run_is_quiet()) {
        if (question) {
            QuietAnswer quiet = quiet_answer(text, false);
            result = quiet.answer;
            by = quiet.by;
        }
    } else {
        MessageRequest request{text, uninstall ? SideFamily::uninstall : SideFamily::setup, nullptr};
        // What was typed or clicked before the question showed answers nothing.
        platform::discard_pending_input();
        result = platform::dialog_box_param(instance, template_id, nullptr, message_dialog_proc,
                                            reinterpret_cast<LPARAM>(&request));
        platform::delete_bitmap(request.picture);
    }
    note_message(text, 0, int(result), by);
    return result;
}

namespace {

// Every box goes through here: quiet, none is shown, a question is answered
// by the run's rule, and the run's log and outcome hear of each.
int box(const char* text, const char* caption, UINT style, std::span<const char* const> parts = {}) {
    bool yes_no = (style & MB_TYPEMASK) == MB_YESNO;
    int result = IDOK;
    const char* by = yes_no ? kByUser : nullptr;
    if (run_is_quiet()) {
        if (yes_no) {
            QuietAnswer quiet = quiet_answer(text, true);
            result = quiet.answer;
            by = quiet.by;
        }
    } else {
        platform::discard_pending_input();
        result = platform::message_box(text, caption, style);
    }
    note_message(text, style, result, by, parts);
    return result;
}

}  // namespace

int show_box(const char* text, UINT style) { return box(text, text_program_title, style); }

int show_box_captioned(const char* text, const char* caption, UINT style) {
    return box(text, caption, style);
}

int show_box_of(std::initializer_list<BoxPart> parts, UINT style) {
    const char* words[8] = {};
    std::size_t count = 0;
    for (const BoxPart& part : parts)
        if (part.kind == BoxPart::words && count < 8) words[count++] = part.text;
    char text[kBoxTextBuffer];
    platform::BoxFont font;
    // Quiet, the text goes to the log alone and needs no layout.
    if (!run_is_quiet() && platform::open_box_font(font)) {
        int lines = (font.work_height - font.frame_height) / (font.line_height > 0 ? font.line_height : 1) -
                    kBoxLinesBesideText;
        int width = kBoxLineWidthAt96 * font.dpi / 96;
        if (width > font.work_width / 2) width = font.work_width / 2;
        BoxRoom room{width, font.work_width * 3 / 4, lines, box_line_width, &font};
        compose_box_text(text, parts, room);
        platform::close_box_font(font);
    } else {
        // Unmeasured, the text goes as it is.
        text[0] = '\0';
        for (const BoxPart& part : parts) append_text(text, part.text);
    }
    return box(text, text_program_title, style, {words, count});
}

int show_box_naming(const char* head, const char* path, const char* tail, UINT style) {
    return show_box_of({box_words(head), box_path(path), box_words(tail)}, style);
}

}  // namespace setup
