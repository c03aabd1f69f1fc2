#include "transfer/copy_entry.h"

#include "package/cp932_text.h"
#include "package/entry_paths.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/system_info.h"
#include "platform/window_services.h"
#include "resources/resource_ids.h"
#include "transfer/file_description.h"
#include "ui/message_dialogs.h"
#include "ui/progress_window.h"
#include "ui/text_format.h"
#include "ui/texts.h"

namespace setup {

namespace {

constexpr unsigned kShellSymbolIndex = 54;
constexpr std::size_t kSystemFolderBuffer = 272;
// A path, or a format filled with one, and the rest of the message.
constexpr std::size_t kNoticeBuffer = kPathBuffer + 256;

int report_copy_failure(const char* path) {
    char text[kNoticeBuffer];
    join_texts(text, {path, text_copy_failed});
    show_box(text, MB_ICONWARNING);
    return copy_failed;
}

// A copy now in place: the read-only attribute it took from its source is
// cleared, so that the file can be updated and removed later.
int copied(const char* target) {
    clear_read_only(target);
    return copy_copied;
}

// The user chose to replace the file: a read-only one must not stop that.
int overwrite(const char* source, const char* target) {
    clear_read_only(target);
    if (platform::copy_file(source, target, false)) return copied(target);
    return report_copy_failure(target);
}

void set_icon(HWND dialog, int control, HICON icon) {
    platform::send_dlg_item_message(dialog, control, STM_SETICON, WPARAM(icon), 0);
}

void fill_overwrite_dialog(HWND dialog, OverwriteRequest& request) {
    char shell_library[kSystemFolderBuffer + 16];
    unsigned n = platform::get_system_directory(shell_library, kSystemFolderBuffer);
    if (n > 0 && n < kSystemFolderBuffer && append_text(shell_library, "\\SHELL32.DLL")) {
        request.symbol = platform::extract_icon(request.instance, shell_library, kShellSymbolIndex);
        set_icon(dialog, IDC_OVERWRITE_SYMBOL, request.symbol);
    }

    // The call may rewrite its path argument, so it gets a copy.
    char source_copy[kPathBuffer];
    if (copy_text(source_copy, request.source)) {
        request.file_icon = platform::extract_associated_icon(request.instance, source_copy, 0);
        set_icon(dialog, IDC_OVERWRITE_OLD_ICON, request.file_icon);
        set_icon(dialog, IDC_OVERWRITE_NEW_ICON, request.file_icon);
    }

    char exists[kNoticeBuffer];
    fill_format(exists, text_file_exists_format, {text_arg(request.target)});
    platform::set_dlg_item_text(dialog, IDC_OVERWRITE_EXISTS, exists);

    char description[kFileDescriptionBuffer];
    describe_file(description, request.target);
    platform::set_dlg_item_text(dialog, IDC_OVERWRITE_OLD_INFO, description);
    describe_file(description, request.source);
    platform::set_dlg_item_text(dialog, IDC_OVERWRITE_NEW_INFO, description);
}

}  // namespace

void clear_read_only(const char* path) {
    std::uint32_t attributes = platform::get_file_attributes(path);
    if (attributes != platform::kInvalidAttributes && (attributes & platform::kAttributeReadOnly))
        platform::set_file_attributes(path, attributes & ~platform::kAttributeReadOnly);
}

void describe_file(std::span<char> out, const char* path) {
    platform::FileStamp stamp;
    bool known = platform::read_file_stamp(path, stamp);
    format_file_description(out, known ? &stamp : nullptr);
}

INT_PTR CALLBACK overwrite_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        fill_overwrite_dialog(dialog, *reinterpret_cast<OverwriteRequest*>(lparam));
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

int show_overwrite_dialog(HINSTANCE instance, HWND owner, const char* source, const char* target) {
    OverwriteRequest request{instance, source, target, nullptr, nullptr};
    INT_PTR answer = platform::dialog_box_param(instance, IDD_OVERWRITE, owner,
                                                overwrite_dialog_proc,
                                                reinterpret_cast<LPARAM>(&request));
    platform::destroy_icon(request.symbol);
    platform::destroy_icon(request.file_icon);
    return int(answer);
}

int copy_entry(HINSTANCE instance, const char* package_path, const char* section,
               const char* file_key, const char* path_key, const char* source_folder,
               const char* editor_folder, const char* macro_folder, bool& overwrite_all,
               HWND progress_window) {
    char source[kPathBuffer] = {};
    int source_status = resolve_source_path(package_path, section, file_key, source_folder, source);
    if (source_status == kEntryMissing) return copy_entry_missing;
    char target[kPathBuffer] = {};
    int target_status = resolve_target_path(package_path, section, file_key, path_key, target);
    if (target_status == kEntryMissing) return copy_entry_missing;
    // A path that does not fit is unusable; the message names as much of
    // the target as could be formed (the source when the target could not).
    if (target_status != kEntryResolved)
        return report_copy_failure(source_status == kEntryResolved ? source : "");
    bool expanded = expand_in_macro_folder(target, editor_folder, macro_folder);
    show_copy_target(progress_window, target);
    if (source_status != kEntryResolved || !expanded) return report_copy_failure(target);

    // Paths equal as text name one file. Otherwise only an existing target
    // can be the source under another name, and the fail-if-exists copy
    // tells whether it exists without touching either file; so the
    // comparison of short names, a slow folder search, waits until then.
    if (equal_ignoring_ascii_case(source, target)) {
        // A file missing from its own place is no file in place.
        if (!platform::path_exists(source))
            return report_copy_failure(target);
        return copy_same_file;
    }
    if (platform::copy_file(source, target, true)) return copied(target);
    if (platform::last_error() != platform::kErrorFileExists) return report_copy_failure(target);
    if (is_same_file(source, target) == 0) return copy_same_file;

    if (overwrite_all) return overwrite(source, target);
    switch (show_overwrite_dialog(instance, progress_window, source, target)) {
    case IDCANCEL:
        show_box(text_setup_cancelled, MB_ICONINFORMATION);
        return copy_cancelled;
    case IDYES:
        return overwrite(source, target);
    case IDC_OVERWRITE_ALL: {
        int outcome = overwrite(source, target);
        overwrite_all = true;
        return outcome;
    }
    default:  // No, or a dialog that could not be shown: the file stays
        return copy_kept;
    }
}

}  // namespace setup
