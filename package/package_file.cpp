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

}  // namespace setup
