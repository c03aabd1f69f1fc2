// Registry service: thin wrappers over the ANSI registry calls, each passing
// the Win32 result code on unchanged, and a key that closes itself. The calls
// that change the registry take the key itself, whose path names the change
// to the change hook (platform/change_hook.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>

namespace platform {

LONG reg_close_key(HKEY key);

// A key's path as the hook names it: the root's short name and the path it
// was opened with ("HKCU\Software\Wexly"), or its parent's path and the path
// below it; a path that does not fit is cut at the end of the buffer.
constexpr std::size_t kRegistryPathBuffer = 260;

// An open registry key, closed when it goes out of scope or is reset, so that
// no path out of a function can leave one open. Empty (null) until opened.
class RegistryKey {
public:
    RegistryKey() { path_[0] = '\0'; }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    RegistryKey(RegistryKey&& other) noexcept;
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    ~RegistryKey();

    HKEY get() const { return key_; }
    // Empty while the key is.
    const char* path() const { return path_; }
    // A value's bytes by the two-call query: its size first, then the bytes
    // into a buffer of that size from std::malloc, one byte more holding a
    // NUL after what was read so that a text is terminated whatever was
    // written. On success `bytes` (the caller frees it) and `length`; on
    // failure both are left as they were and the code says why: the first call's own
    // (ERROR_FILE_NOT_FOUND when the value does not exist),
    // ERROR_NOT_ENOUGH_MEMORY without a buffer, ERROR_INVALID_DATA when the
    // second call fails or reports more than the first.
    LONG query_value_bytes(const char* name, unsigned char*& bytes, DWORD& length) const;
    explicit operator bool() const { return key_ != nullptr; }
    // Closes the key now; the object is empty afterwards.
    void reset();

private:
    friend LONG open_or_create(HKEY, const char*, const char*, REGSAM, bool, RegistryKey&);
    HKEY key_ = nullptr;
    char path_[kRegistryPathBuffer];
};

// On failure `key` stays empty. `root` is one of the predefined keys
// (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE), named by its short name.
LONG reg_open_key_ex(HKEY root, const char* path, REGSAM access, RegistryKey& key);
LONG reg_create_key_ex(HKEY root, const char* path, REGSAM access, RegistryKey& key);
LONG reg_create_key_ex(const RegistryKey& parent, const char* path, REGSAM access,
                       RegistryKey& key);
// data may be null to learn the size; size is in and out as for RegQueryValueExA.
LONG reg_query_value_ex(HKEY key, const char* name, DWORD* type, void* data, DWORD* size);
LONG reg_set_value_ex(const RegistryKey& key, const char* name, DWORD type, const void* data,
                      DWORD size);
// A REG_DWORD value, its bytes little-endian as the registry keeps them.
LONG reg_set_dword_value(const RegistryKey& key, const char* name, std::uint32_t value);
// RegSetValueExW of a REG_SZ value from a code page 932 text, so that the
// text reads the same whatever the system's ANSI code page is.
LONG reg_set_text_value_932(const RegistryKey& key, const char* name, const char* text);
LONG reg_flush_key(HKEY key);
// RegEnumKeyExA: the name of subkey `index` into `out` (`size` bytes).
LONG reg_enum_key(HKEY key, DWORD index, char* out, DWORD size);
LONG reg_delete_key(const RegistryKey& parent, const char* path);
LONG reg_delete_value(const RegistryKey& key, const char* name);

// True on 64-bit Windows, where this 32-bit program sees the machine's keys
// through the 32-bit view unless it asks for KEY_WOW64_64KEY
// (IsWow64Process, looked up at run time as old systems lack it).
bool has_64_bit_registry_view();

}  // namespace platform
