// Private-profile (INI) service: the ANSI profile calls.
#pragma once

#include <cstddef>

namespace platform {

// Returns the number of bytes copied, as GetPrivateProfileStringA does:
// out_size - 1 when the value filled the buffer, whole or cut. The buffer is
// cleared first, and a cut value ends at its last whole character (never in
// a lone lead byte of code page 932).
unsigned get_private_profile_string(const char* section, const char* key, const char* fallback,
                                    char* out, std::size_t out_size, const char* file);
unsigned get_private_profile_int(const char* section, const char* key, int fallback,
                                 const char* file);
// Null section, key and value flush the system's cached copy of the file.
bool write_private_profile_string(const char* section, const char* key, const char* value,
                                  const char* file);

}  // namespace platform
