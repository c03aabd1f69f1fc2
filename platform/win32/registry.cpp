#include "platform/registry.h"

#include <cstdlib>

#include "platform/system_library.h"
#include "platform/win32/cut_points.h"

namespace platform {

// A failed call may still have written to its key argument: only a key it
// opened is kept.
LONG reg_open_key_ex(HKEY root, const char* path, REGSAM access, RegistryKey& key) {
    key.reset();
    HKEY opened;
    LONG status = RegOpenKeyExA(root, path, 0, access, &opened);
    if (status == ERROR_SUCCESS) key = RegistryKey(opened);
    return status;
}

LONG reg_create_key_ex(HKEY parent, const char* path, REGSAM access, RegistryKey& key) {
    SETUP_CUT_BEFORE_CHANGE();
    key.reset();
    HKEY created;
    LONG status = RegCreateKeyExA(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                  nullptr, &created, nullptr);
    if (status == ERROR_SUCCESS) key = RegistryKey(created);
    return status;
}

LONG reg_query_value_ex(HKEY key, const char* name, DWORD* type, void* data, DWORD* size) {
    return RegQueryValueExA(key, name, nullptr, type, static_cast<BYTE*>(data), size);
}

LONG RegistryKey::query_value_bytes(const char* name, unsigned char*& bytes, DWORD& length) const {
    DWORD size = 0;
    LONG status = RegQueryValueExA(key_, name, nullptr, nullptr, nullptr, &size);
    if (status != ERROR_SUCCESS) return status;
    auto* buffer = static_cast<unsigned char*>(std::malloc(std::size_t(size) + 1));
    if (!buffer) return ERROR_NOT_ENOUGH_MEMORY;
    DWORD read = size;
    if (RegQueryValueExA(key_, name, nullptr, nullptr, buffer, &read) != ERROR_SUCCESS ||
        read > size) {
        std::free(buffer);
        return ERROR_INVALID_DATA;
    }
    buffer[read] = 0;
    bytes = buffer;
    length = read;
    return ERROR_SUCCESS;
}

LONG reg_set_value_ex(HKEY key, const char* name, DWORD type, const void* data, DWORD size) {
    SETUP_CUT_BEFORE_CHANGE();
    return RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
}

LONG reg_set_dword_value(HKEY key, const char* name, std::uint32_t value) {
    const unsigned char data[4] = {static_cast<unsigned char>(value),
                                   static_cast<unsigned char>(value >> 8),
                                   static_cast<unsigned char>(value >> 16),
                                   static_cast<unsigned char>(value >> 24)};
    return reg_set_value_ex(key, name, REG_DWORD, data, sizeof data);
}

LONG reg_set_text_value_932(HKEY key, const char* name, const char* text) {
    SETUP_CUT_BEFORE_CHANGE();
    int n = MultiByteToWideChar(932, 0, text, -1, nullptr, 0);
    int names = MultiByteToWideChar(932, 0, name, -1, nullptr, 0);
    if (n <= 0 || names <= 0) return ERROR_NO_UNICODE_TRANSLATION;
    auto* wide = static_cast<wchar_t*>(std::malloc(sizeof(wchar_t) * std::size_t(n + names)));
    if (!wide) return ERROR_NOT_ENOUGH_MEMORY;
    wchar_t* wide_name = wide + n;
    MultiByteToWideChar(932, 0, text, -1, wide, n);
    MultiByteToWideChar(932, 0, name, -1, wide_name, names);
    LONG status = RegSetValueExW(key, wide_name, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide),
                                 DWORD(sizeof(wchar_t) * std::size_t(n)));
    std::free(wide);
    return status;
}

LONG reg_flush_key(HKEY key) { return RegFlushKey(key); }
LONG reg_enum_key(HKEY key, DWORD index, char* out, DWORD size) {
    return RegEnumKeyExA(key, index, out, &size, nullptr, nullptr, nullptr, nullptr);
}
LONG reg_close_key(HKEY key) { return RegCloseKey(key); }
LONG reg_delete_key(HKEY root, const char* path) {
    SETUP_CUT_BEFORE_CHANGE();
    return RegDeleteKeyA(root, path);
}
LONG reg_delete_value(HKEY key, const char* name) {
    SETUP_CUT_BEFORE_CHANGE();
    return RegDeleteValueA(key, name);
}

bool has_64_bit_registry_view() {
    using Function = BOOL WINAPI(HANDLE, PBOOL);
    auto* is_wow64_process = system_function<Function>("kernel32.dll", "IsWow64Process");
    BOOL wow64 = FALSE;
    return is_wow64_process && is_wow64_process(GetCurrentProcess(), &wow64) && wow64;
}

}  // namespace platform
