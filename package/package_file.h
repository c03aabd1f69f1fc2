// Reading the package description file (an INI file in code page 932).
#pragma once

#include <cstddef>

namespace setup {

inline constexpr char kSectionSetup[] = "Zentrope Macro Setup";
inline constexpr char kSectionInstallMacros[] = "Install Macros";
inline constexpr char kSectionInstallFiles[] = "Install Files";
inline constexpr char kSectionUninstallFiles[] = "UnInstall Files";
inline constexpr char kSectionMakeDirectory[] = "Make Directory";
inline constexpr char kSectionGroup[] = "Group";
inline constexpr char kSectionShellExecute[] = "ShellExecute";

constexpr std::size_t kSetupNameBuffer = 128;     // SetupName: 127 bytes kept
constexpr std::size_t kInternalNameBuffer = 256;  // InternalName: 255 bytes kept
constexpr std::size_t kFileNameBuffer = 260;   // FileNameN: 259 bytes kept
constexpr std::size_t kTitleBuffer = 256;      // MacroTitleN
constexpr std::size_t kGroupNameBuffer = 31;   // [Group] GroupName
constexpr std::size_t kMessageBuffer = 256;    // [ShellExecute] Message
constexpr int kMaxEntries = 10;
constexpr int kRequiredSetupVersion = 30;

// Entries of a section: counting stops at the first missing or empty
// FileNameN and never goes past FileName10.
int count_entries(const char* package_path, const char* section);

class SectionReader;

// The removal walk over a section's entries: an entry with a non-zero
// UnInstallOptionN keeps its file and never ends the walk; otherwise the walk
// ends at the first N whose FileNameN is missing or empty. `visit` (may be
// null) is called for each entry whose file goes, with the section as the
// walk reads it. Returns N - 1.
using RemovalVisit = void (*)(const SectionReader& entries, const char* file_key,
                              const char* path_key, void* context);
int walk_removal_entries(const char* package_path, const char* section, RemovalVisit visit,
                         void* context);
inline int removal_walk_length(const char* package_path, const char* section) {
    return walk_removal_entries(package_path, section, nullptr, nullptr);
}

}  // namespace setup
