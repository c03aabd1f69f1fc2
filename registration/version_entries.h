// The menu entries of one version of a package: what its install puts into
// the menu, as its package file names them, for an update to compare with
// the version it replaces.
#pragma once

#include "package/package_file.h"
#include "registration/menu_slots.h"

namespace setup {

class Package;

struct VersionEntries {
    char paths[kMaxEntries][kPathBuffer];
    char titles[kMaxEntries][kTitleBuffer];
    MenuEntry entries[kMaxEntries];
    int count = 0;
};

// A macro whose path does not fit was never put into the menu: its entry is
// empty.
void read_version_entries(const Package& package, VersionEntries& out);

}  // namespace setup
