#include "base/byte_string.h"

#include <cstdlib>
#include <cstring>

namespace setup {

bool byte_string_assign(ByteString& s, const void* data, std::size_t length) {
    // malloc(0) may return null; keep at least one byte so the result is a
    // valid buffer either way.
    auto* copy = static_cast<unsigned char*>(std::malloc(length ? length : 1));
    if (!copy) return false;
    if (length) std::memcpy(copy, data, length);
    byte_string_adopt(s, copy, length);
    return true;
}

bool byte_string_fill(ByteString& s, std::size_t length, unsigned char fill) {
    auto* bytes = static_cast<unsigned char*>(std::malloc(length ? length : 1));
    if (!bytes) return false;
    std::memset(bytes, fill, length);
    byte_string_adopt(s, bytes, length);
    return true;
}

void byte_string_adopt(ByteString& s, unsigned char* bytes, std::size_t length) {
    std::free(s.bytes);
    s.bytes = bytes;
    s.length = length;
}

}  // namespace setup
