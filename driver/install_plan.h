// What an install does with the editor's menu, by its install mode: a full
// install, a files-only install or an update.
#pragma once

namespace setup {

struct InstallPlan {
    bool menu_entries;      // each macro gets its slot and its slot value
    bool write_menu;        // "Amacro" (and "MacroGroup" for a group) written back
    bool name_group;        // the package's GroupName stored as its group's name
    bool write_group_names; // "MacroGroup" written back
    bool count_install;     // the InstalledUsers count goes up by 1
};

struct InstallKind {
    bool update;      // an earlier version is installed
    bool files_only;  // the user agreed to an install without menu entries
    int group;        // the slot choice's group number (0 main menu, 1..7, 8 no room)
};

// A full install whose choice has no room puts nothing into the menu, as a
// files-only install. An update's menu is its own (follow_update).
InstallPlan plan_install(const InstallKind& kind);

}  // namespace setup
