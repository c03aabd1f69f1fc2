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

constexpr std::size_t kFileNameBuffer = 260;   // FileNameN: 259 bytes kept
constexpr std::size_t kTitleBuffer = 256;      // MacroTitleN
constexpr std::size_t kGroupNameBuffer = 31;   // [Group] GroupName
constexpr std::size_t kMessageBuffer = 256;    // [ShellExecute] Message
constexpr int kMaxEntries = 10;
constexpr int kRequiredSetupVersion = 30;

// Entries of a section: counting stops at the first missing or empty
// FileNameN and never goes past FileName10.
int count_entries(const char* package_path, const char* section);

}  // namespace setup
