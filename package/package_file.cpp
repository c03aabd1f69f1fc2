#include "package/package_file.h"

#include "package/section_reader.h"
#include "platform/profile.h"

namespace setup {

namespace {

template <std::size_t N>
unsigned read_text(const char* package_path, const char* section, const char* key,
                   const char* fallback, char (&out)[N]) {
    return read_package_value(package_path, section, key, fallback, out, N);
}

}  // namespace

unsigned read_package_value(const char* package_path, const char* section, const char* key,
                            const char* fallback, char* out, std::size_t size) {
    return platform::get_private_profile_string(section, key, fallback, out, size, package_path);
}

EntryKeys entry_keys(std::uint32_t n) {
    EntryKeys keys;
    numbered_key(keys.file, kKeyFileName, n);
    numbered_key(keys.path, kKeyPath, n);
    numbered_key(keys.title, kKeyMacroTitle, n);
    numbered_key(keys.option, kKeyUninstallOption, n);
    return keys;
}

unsigned read_setup_version(const char* package_path) {
    return platform::get_private_profile_int(kSectionSetup, kKeySetupVersion, 1, package_path);
}

std::uint32_t read_macro_version(const char* package_path) {
    return platform::get_private_profile_int(kSectionSetup, kKeyMacroVersion, 0, package_path);
}

void read_launch_values(const char* package_path, LaunchValues& out) {
    read_text(package_path, kSectionShellExecute, kKeyLaunchParameters, "", out.parameters);
    read_text(package_path, kSectionShellExecute, kKeyLaunchFolder, "", out.folder);
    read_text(package_path, kSectionShellExecute, kKeyLaunchFile, "", out.file);
}

bool read_file_name_value(const SectionReader& entries, const char* key, FileNameValue& out) {
    return entries.read_string(key, "", out.text, sizeof out.text) <= kFileNameBuffer - 1;
}

bool read_path_value(const SectionReader& entries, const char* key, PathValue& out) {
    return entries.read_string(key, "", out.text, sizeof out.text) <= kPathBuffer - 1;
}

void read_macro_title(const SectionReader& macros, const EntryKeys& keys,
                      char (&out)[kTitleBuffer]) {
    macros.read_string(keys.title, "", out, sizeof out);
}

int count_entries(const char* package_path, const char* section) {
    const SectionReader entries(package_path, section);
    int n = 0;
    while (n < kMaxEntries) {
        ++n;
        EntryKeys keys = entry_keys(std::uint32_t(n));
        char value[kFileNameBuffer];
        entries.read_string(keys.file, "", value, sizeof value);
        if (value[0] == '\0') {
            --n;
            break;
        }
    }
    return n;
}

int walk_removal_entries(const char* package_path, const char* section, RemovalVisit visit,
                         void* context) {
    // [UnInstall Files] lists files the install did not copy; the other
    // sections end where the install's copying ended.
    return walk_removal_entries(package_path, section,
                                !equal_ignoring_ascii_case(section, kSectionUninstallFiles), visit,
                                context);
}

int walk_removal_entries(const char* package_path, const char* section, bool copied,
                         RemovalVisit visit, void* context) {
    const SectionReader entries(package_path, section);
    for (std::uint32_t n = 1;; ++n) {
        if (copied && n > std::uint32_t(kMaxEntries)) return kMaxEntries;
        EntryKeys keys = entry_keys(n);
        bool kept = entries.read_int(keys.option, 0) != 0;
        if (copied || !kept) {
            char value[kFileNameBuffer];
            entries.read_string(keys.file, "", value, sizeof value);
            if (value[0] == '\0') return int(n - 1);
        }
        if (!kept && visit) visit(entries, keys.file, keys.path, context);
    }
}

std::size_t read_made_folder(const SectionReader& folders, std::uint32_t index,
                             char (&out)[kPathBuffer]) {
    char key[kEntryKeyBuffer];
    numbered_key(key, "", index);
    return folders.read_string(key, "", out, sizeof out);
}

std::uint32_t walk_made_folders(const char* package_path, MadeFolderVisit visit, void* context) {
    return walk_made_folders(SectionReader(package_path, kSectionMakeDirectory), visit, context);
}

std::uint32_t walk_made_folders(const SectionReader& folders, MadeFolderVisit visit,
                                void* context) {
    std::uint32_t count = 0;
    for (std::uint32_t k = 1; k != 0; ++k) {
        char key[kEntryKeyBuffer];
        numbered_key(key, "", k);
        char folder[kPathBuffer];
        folders.read_string(key, "", folder, sizeof folder);
        if (folder[0] == '\0') break;
        count = k;
        if (visit) visit(key, folder, context);
    }
    return count;
}

void package_folder(const char* package_path, char (&out)[kPathBuffer]) {
    copy_folder_part(out, package_path);
}

void companion_program_path(const char* package_path, char (&out)[kPathBuffer]) {
    copy_text(out, package_path);
    replace_last_three(out, "EXE");
}

std::uint32_t read_installed_users(const char* package_copy_path) {
    return platform::get_private_profile_int(kSectionSetup, kKeyInstalledUsers, 0,
                                             package_copy_path);
}

void write_installed_users(const char* package_copy_path, std::uint32_t count) {
    char text[kDecimalBuffer];
    format_decimal(text, count);
    // Flushing before and after keeps the write from being lost in, or
    // overtaken by, the system's cached copy of the file.
    platform::write_private_profile_string(nullptr, nullptr, nullptr, package_copy_path);
    platform::write_private_profile_string(kSectionSetup, kKeyInstalledUsers, text,
                                           package_copy_path);
    platform::write_private_profile_string(nullptr, nullptr, nullptr, package_copy_path);
}

}  // namespace setup
