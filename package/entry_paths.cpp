#include "package/entry_paths.h"

#include "package/package.h"
#include "package/package_file.h"
#include "package/path_rules.h"
#include "package/section_reader.h"
#include "platform/files.h"

namespace setup {

namespace {

// FileNameN: missing when empty, too long when it does not fit its buffer.
EntryStatus read_entry_file_name(const SectionReader& entries, const char* file_key,
                                 FileNameValue& value) {
    bool whole = read_file_name_value(entries, file_key, value);
    if (value.text[0] == '\0') return EntryStatus::missing;
    return whole ? EntryStatus::resolved : EntryStatus::too_long;
}

}  // namespace

EntryStatus resolve_source_path(const SectionReader& entries, const char* file_key,
                                const char* source_folder, char (&out)[kPathBuffer]) {
    FileNameValue file_value;
    EntryStatus status = read_entry_file_name(entries, file_key, file_value);
    if (status != EntryStatus::resolved) return status;
    return source_path_from_value(source_folder, file_value.text, out);
}

EntryStatus resolve_target_path(const SectionReader& entries, const char* file_key,
                                const char* path_key, char (&out)[kPathBuffer]) {
    FileNameValue file_value;
    EntryStatus status = read_entry_file_name(entries, file_key, file_value);
    if (status == EntryStatus::missing) return status;
    PathValue path_value;
    if (!read_path_value(entries, path_key, path_value)) return EntryStatus::too_long;
    if (status != EntryStatus::resolved) return status;
    return target_path_from_values(file_value.text, path_value.text, out);
}

void resolve_expanded_target(const SectionReader& entries, const char* file_key,
                             const char* path_key, const FolderSources& folders, EntryTarget& out) {
    out.status = resolve_target_path(entries, file_key, path_key, out.written);
    out.expanded = false;
    if (out.status != EntryStatus::resolved) return;
    copy_text(out.path, out.written);
    out.expanded = expand_in_macro_folder(out.path, folders);
}

bool names_one_file(const char* a, const char* b) {
    if (same_path_text(a, b)) return true;
    if (!platform::path_exists(b)) return false;
    // A path without a short form (a file that does not exist), or with one
    // that does not fit, is another file.
    char short_a[kPathBuffer];
    char short_b[kPathBuffer];
    unsigned long length_a = platform::get_short_path_name(a, short_a, sizeof short_a);
    if (length_a == 0 || length_a >= sizeof short_a) return false;
    unsigned long length_b = platform::get_short_path_name(b, short_b, sizeof short_b);
    if (length_b == 0 || length_b >= sizeof short_b) return false;
    return same_path_text(short_a, short_b);
}

bool copy_lists_target(const Package& copy, const UsersEntries& users, EntryOwner owner,
                       const FolderSources& folders, const char* target) {
    for (const char* name : {kSectionInstallMacros, kSectionInstallFiles}) {
        std::uint16_t theirs = name == kSectionInstallMacros ? users.macros : users.files;
        if (owner == EntryOwner::users && theirs == 0) continue;
        const SectionReader entries = copy.section(name);
        int count = count_entries(entries);
        for (int n = 1; n <= count; ++n) {
            if (((theirs >> (n - 1)) & 1u) != (owner == EntryOwner::users ? 1u : 0u)) continue;
            EntryKeys keys = entry_keys(std::uint32_t(n));
            char listed[kPathBuffer];
            if (resolve_target_path(entries, keys.file, keys.path, listed) ==
                    EntryStatus::resolved &&
                expand_in_macro_folder(listed, folders) && same_path_text(listed, target))
                return true;
        }
    }
    return false;
}

namespace {

bool later(const platform::FileStamp& a, const platform::FileStamp& b) {
    const int at[] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
    const int bt[] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
    for (int k = 0; k < 6; ++k)
        if (at[k] != bt[k]) return at[k] > bt[k];
    return false;
}

}  // namespace

bool quiet_replaces_target(const char* source, const char* target, const char* package_copy,
                           const FolderSources& folders) {
    platform::FileStamp file, other;
    if (!platform::read_file_stamp(target, file)) return false;
    if (platform::read_file_stamp(source, other) && other.size == file.size &&
        !later(file, other) && !later(other, file))
        return true;
    if (!package_copy) return false;
    const Package copy(package_copy);
    return copy_lists_target(copy, copy.read_users_entries(), EntryOwner::package, folders,
                             target) &&
           platform::read_file_stamp(package_copy, other) && !later(file, other);
}

}  // namespace setup
