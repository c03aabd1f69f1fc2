// The package author's checker: finds the traps in a package description
// file by reading it with the installer's own package reader and path rules.
#pragma once

#include <cstddef>

namespace zmscheck {

enum class Level { error, warning, note };

struct Finding {
    Level level;
    unsigned line;        // of the key, or of its section when the key is missing; 0: none
    const char* section;  // without brackets; empty for a finding about the file as a whole
    const char* key;      // for a finding about the file as a whole: what it is about
    const char* message;  // code page 932
};

using FindingSink = void (*)(const Finding& finding, void* context);

// Folders assumed for a typical machine, for the length checks.
inline constexpr char kAssumedEditorFolder[] = "C:\\Program Files\\Zentrope";
inline constexpr char kAssumedMacroFolder[] = "C:\\Program Files\\Zentrope\\MACRO";
inline constexpr char kAssumedWindowsFolder[] = "C:\\WINDOWS";
inline constexpr char kAssumedSystemFolder[] = "C:\\WINDOWS\\SYSTEM32";

struct Counts {
    int errors = 0;
    int warnings = 0;
    int notes = 0;
};

// The limits of the system's file calls, in characters: a path of MAX_PATH
// (260) characters or more, or a folder to create of 248 or more, is refused
// unless the machine and the program both opt in to long paths.
inline constexpr std::size_t kSystemPathLimit = 259;
inline constexpr std::size_t kSystemFolderLimit = 247;

// Runs every check on a package description file (a full path) and hands the
// findings to `sink` in line order. Reads only. A file that SETUP.EXE would
// not take as a package file (not named .zms, missing, a folder, unreadable)
// gives that one error and nothing else.
Counts check_package_file(const char* package_path, FindingSink sink, void* context);

// 0 with no findings, 1 with warnings or notes only, 2 with an error.
int exit_code_for(const Counts& counts);

}  // namespace zmscheck
