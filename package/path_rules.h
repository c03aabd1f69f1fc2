// The string rules behind entry paths and folder tokens, free of any system
// call: entry_paths.cpp reads the values and asks the system, these functions
// build the texts. Results never exceed 519 bytes; a result that would is
// refused, never cut, since a cut path names another file.
#pragma once

#include <cstddef>

#include "base/cp932_text.h"

namespace setup {

// What resolving an entry's path gave.
enum class EntryStatus {
    resolved,
    missing,   // FileNameN empty or absent
    too_long,  // the path would not fit 519 bytes
};

// Source folder, a backslash and the FileNameN value as written.
EntryStatus source_path_from_value(const char* source_folder, const char* file_value,
                                   char (&out)[kPathBuffer]);

// The unexpanded target: the PathN value, with the file value's last
// component appended when PathN is empty or ends in a backslash.
EntryStatus target_path_from_values(const char* file_value, const char* path_value,
                                    char (&out)[kPathBuffer]);

// The folder tokens as packages spell them, in the order they are tried.
inline constexpr const char* kFolderTokens[] = {"\\macrodir", "\\zentropedir", "\\windowsdir",
                                                "\\winsysdir"};

// Fills a buffer of `size` bytes with a system folder, as GetWindowsDirectoryA does.
using FolderQuery = unsigned (*)(char* out, std::size_t size);

struct FolderSources {
    const char* editor_folder;
    const char* macro_folder;
    FolderQuery windows_folder;  // asked only when "\windowsdir" begins the path
    FolderQuery system_folder;   // asked only when "\winsysdir" begins the path
};

// What the Windows or system folder query is given while a token is expanded.
constexpr std::size_t kTokenFolderBuffer = 261;

// Replaces a leading folder token (case-sensitive, matched by its bytes alone)
// or, in macro-folder mode, puts a token-less path below the macro folder.
// False, path unchanged, when the result would not fit.
bool expand_with_folders(char (&path)[kPathBuffer], const FolderSources& folders,
                         bool relative_to_macro_folder);

// Equal as paths are spelt: ASCII letters in either case match, every other
// character only itself. The second byte of a double-byte character is part
// of that character, never folded as if it were a letter.
bool same_path_text(const char* a, const char* b);

// True for a path that names the same place whatever the current drive and
// folder are: a drive letter followed by ":\", or "\\server\share" (alone
// or followed by a backslash). "\MACRO", "MACRO" and "C:MACRO" depend on them.
bool is_absolute_path(const char* path);

}  // namespace setup
