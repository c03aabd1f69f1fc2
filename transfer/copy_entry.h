// Copying one entry of [Install Macros] or [Install Files], with the
// overwrite confirmation.
#pragma once

#include <cstdint>
#include <windows.h>

namespace setup {

enum CopyOutcome : int {
    copy_copied = 0,
    copy_same_file = 1,
    copy_kept = 2,
    copy_entry_missing = 255,
    copy_cancelled = 256,
    copy_failed = 257,
};

int copy_entry(HINSTANCE instance, const char* package_path, const char* section,
               const char* file_key, const char* path_key, const char* source_folder,
               const char* editor_folder, const char* macro_folder, bool& overwrite_all,
               HWND progress_window);

// Template 104 as a modal dialog owned by `owner`: 6, 3, 7 or 2; -1 when it
// cannot be created.
int show_overwrite_dialog(HINSTANCE instance, HWND owner, const char* source, const char* target);
INT_PTR CALLBACK overwrite_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace setup
