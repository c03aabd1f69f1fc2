#include "base/cp932_text.h"
#include "driver/setup_driver.h"
#include "package/entry_paths.h"
#include "package/package.h"
#include "registration/install_record.h"
#include "registration/uninstall_entry.h"
#include "transfer/removal.h"

namespace setup {

// The records under the records' key name the packages installed for this
// user. Each one's entry in the list of installed programs names its program
// copy, and beside it stands its package file copy, named as the program is
// with "ZMS" for "EXE" (the name a package file gives its program). A copy
// that names another package, or this one, is passed over.
void collect_shared_files(const SetupContext& context, const FolderSources& folders,
                          SharedFiles& shared) {
    char name[kInternalNameBuffer];
    for (unsigned index = 0; recorded_package_name(index, name); ++index) {
        if (equal_ignoring_ascii_case(name, context.internal_name)) continue;
        char record_path[kRecordKeyBuffer];
        install_record_path(name, record_path);
        char copy_path[kPathBuffer];
        if (read_recorded_version(record_path) == 0 || !read_listed_program_copy(name, copy_path) ||
            text_length(copy_path) < 3)
            continue;
        replace_last_three(copy_path, "ZMS");
        const Package copy(copy_path);
        char copy_name[kInternalNameBuffer];
        copy.read_internal_name(copy_name);
        if (!equal_ignoring_ascii_case(copy_name, name) ||
            names_one_file(copy_path, context.package_copy_path))
            continue;
        for (const char* section : {kSectionInstallMacros, kSectionInstallFiles}) {
            const SectionReader entries = copy.section(section);
            int count = count_entries(entries);
            for (int n = 1; n <= count; ++n) {
                EntryKeys keys = entry_keys(std::uint32_t(n));
                char target[kPathBuffer];
                if (resolve_target_path(entries, keys.file, keys.path, target) ==
                        EntryStatus::resolved &&
                    expand_in_macro_folder(target, folders))
                    add_shared_file(shared, target);
            }
        }
    }
}

}  // namespace setup
