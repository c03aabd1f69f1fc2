// Copying one entry of [Install Macros] or [Install Files], with the
// overwrite confirmation.
#pragma once

#include <cstdint>
#include <span>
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

// Shows the target in the progress window, which also owns the overwrite
// confirmation. An entry whose source or target path would not fit a path
// buffer fails (257) with the copy failure message, never cut into another
// path.
int copy_entry(HINSTANCE instance, const char* package_path, const char* section,
               const char* file_key, const char* path_key, const char* source_folder,
               const char* editor_folder, const char* macro_folder, bool& overwrite_all,
               HWND progress_window);
// The same with the entry's section already read.
class SectionReader;
int copy_entry(HINSTANCE instance, const SectionReader& entries, const char* file_key,
               const char* path_key, const char* source_folder, const char* editor_folder,
               const char* macro_folder, bool& overwrite_all, HWND progress_window);

// Clears the read-only attribute of a file, every other attribute kept. A
// copy takes its source's attributes, and a read-only one could neither be
// updated nor taken out again.
void clear_read_only(const char* path);

// What the overwrite confirmation is created with; the icons it extracts are
// kept here so that they are destroyed once it has ended.
struct OverwriteRequest {
    HINSTANCE instance;
    const char* source;
    const char* target;
    HICON symbol;
    HICON file_icon;
};

// Template 104 as a modal dialog owned by `owner`: 6, 3, 7 or 2; -1 when it
// cannot be created.
int show_overwrite_dialog(HINSTANCE instance, HWND owner, const char* source, const char* target);
INT_PTR CALLBACK overwrite_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The size-and-date text of a file (format_file_description); size and date
// read "?" when the file cannot be opened.
void describe_file(std::span<char> out, const char* path);

}  // namespace setup
