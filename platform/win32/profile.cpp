#include "platform/profile.h"

#include <windows.h>

#include <cstring>

namespace platform {

namespace {

// A value cut inside a double-byte character would end in a lone lead byte,
// which the next text joined to it would take as its own first byte.
void cut_at_whole_character(char* text) {
    for (std::size_t i = 0; text[i] != '\0'; ++i) {
        if (!IsDBCSLeadByteEx(932, static_cast<BYTE>(text[i]))) continue;
        if (text[i + 1] == '\0') {
            text[i] = '\0';
            return;
        }
        ++i;
    }
}

}  // namespace

unsigned get_private_profile_string(const char* section, const char* key, const char* fallback,
                                    char* out, std::size_t out_size, const char* file) {
    if (out_size == 0) return 0;
    // Cleared first: a value cut inside a double-byte character leaves the
    // byte before the terminator unwritten under Wine.
    std::memset(out, 0, out_size);
    DWORD n = GetPrivateProfileStringA(section, key, fallback, out, static_cast<DWORD>(out_size),
                                       file);
    // Only a single value is cut this way; lists of names end in two NULs.
    if (section != nullptr && key != nullptr && n + 1 >= out_size) cut_at_whole_character(out);
    return n;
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
