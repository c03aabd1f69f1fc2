// A variable-length byte string of the run: the copies of the editor's
// registry values (MacroList, GroupNameTable, UninstallString) live in these.
// Memory comes from the C runtime heap so that no C++ allocation machinery is
// pulled into the program. The string owns its bytes: they are freed when it
// goes out of scope or is moved over, and it can be moved but not copied, so
// that no path can leak them or free them twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace setup {

struct ByteString {
    // Read freely; changed only through the functions below.
    unsigned char* bytes = nullptr;
    std::size_t length = 0;

    ByteString() = default;
    ByteString(const ByteString&) = delete;
    ByteString& operator=(const ByteString&) = delete;
    ByteString(ByteString&& other) noexcept : bytes(other.bytes), length(other.length) {
        other.bytes = nullptr;
        other.length = 0;
    }
    inline ByteString& operator=(ByteString&& other) noexcept;
    ~ByteString() { std::free(bytes); }
};

// Replaces the content with a copy of `length` bytes from `data` (data may be
// null when length is 0). Returns false, leaving the string unchanged, when no
// memory can be had.
bool byte_string_assign(ByteString& s, const void* data, std::size_t length);

// Makes the string `length` bytes long, each of them `fill`.
bool byte_string_fill(ByteString& s, std::size_t length, unsigned char fill);

// Takes over `bytes` (allocated with std::malloc) as the new content.
void byte_string_adopt(ByteString& s, unsigned char* bytes, std::size_t length);

inline ByteString& ByteString::operator=(ByteString&& other) noexcept {
    if (this != &other) {
        byte_string_adopt(*this, other.bytes, other.length);
        other.bytes = nullptr;
        other.length = 0;
    }
    return *this;
}

}  // namespace setup
