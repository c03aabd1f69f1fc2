// ZMSCHECK.EXE /plan: what an install of a package, or an update from an
// older version, would do on a machine with the given folders, step by
// step, and what an uninstall would remove and keep, from the same package
// reads, path rules and menu rules as SETUP.EXE.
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

enum class UpdatePlan { written, not_a_package, old_not_a_package };

// Hands over the plan of an update from the version whose package file is
// `old_path` (its copy, or the old SETUP.ZMS) to `package_path`: the
// copies, the menu before and after against an empty menu the old version
// was installed into, the record, and what an uninstall after it removes
// and keeps. Reads only.
UpdatePlan write_update_plan(const char* old_path, const char* package_path, const PlanFolders& folders,
                             PlanLine line, void* context);

}  // namespace zmscheck
