// Window and dialog service. Texts arrive as code page 932 bytes and reach
// the screen through the wide-character calls after an explicit conversion,
// so they read correctly whatever the system's ANSI code page is.
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>

namespace platform {

// True when a top-level window, visible or hidden, has exactly this class
// name (compared byte for byte, case-sensitively).
bool top_level_window_of_class_exists(const char* class_name);

// MessageBoxW with no owner window.
int message_box(const char* text, const char* caption, UINT style);

INT_PTR dialog_box_param(HINSTANCE instance, int template_id, HWND owner, DLGPROC procedure,
                         LPARAM parameter);
HWND create_dialog_param(HINSTANCE instance, int template_id, HWND owner, DLGPROC procedure,
                         LPARAM parameter);
bool end_dialog(HWND dialog, INT_PTR result);
bool destroy_window(HWND window);
void update_window(HWND window);
// The dialog's DWLP_USER value.
LONG_PTR get_dialog_user_data(HWND dialog);
void set_dialog_user_data(HWND dialog, LONG_PTR value);

// Whether the text, drawn as a static text control draws it (its font,
// wrapped at its width), fits the control's client area.
bool text_fits_control(HWND dialog, int control, const char* text);

// A message box's text as the system lays it out: in the box's font (the
// system's message font), on the work area of the primary monitor, where a
// box without owner shows.
struct BoxFont {
    HDC dc = nullptr;
    HFONT font = nullptr;
    HGDIOBJ old = nullptr;
    int work_width = 0, work_height = 0;  // the monitor's work area, in pixels
    int line_height = 0;                  // one line of the box's text
    int frame_height = 0;                 // the caption and the window's edges
    int dpi = 96;                         // the screen's dots per inch
};
// False, with nothing to close, when no font can be had.
bool open_box_font(BoxFont& font);
void close_box_font(BoxFont& font);
// The width of `length` bytes of code page 932 text on one line.
int box_text_width(const BoxFont& font, const char* text, std::size_t length);

// The window's rectangle on the screen, that of a control of a dialog, the
// window that owns it, and the work area of its monitor.
bool get_window_rect(HWND window, RECT& rect);
bool get_dlg_item_rect(HWND dialog, int control, RECT& rect);
HWND owner_of(HWND window);
bool get_work_area_of(HWND window, RECT& work);
bool move_window_to(HWND window, int left, int top);

// SetWindowTextW on the control, after conversion from code page 932.
bool set_dlg_item_text(HWND dialog, int control, const char* text);
LRESULT send_dlg_item_message(HWND dialog, int control, UINT message, WPARAM wparam,
                              LPARAM lparam);

// The dots per inch of the display the window is on (GetDpiForWindow where
// the system has it, the screen's LOGPIXELSX otherwise).
unsigned window_dpi(HWND window);
// The first child window of the dialog that is a static bitmap control.
HWND find_picture_control(HWND dialog);
// Gives a child window the place of a rectangle in the dialog's units
// (MapDialogRect, then SetWindowPos).
bool place_in_dialog_units(HWND dialog, HWND child, int x, int y, int width, int height);
// The size of the window's client area; false when it has none.
bool get_client_size(HWND window, int& width, int& height);
// A top-down 32-bit DIB section; `bits` receives its pixels (0x00RRGGBB).
HBITMAP create_dib_section_32(int width, int height, std::uint32_t*& bits);
// STM_SETIMAGE with a bitmap; the bitmap the control showed before.
HBITMAP set_static_bitmap(HWND control, HBITMAP bitmap);
void delete_bitmap(HBITMAP bitmap);
bool post_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Handles the messages waiting for the thread's windows, painting and sent
// messages included, without waiting; keyboard and mouse input inside the
// windows is taken and dropped, so that nothing typed or clicked meanwhile
// reaches a later question. The frames (moving a window) still answer.
void handle_messages_dropping_input();
// Removes every key and mouse message still waiting for the thread.
void discard_pending_input();

// Registers the common control classes the dialogs use (the progress bar).
void init_common_controls();

}  // namespace platform
