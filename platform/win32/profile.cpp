#include "platform/profile.h"

#include <windows.h>

namespace platform {

unsigned get_private_profile_string(const char* section, const char* key, const char* fallback,
                                    char* out, std::size_t out_size, const char* file) {
    return GetPrivateProfileStringA(section, key, fallback, out, static_cast<DWORD>(out_size),
                                    file);
}

unsigned get_private_profile_int(const char* section, const char* key, int fallback,
                                 const char* file) {
    return GetPrivateProfileIntA(section, key, fallback, file);
}

bool write_private_profile_string(const char* section, const char* key, const char* value,
                                  const char* file) {
    return WritePrivateProfileStringA(section, key, value, file) != FALSE;
}

}  // namespace platform
