// Removing what a package put on disk, as its package file copy lists it.
#pragma once

namespace setup {

// Deletes the listed files of one section; returns N - 1 for the entry N at
// which the walk stopped.
int delete_section_files(const char* package_copy_path, const char* section,
                         const char* editor_folder, const char* macro_folder);
void remove_made_folders(const char* package_copy_path, const char* editor_folder,
                         const char* macro_folder);
void remove_package_files(const char* package_copy_path, const char* editor_folder,
                          const char* macro_folder);

}  // namespace setup
