#include "ui/overwrite_dialog.h"

#include "base/cp932_text.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/system_info.h"
#include "platform/window_services.h"
#include "resources/resource_ids.h"
#include "ui/file_description.h"
#include "ui/shortened_path.h"
#include "ui/text_format.h"
#include "ui/texts.h"
#include "ui/unattended.h"

namespace setup {

namespace {

constexpr unsigned kShellSymbolIndex = 54;
// Room for the system folder before the symbol library's name is appended.
constexpr std::size_t kSymbolFolderBuffer = 272;
// A path, or a format filled with one, and the rest of the message.
constexpr std::size_t kExistsBuffer = kPathBuffer + 256;

// What the dialog is created with; the icons it extracts are kept here,
// which destroys them once it has ended.
struct OverwriteRequest {
    HINSTANCE instance;
    const char* source;
    const char* target;
    platform::OwnedIcon symbol;
    platform::OwnedIcon file_icon;
};

void set_icon(HWND dialog, int control, HICON icon) {
    platform::send_dlg_item_message(dialog, control, STM_SETICON, WPARAM(icon), 0);
}

// The size at which the dialog shows its icons: the system's 32 pixels at
// 100 %, in proportion at other scales, as the dialog's frames grow.
int icon_size_of(HWND dialog) {
    return int(32 * platform::window_dpi(dialog) / 96);
}

// The icon taken from its file at the size shown, rather than the system's
// one size stretched; `icon` stays as it is when that cannot be had.
void take_at_size(platform::OwnedIcon& icon, const char* file, int index, int size) {
    if (size <= 0) return;
    if (HICON sized = platform::extract_icon_sized(file, index, size))
        icon.reset(sized);
}

struct ExistsField {
    HWND dialog;
    char text[kExistsBuffer];
};

bool fits_exists_field(const char* path, void* context) {
    auto& field = *static_cast<ExistsField*>(context);
    fill_format(field.text, text_file_exists_format, {text_arg(path)});
    return platform::text_fits_control(field.dialog, IDC_OVERWRITE_EXISTS, field.text);
}

void fill_overwrite_dialog(HWND dialog, OverwriteRequest& request) {
    char shell_library[kSymbolFolderBuffer + 16];
    unsigned n = platform::get_system_directory(shell_library, kSymbolFolderBuffer);
    if (n > 0 && n < kSymbolFolderBuffer && append_text(shell_library, "\\SHELL32.DLL")) {
        request.symbol.reset(
            platform::extract_icon(request.instance, shell_library, kShellSymbolIndex));
        take_at_size(request.symbol, shell_library, kShellSymbolIndex, icon_size_of(dialog));
        set_icon(dialog, IDC_OVERWRITE_SYMBOL, request.symbol.get());
    }

    // The call may rewrite its path argument, so it gets a copy.
    char source_copy[kPathBuffer];
    if (copy_text(source_copy, request.source)) {
        request.file_icon.reset(
            platform::extract_associated_icon(request.instance, source_copy, 0));
        char icon_file[kPathBuffer];
        int index = 0;
        if (platform::get_icon_location(request.source, icon_file, sizeof icon_file, index))
            take_at_size(request.file_icon, icon_file, index, icon_size_of(dialog));
        set_icon(dialog, IDC_OVERWRITE_OLD_ICON, request.file_icon.get());
        set_icon(dialog, IDC_OVERWRITE_NEW_ICON, request.file_icon.get());
    }

    // A path too long for the field loses its middle, so that its drive, its
    // file name and the words after it show.
    ExistsField field{dialog, {}};
    char shown[kPathBuffer];
    shorten_path_middle(shown, request.target, fits_exists_field, &field);
    fill_format(field.text, text_file_exists_format, {text_arg(shown)});
    platform::set_dlg_item_text(dialog, IDC_OVERWRITE_EXISTS, field.text);

    char description[kFileDescriptionBuffer];
    describe_file(description, request.target);
    platform::set_dlg_item_text(dialog, IDC_OVERWRITE_OLD_INFO, description);
    describe_file(description, request.source);
    platform::set_dlg_item_text(dialog, IDC_OVERWRITE_NEW_INFO, description);
}

// Centred as it is, the question would cover the progress window, whose
// path and count say which entry it is about: it goes below the count, or
// above the path, where the work area has room, across as it was centred;
// where neither has, the two windows share the height, the progress window
// moved up and the question below its count.
void keep_progress_in_view(HWND dialog) {
    HWND progress = platform::owner_of(dialog);
    RECT own, path, count, work, window;
    if (!progress || !platform::get_window_rect(dialog, own) ||
        !platform::get_window_rect(progress, window) ||
        !platform::get_dlg_item_rect(progress, IDC_PROGRESS_TARGET, path) ||
        !platform::get_dlg_item_rect(progress, IDC_PROGRESS_STATUS, count) ||
        !platform::get_work_area_of(progress, work))
        return;
    int height = own.bottom - own.top;
    int gap = (count.bottom - count.top) / 2;
    if (count.bottom + gap + height <= work.bottom)
        platform::move_window_to(dialog, own.left, count.bottom + gap);
    else if (path.top - gap - height >= work.top)
        platform::move_window_to(dialog, own.left, path.top - gap - height);
    else if (int shown = count.bottom - window.top + gap + height; shown <= work.bottom - work.top) {
        int top = work.top + (work.bottom - work.top - shown) / 2;
        platform::move_window_to(progress, window.left, top);
        platform::move_window_to(dialog, own.left, top + shown - height);
    }
}

INT_PTR CALLBACK overwrite_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        fill_overwrite_dialog(dialog, *reinterpret_cast<OverwriteRequest*>(lparam));
        keep_progress_in_view(dialog);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wparam);
        // Cancel, Escape and the close box all arrive as ids of their own.
        bool answer = id == IDYES || id == IDNO || id == IDC_OVERWRITE_ALL;
        platform::end_dialog(dialog, answer ? id : IDCANCEL);
        return TRUE;
    }
    }
    return FALSE;
}

}  // namespace

void describe_file(std::span<char> out, const char* path) {
    platform::FileStamp stamp;
    bool known = platform::read_file_stamp(path, stamp);
    format_file_description(out, known ? &stamp : nullptr);
}

namespace {

OverwriteAnswer answered(const char* target, OverwriteAnswer answer, const char* by) {
    static const char* const names[] = {"replace", "replace all", "keep", "cancel"};
    log_line({"overwrite", target, names[int(answer)], by});
    return answer;
}

}  // namespace

OverwriteAnswer ask_overwrite(HINSTANCE instance, HWND owner, const char* source,
                              const char* target) {
    if (overwrite_answered()) {
        const char* by = kByRule;
        bool replace = quiet_replaces(source, target, by);
        return answered(target, replace ? OverwriteAnswer::replace : OverwriteAnswer::keep, by);
    }
    OverwriteRequest request{instance, source, target, {}, {}};
    // Keys and clicks made while the copies went on answer nothing here.
    platform::discard_pending_input();
    INT_PTR answer = platform::dialog_box_param(instance, IDD_OVERWRITE, owner,
                                                overwrite_dialog_proc,
                                                reinterpret_cast<LPARAM>(&request));
    OverwriteAnswer given = answer == IDYES               ? OverwriteAnswer::replace
                            : answer == IDC_OVERWRITE_ALL ? OverwriteAnswer::replace_all
                            : answer == IDCANCEL          ? OverwriteAnswer::cancel
                                                          : OverwriteAnswer::keep;
    return answered(target, given, kByUser);
}

}  // namespace setup
