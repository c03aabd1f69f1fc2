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

// "ZenMacroSetup." and an InternalName of up to 255 bytes.
constexpr std::size_t kUninstallEntryNameBuffer = 14 + 256;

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

}  // namespace setup
