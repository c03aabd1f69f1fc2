#include "checker/install_view.h"

#include "checker/package_checks.h"

namespace zmscheck {

using namespace setup;

namespace {

unsigned assumed_windows(char* out, std::size_t size) {
    return copy_text({out, size}, kAssumedWindowsFolder) ? unsigned(text_length(out)) : 0;
}
unsigned assumed_system(char* out, std::size_t size) {
    return copy_text({out, size}, kAssumedSystemFolder) ? unsigned(text_length(out)) : 0;
}

}  // namespace

Machine machine_with(const char* editor_folder, const char* macro_folder) {
    return {{editor_folder, macro_folder, assumed_windows, assumed_system},
            {macro_folder, editor_folder, kAssumedWindowsFolder, kAssumedSystemFolder}};
}

const Machine kAssumedMachine = machine_with(kAssumedEditorFolder, kAssumedMacroFolder);

bool InstallFolders::is_root(const char* folder) const {
    for (const char* root : machine->roots)
        if (same_path_text(folder, root)) return true;
    return false;
}

bool InstallFolders::exists(const char* folder) const {
    if (is_root(folder)) return true;
    for (int i = 0; i < made_count; ++i)
        if (same_path_text(folder, made[i])) return true;
    return false;
}

void InstallFolders::add_made(const char* folder) {
    if (made_count < int(sizeof made / sizeof made[0])) copy_text(made[made_count++], folder);
}

bool made_folder_path(const char* value, const FolderSources& sources, char (&out)[kPathBuffer]) {
    char folder[kPathBuffer];
    copy_text(folder, value);
    if (!expand_in_macro_folder(folder, sources)) return false;
    if (ends_with_backslash(folder)) folder[text_length(folder) - 1] = '\0';
    return copy_text(out, folder);
}

bool uninstall_copy_path(const char* info_value, const FolderSources& sources, const char* file,
                         char (&out)[kPathBuffer]) {
    char info[kPathBuffer];
    copy_text(info, info_value);
    return expand_in_macro_folder(info, sources) &&
           join_texts(out, {info, after_last_backslash(file)});
}

}  // namespace zmscheck
