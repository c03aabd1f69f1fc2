// Private-profile (INI) service: the ANSI profile calls, unchanged.
#pragma once

#include <cstddef>

namespace platform {

// Returns the number of bytes copied, as GetPrivateProfileStringA does.
unsigned get_private_profile_string(const char* section, const char* key, const char* fallback,
                                    char* out, std::size_t out_size, const char* file);
unsigned get_private_profile_int(const char* section, const char* key, int fallback,
                                 const char* file);
// Null section, key and value flush the system's cached copy of the file.
bool write_private_profile_string(const char* section, const char* key, const char* value,
                                  const char* file);

}  // namespace platform
