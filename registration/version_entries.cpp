#include "registration/version_entries.h"

#include "package/entry_paths.h"
#include "package/package.h"

namespace setup {

void read_version_entries(const Package& package, VersionEntries& out) {
    const SectionReader macros = package.section(kSectionInstallMacros);
    out.count = count_entries(macros);
    if (out.count > kMaxEntries) out.count = kMaxEntries;
    for (int n = 1; n <= out.count; ++n) {
        EntryKeys keys = entry_keys(std::uint32_t(n));
        char* path = out.paths[n - 1];
        char* title = out.titles[n - 1];
        title[0] = '\0';
        if (resolve_target_path(macros, keys.file, keys.path, out.paths[n - 1]) ==
            EntryStatus::resolved) {
            read_macro_title(macros, keys, out.titles[n - 1]);
        } else {
            path[0] = '\0';
        }
        out.entries[n - 1] = {path, title};
    }
}

}  // namespace setup
