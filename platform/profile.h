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
// A whole section as GetPrivateProfileSectionA gives it: one line per key
// of the first section of that name, "name=value" or, for a line without an
// equals sign, the name alone; each line ends in a NUL and a second NUL
// follows the last. Comment lines are left out. The text lives on the process
// heap as long as the record.
class ProfileSectionText {
public:
    ProfileSectionText() = default;
    ~ProfileSectionText();
    ProfileSectionText(const ProfileSectionText&) = delete;
    ProfileSectionText& operator=(const ProfileSectionText&) = delete;

    const char* data() const { return text_ ? text_ : "\0"; }
    // Bytes of the lines, each with its NUL; the closing NUL is not counted.
    std::size_t size() const { return size_; }

private:
    friend bool get_private_profile_section(const char*, const char*, ProfileSectionText&);
    char* text_ = nullptr;
    std::size_t size_ = 0;
};

// Reads the section into a buffer that grows until the whole section fits.
// False, with an empty text, when no memory could be had or the system
// cannot give that section whole (over 32 KiB on Windows 95, 98 and Me).
bool get_private_profile_section(const char* section, const char* file, ProfileSectionText& out);

// Null section, key and value flush the system's cached copy of the file.
bool write_private_profile_string(const char* section, const char* key, const char* value,
                                  const char* file);

}  // namespace platform
