#include "package/package_file.h"

#include "package/section_reader.h"

namespace setup {

EntryKeys entry_keys(std::uint32_t n) {
    EntryKeys keys;
    numbered_key(keys.file, kKeyFileName, n);
    numbered_key(keys.path, kKeyPath, n);
    numbered_key(keys.title, kKeyMacroTitle, n);
    numbered_key(keys.option, kKeyUninstallOption, n);
    return keys;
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

int count_entries(const SectionReader& entries) {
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

bool install_copies_section(const char* section) {
    return !equal_ignoring_ascii_case(section, kSectionUninstallFiles);
}

std::size_t read_made_folder(const SectionReader& folders, std::uint32_t index,
                             char (&out)[kPathBuffer]) {
    char key[kEntryKeyBuffer];
    numbered_key(key, "", index);
    return folders.read_string(key, "", out, sizeof out);
}

}  // namespace setup
