// The install as the checks and the plan picture it: the machine it runs
// on, the folders there are while it runs, and its copies with their paths
// as SETUP.EXE forms them.
#pragma once

#include <cstdint>

#include "base/cp932_text.h"
#include "package/entry_paths.h"
#include "package/package_file.h"
#include "package/path_rules.h"

namespace zmscheck {

// The editor's and the macro folder as assumed or given; the Windows and
// system folders are always the assumed ones.
struct Machine {
    setup::FolderSources sources;
    const char* roots[4];  // there before any install: macro, editor, Windows, system folder
};
Machine machine_with(const char* editor_folder, const char* macro_folder);
// The typical machine of the checks (package_checks.h names its folders).
extern const Machine kAssumedMachine;

// A path as the file system takes it: "/" is a separator as "\\" is, a run
// of separators after the first character is one, and a trailing dot or
// blank of a name is dropped. False when it would not fit.
bool file_system_form(const char* path, char (&out)[setup::kPathBuffer]);
// True when the file system takes the two paths for one place.
bool same_place(const char* a, const char* b);

// The name of a device that Windows gives every folder ("CON", "COM1"), as
// the path's last name spells it: the file system drops what follows its
// first dot and any closing dots and blanks, so "con.mac" and "NUL .txt."
// name the device too. False for a name that is no device.
bool device_name(const char* path, char (&out)[8]);

// The folders there are when a copy is made: the machine's own and those
// that [Make Directory] has made by then, compared as the file system
// compares them.
struct InstallFolders {
    const Machine* machine;
    char made[64][setup::kPathBuffer];
    int made_count;

    bool is_root(const char* folder) const;
    bool exists(const char* folder) const;
    void add_made(const char* folder);  // past 64, forgotten
};

// The folder a [Make Directory] value makes: expanded in the macro folder,
// without a closing backslash. False when it would not fit.
bool made_folder_path(const char* value, const setup::FolderSources& sources,
                      char (&out)[setup::kPathBuffer]);

// Where the install puts its uninstall copy of `file` (the program or the
// package file): the file's name glued to the UnInstallInfoPath value, as
// SETUP.EXE glues them, expanded. False when it would not fit.
bool uninstall_copy_path(const char* info_value, const setup::FolderSources& sources,
                         const char* file, char (&out)[setup::kPathBuffer]);

// One entry of [Install Macros] or [Install Files] as the install copies it.
struct CopiedEntry {
    setup::EntryKeys keys;
    setup::EntryStatus source_status = setup::EntryStatus::missing;
    char source[setup::kPathBuffer] = {};
    setup::EntryTarget target;
};

// Each entry the install copies (count_entries), in order, with its paths;
// `path_key(keys)` names the key its PathN is read from. Stops, returning
// false, at the first entry for which `visit` returns false.
template <class PathKey, class Visit>
bool walk_copied_entries(const setup::SectionReader& entries, const char* source_folder,
                         const setup::FolderSources& sources, PathKey path_key, Visit visit) {
    int count = setup::count_entries(entries);
    for (int n = 1; n <= count; ++n) {
        CopiedEntry entry;
        entry.keys = setup::entry_keys(std::uint32_t(n));
        entry.source_status =
            setup::resolve_source_path(entries, entry.keys.file, source_folder, entry.source);
        setup::resolve_expanded_target(entries, entry.keys.file, path_key(entry.keys), sources,
                                       entry.target);
        if (!visit(static_cast<const CopiedEntry&>(entry))) return false;
    }
    return true;
}
// The walk with each PathN read from its own key.
template <class Visit>
bool walk_copied_entries(const setup::SectionReader& entries, const char* source_folder,
                         const setup::FolderSources& sources, Visit visit) {
    return walk_copied_entries(
        entries, source_folder, sources,
        [](const setup::EntryKeys& keys) { return static_cast<const char*>(keys.path); }, visit);
}

}  // namespace zmscheck
