// The package's entry in the system's list of installed programs for the
// current user (Settings > Apps, Programs and Features): one key per package
// under HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall,
// named from its InternalName. The list starts the program copy in the
// uninstall info folder, which runs the package's uninstall.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/cp932_text.h"

namespace setup {

constexpr char kUninstallEntryPrefix[] = "ZenMacroSetup.";
// After the quoted program copy in "QuietUninstallString".
constexpr char kQuietUninstallSwitches[] = " /quiet /uninstall";

// An InternalName names one key under the install records and one, after
// the prefix, under the list: a key name holds at most 255 characters and a
// backslash in it makes a subkey (of another package's key, say). The list's
// name is the longer, so an InternalName may have 255 - 14 = 241 bytes,
// counted in bytes, which no code page 932 text has fewer of than
// characters. The paths the program builds from it are longer than the 260
// characters the ANSI registry calls take (66 bytes before the name in the
// list), which is why both keys are opened below their parents.
constexpr std::size_t kInternalNameLimit = 255 - (sizeof kUninstallEntryPrefix - 1);
static_assert(kInternalNameLimit == 241, "the refusal's text names the limit");
// A second byte of a double-byte character may be 0x5C and is no backslash.
constexpr bool is_key_name(const char* internal_name) {
    std::size_t length = 0;
    while (internal_name[length] != '\0') {
        if (internal_name[length] == '\\') return false;
        bool pair = is_lead_byte(static_cast<unsigned char>(internal_name[length])) &&
                    internal_name[length + 1] != '\0';
        length += pair ? 2 : 1;
        if (length > kInternalNameLimit) return false;
    }
    return length != 0;
}

// The prefix and an InternalName of up to 255 bytes.
constexpr std::size_t kUninstallEntryNameBuffer = sizeof kUninstallEntryPrefix - 1 + 256;

struct UninstallEntry {
    const char* internal_name;
    const char* display_name;      // the package's SetupName
    std::uint32_t version;         // its MacroVersion, shown in decimal
    const char* program_copy_path; // started by the list, and its icon
    const char* install_location;  // the uninstall info folder
    std::uint32_t size_kb;         // what the package's files take
};

// The key's name below the list ("" when the InternalName is too long for one).
void uninstall_entry_name(const char* internal_name, char (&out)[kUninstallEntryNameBuffer]);
// Writes (or rewrites) the entry; failures are passed over, as a missing
// entry changes nothing the program itself relies on.
void write_uninstall_entry(const UninstallEntry& entry);
void delete_uninstall_entry(const char* internal_name);
// The program copy the package's entry names ("DisplayIcon"); false when
// there is no entry or the path does not fit.
bool read_listed_program_copy(const char* internal_name, char (&out)[kPathBuffer]);
bool uninstall_entry_exists(const char* internal_name);

}  // namespace setup
