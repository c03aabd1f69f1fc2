#include "package/package_file.h"

#include "package/cp932_text.h"
#include "package/section_reader.h"

namespace setup {

int count_entries(const char* package_path, const char* section) {
    const SectionReader entries(package_path, section);
    int n = 0;
    while (n < kMaxEntries) {
        ++n;
        char key[24];
        numbered_key(key, "FileName", n);
        char value[kFileNameBuffer];
        entries.read_string(key, "", value, sizeof value);
        if (value[0] == '\0') {
            --n;
            break;
        }
    }
    return n;
}

int walk_removal_entries(const char* package_path, const char* section, RemovalVisit visit,
                         void* context) {
    // Read once: a walk over n entries would otherwise search the file 2n times.
    const SectionReader entries(package_path, section);
    for (std::uint32_t n = 1;; ++n) {
        char option_key[24], file_key[24], path_key[24];
        numbered_key(option_key, "UnInstallOption", n);
        if (entries.read_int(option_key, 0) != 0) continue;
        numbered_key(file_key, "FileName", n);
        char value[kFileNameBuffer];
        entries.read_string(file_key, "", value, sizeof value);
        if (value[0] == '\0') return int(n - 1);
        numbered_key(path_key, "Path", n);
        if (visit) visit(entries, file_key, path_key, context);
    }
}

}  // namespace setup
