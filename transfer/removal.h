// Removing what a package put on disk, as its package file copy lists it.
#pragma once

#include "package/path_rules.h"

namespace setup {

class Package;

// What an uninstall meant to remove and could not (a file held open by
// another program, say), or, for a listing, what is still there: one path a
// line, as many as fit, "..." when more did not.
struct Leftovers {
    char text[2048] = {};
    int count = 0;
    bool cut = false;
};
void add_leftover(Leftovers& leftovers, const char* path);

// Every removal is silent and best-effort; an entry or folder whose path does
// not fit a path buffer is passed over and the walk goes on.
//
// Deletes the listed files of one section, passing over entries with a
// non-zero UnInstallOptionN; returns N - 1 for the entry N at which the walk
// stopped. [Install Macros] and [Install Files] stop where the install's copy
// stopped (the first missing FileNameN, or after the tenth); [UnInstall Files]
// at the first entry neither kept nor named.
int delete_section_files(const Package& package_copy, const char* section,
                         const FolderSources& folders, Leftovers* leftovers = nullptr);
// Removes the [Make Directory] folders, last listed first; a folder that is
// not empty stays.
void remove_made_folders(const Package& package_copy, const FolderSources& folders,
                         Leftovers* leftovers = nullptr);
// The three sections' files, then the folders. With `leftovers`, a file or
// folder that could not go (one already gone, and a folder that still holds
// other files, do not count) is added there. True when nothing was left.
bool remove_listed_files(const Package& package_copy, const FolderSources& folders,
                         Leftovers* leftovers = nullptr);
// The listed files and folders, then, when nothing was left, the package
// file copy itself (which a later run needs to finish the removal).
bool remove_package_files(const Package& package_copy, const FolderSources& folders,
                          Leftovers* leftovers = nullptr);
// Deletes the package file copy; false, with it added to `leftovers`, when
// it is still there.
bool remove_package_copy(const char* package_copy_path, Leftovers& leftovers);
// The files of the three sections that are still there, into `leftovers`:
// what a package that is no longer installed left behind.
void list_package_files(const Package& package_copy, const FolderSources& folders,
                        Leftovers& leftovers);

}  // namespace setup
