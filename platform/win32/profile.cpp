#include "platform/profile.h"

#include <windows.h>

#include <cstring>

#include "platform/system_info.h"
#include "platform/change_hook.h"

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

ProfileSectionText::~ProfileSectionText() {
    if (text_) HeapFree(GetProcessHeap(), 0, text_);
}

bool get_private_profile_section(const char* section, const char* file, ProfileSectionText& out) {
    if (out.text_) HeapFree(GetProcessHeap(), 0, out.text_);
    out.text_ = nullptr;
    out.size_ = 0;
    // The call gives no size it would need; a text of size - 2 bytes is how
    // it says that the section was cut to fit.
    for (DWORD size = 16 << 10; size != 0 && size <= (1u << 30); size *= 2) {
        auto* text = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, size));
        if (!text) return false;
        DWORD n = GetPrivateProfileSectionA(section, text, size, file);
        // Windows 95, 98 and Me give at most 32,767 bytes whatever the
        // buffer: a text near that length may have been cut there.
        if (n + 2 >= 32767 && get_version_platform_id() == VER_PLATFORM_WIN32_WINDOWS) {
            HeapFree(GetProcessHeap(), 0, text);
            return false;
        }
        if (n + 2 < size) {
            out.text_ = text;
            out.size_ = n;
            return true;
        }
        HeapFree(GetProcessHeap(), 0, text);
    }
    return false;
}

bool write_private_profile_string(const char* section, const char* key, const char* value,
                                  const char* file) {
    // A flush alone changes nothing the hook would name (see change_hook.h).
    if (!section) return WritePrivateProfileStringA(section, key, value, file) != FALSE;
    const Change change{.kind = ChangeKind::profile_written, .subject = file, .name = key,
                        .detail = section, .text = value};
    before_change(change);
    return after_change_done(change, WritePrivateProfileStringA(section, key, value, file));
}

}  // namespace platform
