// The package description file (an INI file in code page 932): its section
// and key names, every read of it that the installer and the checker make
// (each with the installer's buffer, default and cutting) and the one write,
// the users counter of the copy. Nothing else reads the file, so what the
// checker reports is what the installer meets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/cp932_text.h"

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

// The one read of a text value, into `size` bytes; every read below is one
// of these with its key, default and buffer. Returns the length read.
unsigned read_package_value(const char* package_path, const char* section, const char* key,
                            const char* fallback, char* out, std::size_t size);

// SetupVersion (1 when absent) and MacroVersion (0 when absent or not a number).
unsigned read_setup_version(const char* package_path);
std::uint32_t read_macro_version(const char* package_path);
inline void read_setup_name(const char* package_path, char (&out)[kSetupNameBuffer]) {
    read_package_value(package_path, kSectionSetup, kKeySetupName, "", out, sizeof out);
}
inline void read_internal_name(const char* package_path, char (&out)[kInternalNameBuffer]) {
    read_package_value(package_path, kSectionSetup, kKeyInternalName, "", out, sizeof out);
}
// UnInstallInfoPath as written, "\macrodir\" when absent.
inline void read_uninstall_info_folder(const char* package_path, char (&out)[kPathBuffer]) {
    read_package_value(package_path, kSectionSetup, kKeyUninstallInfoPath, "\\macrodir\\", out,
                       sizeof out);
}

// InstallToMainGroup ("no" when absent), cut to three bytes; GroupName.
inline void read_install_to_main_group(const char* package_path,
                                       char (&out)[kInstallToMainGroupBuffer]) {
    read_package_value(package_path, kSectionGroup, kKeyInstallToMainGroup, "no", out, sizeof out);
}
inline void read_group_name(const char* package_path, char (&out)[kGroupNameBuffer]) {
    read_package_value(package_path, kSectionGroup, kKeyGroupName, "", out, sizeof out);
}

// [ShellExecute]: what is opened after the install, and the completion message.
struct LaunchValues {
    char file[kPathBuffer];
    char parameters[kPathBuffer];
    char folder[kPathBuffer];
};
void read_launch_values(const char* package_path, LaunchValues& out);
inline void read_completion_message(const char* package_path, char (&out)[kMessageBuffer]) {
    read_package_value(package_path, kSectionShellExecute, kKeyMessage, "", out, sizeof out);
}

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
inline void read_macro_title(const char* package_path, const EntryKeys& keys,
                             char (&out)[kTitleBuffer]) {
    read_package_value(package_path, kSectionInstallMacros, keys.title, "", out, sizeof out);
}

// The same reads from a section read whole (package/section_reader.h), which
// the walks over a section's entries use: a list of n entries read key by key
// would search the whole file n times.
class SectionReader;
bool read_file_name_value(const SectionReader& entries, const char* key, FileNameValue& out);
bool read_path_value(const SectionReader& entries, const char* key, PathValue& out);
void read_macro_title(const SectionReader& macros, const EntryKeys& keys,
                      char (&out)[kTitleBuffer]);

// Entries of a section: counting stops at the first missing or empty
// FileNameN and never goes past FileName10.
int count_entries(const char* package_path, const char* section);

// The removal walk over a section's entries: an entry with a non-zero
// UnInstallOptionN keeps its file. In [Install Macros] and [Install Files]
// the walk goes over the entries the install copied (those count_entries
// counts); in [UnInstall Files] a kept entry never ends it, and it ends at
// the first other N whose FileNameN is missing or empty. `visit` (may be
// null) is called for each entry whose file goes, with the section as the
// walk reads it. Returns N - 1 for the entry N at which the walk stopped.
using RemovalVisit = void (*)(const SectionReader& entries, const char* file_key,
                              const char* path_key, void* context);
int walk_removal_entries(const char* package_path, const char* section, RemovalVisit visit,
                         void* context);
inline int removal_walk_length(const char* package_path, const char* section) {
    return walk_removal_entries(package_path, section, nullptr, nullptr);
}
// The same walk with the section's rules given: those of a section the
// install copies, or those of [UnInstall Files]. The checker walks a section
// whose name in the file is misspelt by the rules of the section meant.
int walk_removal_entries(const char* package_path, const char* section, bool copied,
                         RemovalVisit visit, void* context);

// The folders of [Make Directory]: keys 1, 2, 3 ... up to the first missing
// or empty one. `visit` (may be null) is called in key order with the key and
// its value as written, which it may rewrite. Returns the number of folders.
using MadeFolderVisit = void (*)(const char* key, char (&folder)[kPathBuffer], void* context);
std::uint32_t walk_made_folders(const char* package_path, MadeFolderVisit visit, void* context);
std::uint32_t walk_made_folders(const SectionReader& folders, MadeFolderVisit visit,
                                void* context);
// Folder `index` (1-based) of [Make Directory]; the value's length, 0 when empty.
std::size_t read_made_folder(const SectionReader& folders, std::uint32_t index,
                             char (&out)[kPathBuffer]);

// The InstalledUsers counter that the package file copy keeps for the users
// who have the package installed: 0 when absent; the write is flushed past the
// system's cached copy of the file.
std::uint32_t read_installed_users(const char* package_copy_path);
void write_installed_users(const char* package_copy_path, std::uint32_t count);

// The folder the entries' files are copied from: the package file's own
// folder, without its closing backslash ("" for a bare name).
void package_folder(const char* package_path, char (&out)[kPathBuffer]);

// The companion program: the package file's path with "EXE" in place of its
// last three bytes (the extension's letters).
void companion_program_path(const char* package_path, char (&out)[kPathBuffer]);

}  // namespace setup
