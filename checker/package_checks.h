// The package author's checker: finds the traps in a package description
// file by reading it with the installer's own code.
#pragma once

namespace zmscheck {

enum class Level { error, warning, note };

struct Finding {
    Level level;
    const char* section;  // without brackets
    const char* key;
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

// Runs every check on a package description file (a full path). Reads only.
Counts check_package_file(const char* package_path, FindingSink sink, void* context);

// 0 with no findings, 1 with warnings or notes only, 2 with an error.
int exit_code_for(const Counts& counts);

}  // namespace zmscheck
