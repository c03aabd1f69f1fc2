// Entry paths and folder tokens: how an entry's FileNameN and PathN become a
// source and a target path, and how "\macrodir" and the other tokens expand.
#pragma once

#include "base/cp932_text.h"
#include "package/path_rules.h"
#include "platform/system_info.h"

namespace setup {

// An entry's paths, from its section read whole (Package::section). Both
// leave `out` untouched unless the entry is resolved.
class SectionReader;
EntryStatus resolve_source_path(const SectionReader& entries, const char* file_key,
                                const char* source_folder, char (&out)[kPathBuffer]);
// The unexpanded target path.
EntryStatus resolve_target_path(const SectionReader& entries, const char* file_key,
                                const char* path_key, char (&out)[kPathBuffer]);

// An entry's target as the install uses it: resolved from FileNameN and
// PathN (resolve_target_path), then expanded in the macro folder.
struct EntryTarget {
    EntryStatus status = EntryStatus::missing;  // of the target as written
    bool expanded = false;                      // false when the expanded path would not fit
    char written[kPathBuffer] = {};  // before expansion: the menu keeps this one
    char path[kPathBuffer] = {};
    bool usable() const { return status == EntryStatus::resolved && expanded; }
};
void resolve_expanded_target(const SectionReader& entries, const char* file_key,
                             const char* path_key, const FolderSources& folders, EntryTarget& out);

// The folders the tokens of a pass expand to: the editor's and the macro
// folder as given, the Windows and system folders as the system says.
inline FolderSources system_folder_sources(const char* editor_folder, const char* macro_folder) {
    return {editor_folder, macro_folder, platform::get_windows_directory,
            platform::get_system_directory};
}

// Rewrites the path in place. False, path unchanged, when the expanded path
// would not fit: callers treat the entry or folder as unusable.
inline bool expand_in_macro_folder(char (&path)[kPathBuffer], const FolderSources& folders) {
    return expand_with_folders(path, folders, true);
}
inline bool expand_tokens_only(char (&path)[kPathBuffer], const FolderSources& folders) {
    return expand_with_folders(path, folders, false);
}

// True when the two paths name one file: equal as text (same_path_text), or
// equal short forms of two existing files. The comparison of short forms, a
// slow folder search, is made only when `b` exists.
bool names_one_file(const char* a, const char* b);

class Package;
struct UsersEntries;
// Whose entries of a package file copy to look among: the user's (kept at
// the overwrite question, or the source itself) or the package's own.
enum class EntryOwner { users, package };
// True when one of `owner`'s entries of `copy` (whose entries are the
// user's as `users` says) has its file at `target`.
bool copy_lists_target(const Package& copy, const UsersEntries& users, EntryOwner owner,
                       const FolderSources& folders, const char* target);

// The quiet run's overwrite rule: true when `target` is a copy of `source`
// as a copy leaves it (its size and last-write time: a run cut off leaves
// such copies before any note of them), or a file that the package file
// copy at `package_copy` lists as the package's own and that was not written
// after that copy, which every install writes last. Null `package_copy`:
// there is no earlier copy to ask. Any other file is kept.
bool quiet_replaces_target(const char* source, const char* target, const char* package_copy,
                           const FolderSources& folders);

}  // namespace setup
