// The package description file (an INI file in code page 932): its section
// and key names, the installer's buffer for each value, and the reads of an
// entry from its section read whole. The file itself is read through its
// Package (package/package.h); nothing else reads it, so what the checker
// reports is what the installer meets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/cp932_text.h"
#include "package/section_reader.h"

namespace setup {

inline constexpr char kSectionSetup[] = "Zentrope Macro Setup";
inline constexpr char kSectionInstallMacros[] = "Install Macros";
inline constexpr char kSectionInstallFiles[] = "Install Files";
inline constexpr char kSectionUninstallFiles[] = "UnInstall Files";
inline constexpr char kSectionMakeDirectory[] = "Make Directory";
inline constexpr char kSectionGroup[] = "Group";
inline constexpr char kSectionShellExecute[] = "ShellExecute";

// [Zentrope Macro Setup]
inline constexpr char kKeySetupVersion[] = "SetupVersion";
inline constexpr char kKeyMacroVersion[] = "MacroVersion";
inline constexpr char kKeySetupName[] = "SetupName";
inline constexpr char kKeyInternalName[] = "InternalName";
inline constexpr char kKeyUninstallInfoPath[] = "UnInstallInfoPath";
inline constexpr char kKeyInstalledUsers[] = "InstalledUsers";  // written by the install
// Written by the install into the package file copy, only when there is
// something to say: the entries of [Install Macros] and of [Install Files]
// whose file the install did not write (kept at the overwrite question, or
// the source itself), as their numbers separated by commas, and "1" when
// the copy is the package description file itself (the package set up from
// its own uninstall info folder). Those files are the user's: the uninstall
// leaves them. A copy without the keys (one written before they were)
// names no such file.
inline constexpr char kKeyUsersMacros[] = "UsersMacros";
inline constexpr char kKeyUsersFiles[] = "UsersFiles";
inline constexpr char kKeyUsersCopy[] = "UsersCopy";
// Written by the install beside InstalledUsers, in the same write: the users
// the counter counts, each by the text of its SID, separated by commas. A
// retried count finds its user there (counted up) or not (counted down)
// whoever counted since. A count made by an install that wrote no such key
// has no name in it.
inline constexpr char kKeyCountedUsers[] = "CountedUsers";
// [Group]
inline constexpr char kKeyInstallToMainGroup[] = "InstallToMainGroup";
inline constexpr char kKeyGroupName[] = "GroupName";
// [ShellExecute]
inline constexpr char kKeyLaunchFile[] = "FileName";
inline constexpr char kKeyLaunchParameters[] = "Parameters";
inline constexpr char kKeyLaunchFolder[] = "CurrentDir";
inline constexpr char kKeyMessage[] = "Message";
// The numbered keys of an entry ("FileName3"); [Make Directory] keys are bare numbers.
inline constexpr char kKeyFileName[] = "FileName";
inline constexpr char kKeyPath[] = "Path";
inline constexpr char kKeyMacroTitle[] = "MacroTitle";
inline constexpr char kKeyUninstallOption[] = "UnInstallOption";

constexpr std::size_t kSetupNameBuffer = 128;     // SetupName: 127 bytes kept
constexpr std::size_t kInternalNameBuffer = 256;  // InternalName: 255 bytes kept
constexpr std::size_t kFileNameBuffer = 260;   // FileNameN: 259 bytes kept
constexpr std::size_t kTitleBuffer = 256;      // MacroTitleN
constexpr std::size_t kGroupNameBuffer = 31;   // [Group] GroupName
constexpr std::size_t kMessageBuffer = 256;    // [ShellExecute] Message
constexpr std::size_t kCountedUsersBuffer = 2048;  // CountedUsers: about 40 users
constexpr std::size_t kInstallToMainGroupBuffer = 4;  // "yes" and its NUL: longer values are cut
constexpr int kMaxEntries = 10;
constexpr int kRequiredSetupVersion = 30;

// The longest base word and any 32-bit number.
constexpr std::size_t kEntryKeyBuffer = sizeof kKeyUninstallOption - 1 + kDecimalBuffer;

// The key names of entry N of a section.
struct EntryKeys {
    char file[kEntryKeyBuffer];
    char path[kEntryKeyBuffer];
    char title[kEntryKeyBuffer];
    char option[kEntryKeyBuffer];
};
EntryKeys entry_keys(std::uint32_t n);

// [ShellExecute]: what is opened after the install, and the completion message.
struct LaunchValues {
    char file[kPathBuffer];
    char parameters[kPathBuffer];
    char folder[kPathBuffer];
};

// An entry's FileNameN and PathN, read into a buffer one byte larger than the
// longest value kept: false when the value fills it, which means it is longer
// (a cut path would name another file: 249 "a" and "\notes.txt.orig" cut to
// "...\notes.txt").
struct FileNameValue {
    char text[kFileNameBuffer + 1];
};
struct PathValue {
    char text[kPathBuffer + 1];
};

// The reads of an entry's values, from its section read whole
// (package/section_reader.h).
bool read_file_name_value(const SectionReader& entries, const char* key, FileNameValue& out);
bool read_path_value(const SectionReader& entries, const char* key, PathValue& out);
void read_macro_title(const SectionReader& macros, const EntryKeys& keys,
                      char (&out)[kTitleBuffer]);

// Entries of a section: counting stops at the first missing or empty
// FileNameN and never goes past FileName10.
int count_entries(const SectionReader& entries);

// False for [UnInstall Files], which lists files the install did not copy:
// the other sections end where the install's copying ended.
bool install_copies_section(const char* section);

// Folder `index` (1-based) of [Make Directory]; the value's length, 0 when empty.
std::size_t read_made_folder(const SectionReader& folders, std::uint32_t index,
                             char (&out)[kPathBuffer]);

}  // namespace setup
