#include "package/package_file.h"

#include "package/cp932_text.h"
#include "platform/profile.h"

namespace setup {

int count_entries(const char* package_path, const char* section) {
    int n = 0;
    while (n < kMaxEntries) {
        ++n;
        char key[24];
        numbered_key(key, "FileName", n);
        char value[kFileNameBuffer];
        platform::get_private_profile_string(section, key, "", value, sizeof value, package_path);
        if (value[0] == '\0') {
            --n;
            break;
        }
    }
    return n;
}

int walk_removal_entries(const char* package_path, const char* section, RemovalVisit visit,
                         void* context) {
    for (std::uint32_t n = 1;; ++n) {
        char option_key[24], file_key[24], path_key[24];
        numbered_key(option_key, "UnInstallOption", n);
        if (platform::get_private_profile_int(section, option_key, 0, package_path) != 0) continue;
        numbered_key(file_key, "FileName", n);
        char value[kFileNameBuffer];
        platform::get_private_profile_string(section, file_key, "", value, sizeof value,
                                             package_path);
        if (value[0] == '\0') return int(n - 1);
        numbered_key(path_key, "Path", n);
        if (visit) visit(file_key, path_key, context);
    }
}

}  // namespace setup
