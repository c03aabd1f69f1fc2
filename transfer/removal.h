// Removing what a package put on disk, as its package file copy lists it.
#pragma once

namespace setup {

// Every removal is silent and best-effort; an entry or folder whose path does
// not fit a path buffer is passed over and the walk goes on.
//
// Deletes the listed files of one section, passing over entries with a
// non-zero UnInstallOptionN; returns N - 1 for the entry N at which the walk
// stopped. [Install Macros] and [Install Files] stop where the install's copy
// stopped (the first missing FileNameN, or after the tenth); [UnInstall Files]
// at the first entry neither kept nor named.
int delete_section_files(const char* package_copy_path, const char* section,
                         const char* editor_folder, const char* macro_folder);
// Removes the [Make Directory] folders, last listed first; a folder that is
// not empty stays.
void remove_made_folders(const char* package_copy_path, const char* editor_folder,
                         const char* macro_folder);
// The three sections' files, the folders, then the package file copy itself.
void remove_package_files(const char* package_copy_path, const char* editor_folder,
                          const char* macro_folder);

}  // namespace setup
