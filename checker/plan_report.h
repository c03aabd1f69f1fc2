// ZMSCHECK.EXE /plan: what an install of a package would do on a machine
// with the given folders, step by step, and what an uninstall would remove
// and keep, from the same package reads and path rules as SETUP.EXE.
#pragma once

namespace zmscheck {

struct PlanFolders {
    const char* editor;   // the editor folder, without a closing backslash
    const char* macro;    // the macro folder
    bool given;           // named on the command line, not assumed
};

using PlanLine = void (*)(const char* line, void* context);

// Hands the plan to `line`, one line at a time (code page 932, no line
// break). Reads only. Returns false, with no line, when the file is not one
// SETUP.EXE would take (check_package_file says why).
bool write_install_plan(const char* package_path, const PlanFolders& folders, PlanLine line,
                        void* context);

}  // namespace zmscheck
