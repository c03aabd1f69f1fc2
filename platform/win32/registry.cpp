#include "platform/registry.h"

#include <cstdlib>
#include <initializer_list>

#include "platform/change_hook.h"
#include "platform/system_library.h"

namespace platform {

namespace {

// Only the roots the program opens keys below have a name of their own.
const char* root_name(HKEY root) {
    if (root == HKEY_CURRENT_USER) return "HKCU";
    if (root == HKEY_LOCAL_MACHINE) return "HKLM";
    return "HKEY";
}

void copy_path(char (&to)[kRegistryPathBuffer], const char* from) {
    std::size_t i = 0;
    for (; from[i] && i + 1 < kRegistryPathBuffer; ++i) to[i] = from[i];
    to[i] = '\0';
}

}  // namespace

RegistryKey::~RegistryKey() { reset(); }

void RegistryKey::reset() {
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
    path_[0] = '\0';
}

RegistryKey::RegistryKey(RegistryKey&& other) noexcept : key_(other.key_) {
    copy_path(path_, other.path_);
    other.key_ = nullptr;
    other.path_[0] = '\0';
}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
    if (this != &other) {
        reset();
        key_ = other.key_;
        copy_path(path_, other.path_);
        other.key_ = nullptr;
        other.path_[0] = '\0';
    }
    return *this;
}

// A failed call may still have written to its key argument: only a key it
// opened is kept, and named after the parent's path (a root's name when
// `parent_path` is null) and its own below it.
LONG open_or_create(HKEY parent, const char* parent_path, const char* path, REGSAM access,
                    bool create, RegistryKey& key) {
    key.reset();
    if (!parent_path) parent_path = root_name(parent);
    HKEY opened;
    LONG status = ERROR_SUCCESS;
    if (create) {
        const Change change{.kind = ChangeKind::key_created, .subject = parent_path, .name = path};
        before_change(change);
        status = after_change_status(
            change, RegCreateKeyExA(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                    nullptr, &opened, nullptr));
    } else {
        status = RegOpenKeyExA(parent, path, 0, access, &opened);
    }
    if (status != ERROR_SUCCESS) return status;
    key.key_ = opened;
    std::size_t n = 0;
    // A null path opens the parent again, as the system allows.
    for (const char* part : {parent_path, path ? "\\" : "", path ? path : ""})
        while (*part && n + 1 < kRegistryPathBuffer) key.path_[n++] = *part++;
    key.path_[n] = '\0';
    return status;
}

LONG reg_open_key_ex(HKEY root, const char* path, REGSAM access, RegistryKey& key) {
    return open_or_create(root, nullptr, path, access, false, key);
}

LONG reg_create_key_ex(HKEY root, const char* path, REGSAM access, RegistryKey& key) {
    return open_or_create(root, nullptr, path, access, true, key);
}

LONG reg_create_key_ex(const RegistryKey& parent, const char* path, REGSAM access,
                       RegistryKey& key) {
    return open_or_create(parent.get(), parent.path(), path, access, true, key);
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
    // Passes in the room available and comes back as the bytes read. A value that grew since the
    // first call no longer fits and ends as ERROR_INVALID_DATA.
    DWORD read = size;
    if (RegQueryValueExA(key_, name, nullptr, nullptr, buffer, &read) != ERROR_SUCCESS ||
        read > size) {
        std::free(buffer);
        return ERROR_INVALID_DATA;
    }
    // In bounds because read <= size and the buffer has size + 1 bytes: a 5-byte value gets its
    // NUL at index 5. `length` leaves this NUL out.
    buffer[read] = 0;
    bytes = buffer;
    length = read;
    return ERROR_SUCCESS;
}

LONG reg_set_value_ex(const RegistryKey& key, const char* name, DWORD type, const void* data,
                      DWORD size) {
    const Change change{.kind = ChangeKind::value_set, .subject = key.path(), .name = name};
    before_change(change);
    return after_change_status(
        change, RegSetValueExA(key.get(), name, 0, type, static_cast<const BYTE*>(data), size));
}

LONG reg_set_dword_value(const RegistryKey& key, const char* name, std::uint32_t value) {
    const unsigned char data[4] = {static_cast<unsigned char>(value),
                                   static_cast<unsigned char>(value >> 8),
                                   static_cast<unsigned char>(value >> 16),
                                   static_cast<unsigned char>(value >> 24)};
    return reg_set_value_ex(key, name, REG_DWORD, data, sizeof data);
}

namespace {
LONG set_text_value_932(HKEY key, const char* name, const char* text) {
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
}  // namespace

LONG reg_set_text_value_932(const RegistryKey& key, const char* name, const char* text) {
    const Change change{.kind = ChangeKind::value_set, .subject = key.path(), .name = name,
                        .text = text};
    before_change(change);
    return after_change_status(change, set_text_value_932(key.get(), name, text));
}

LONG reg_flush_key(HKEY key) { return RegFlushKey(key); }
LONG reg_enum_key(HKEY key, DWORD index, char* out, DWORD size) {
    return RegEnumKeyExA(key, index, out, &size, nullptr, nullptr, nullptr, nullptr);
}
LONG reg_close_key(HKEY key) { return RegCloseKey(key); }
LONG reg_delete_key(const RegistryKey& parent, const char* path) {
    const Change change{.kind = ChangeKind::key_deleted, .subject = parent.path(), .name = path};
    before_change(change);
    return after_change_status(change, RegDeleteKeyA(parent.get(), path));
}
LONG reg_delete_value(const RegistryKey& key, const char* name) {
    const Change change{.kind = ChangeKind::value_deleted, .subject = key.path(), .name = name};
    before_change(change);
    return after_change_status(change, RegDeleteValueA(key.get(), name));
}

bool has_64_bit_registry_view() {
    using Function = BOOL WINAPI(HANDLE, PBOOL);
    auto* is_wow64_process = system_function<Function>("kernel32.dll", "IsWow64Process");
    BOOL wow64 = FALSE;
    return is_wow64_process && is_wow64_process(GetCurrentProcess(), &wow64) && wow64;
}

}  // namespace platform
