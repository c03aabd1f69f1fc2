// Registry service: thin wrappers over the ANSI registry calls, each passing
// the Win32 result code on unchanged, and a key that closes itself.
#pragma once

#include <cstdint>

#include <windows.h>

namespace platform {

LONG reg_close_key(HKEY key);

// An open registry key, closed when it goes out of scope or is reset, so that
// no path out of a function can leave one open. Empty (null) until opened.
class RegistryKey {
public:
    RegistryKey() = default;
    explicit RegistryKey(HKEY key) : key_(key) {}
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    RegistryKey(RegistryKey&& other) noexcept : key_(other.key_) { other.key_ = nullptr; }
    RegistryKey& operator=(RegistryKey&& other) noexcept {
        if (this != &other) {
            reset();
            key_ = other.key_;
            other.key_ = nullptr;
        }
        return *this;
    }
    ~RegistryKey() { reset(); }

    HKEY get() const { return key_; }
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
    void reset() {
        if (key_) reg_close_key(key_);
        key_ = nullptr;
    }

private:
    HKEY key_ = nullptr;
};

// On failure `key` stays empty.
LONG reg_open_key_ex(HKEY root, const char* path, REGSAM access, RegistryKey& key);
LONG reg_create_key_ex(HKEY parent, const char* path, REGSAM access, RegistryKey& key);
// data may be null to learn the size; size is in and out as for RegQueryValueExA.
LONG reg_query_value_ex(HKEY key, const char* name, DWORD* type, void* data, DWORD* size);
LONG reg_set_value_ex(HKEY key, const char* name, DWORD type, const void* data, DWORD size);
// A REG_DWORD value, its bytes little-endian as the registry keeps them.
LONG reg_set_dword_value(HKEY key, const char* name, std::uint32_t value);
// RegSetValueExW of a REG_SZ value from a code page 932 text, so that the
// text reads the same whatever the system's ANSI code page is.
LONG reg_set_text_value_932(HKEY key, const char* name, const char* text);
LONG reg_flush_key(HKEY key);
// RegEnumKeyExA: the name of subkey `index` into `out` (`size` bytes).
LONG reg_enum_key(HKEY key, DWORD index, char* out, DWORD size);
LONG reg_delete_key(HKEY root, const char* path);
LONG reg_delete_value(HKEY key, const char* name);

// True on 64-bit Windows, where this 32-bit program sees the machine's keys
// through the 32-bit view unless it asks for KEY_WOW64_64KEY
// (IsWow64Process, looked up at run time as old systems lack it).
bool has_64_bit_registry_view();

}  // namespace platform
