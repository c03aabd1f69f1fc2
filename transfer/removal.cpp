#include "transfer/removal.h"

#include <cstdint>

#include "base/cp932_text.h"
#include "package/entry_paths.h"
#include "package/package_file.h"
#include "package/section_reader.h"
#include "platform/files.h"

namespace setup {

namespace {

// The removal walk's visitor: deletes the file of each entry that goes.
struct SectionRemoval {
    const char* editor_folder;
    const char* macro_folder;

    void operator()(const SectionReader& entries, const char* file_key,
                    const char* path_key) const {
        char target[kPathBuffer];
        // A path that does not fit names no file this program could have put there.
        if (resolve_target_path(entries, file_key, path_key, target) != EntryStatus::resolved)
            return;
        if (!expand_in_macro_folder(target, editor_folder, macro_folder)) return;
        platform::delete_file(target);
    }
};

}  // namespace

// The walk itself is shared with the package checker, so both agree on
// which entries an uninstall reaches.
int delete_section_files(const char* package_copy_path, const char* section,
                         const char* editor_folder, const char* macro_folder) {
    SectionRemoval removal{editor_folder, macro_folder};
    return walk_removal_entries(package_copy_path, section, removal);
}

void remove_made_folders(const char* package_copy_path, const char* editor_folder,
                         const char* macro_folder) {
    const SectionReader folders(package_copy_path, kSectionMakeDirectory);
    std::uint32_t count = count_made_folders(folders);

    // The reverse of the order of creation: a subfolder goes before its parent.
    char folder[kPathBuffer];
    for (std::uint32_t j = count; j > 0; --j) {
        if (read_made_folder(folders, j, folder) == 0) continue;
        if (!expand_in_macro_folder(folder, editor_folder, macro_folder)) continue;
        // Only an empty folder goes; kept files and the uninstall info folder stay.
        platform::remove_directory(folder);
    }
}

void remove_package_files(const char* package_copy_path, const char* editor_folder,
                          const char* macro_folder) {
    delete_section_files(package_copy_path, kSectionInstallMacros, editor_folder, macro_folder);
    delete_section_files(package_copy_path, kSectionInstallFiles, editor_folder, macro_folder);
    delete_section_files(package_copy_path, kSectionUninstallFiles, editor_folder, macro_folder);
    remove_made_folders(package_copy_path, editor_folder, macro_folder);
    // Last: every list above was read from it.
    platform::delete_file(package_copy_path);
}

}  // namespace setup
