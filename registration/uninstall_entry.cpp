#include "registration/uninstall_entry.h"

#include <cstdlib>

#include "base/cp932_text.h"
#include "platform/registry.h"

namespace setup {

namespace {

constexpr char kListKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

}  // namespace

void uninstall_entry_name(const char* internal_name, char (&out)[kUninstallEntryNameBuffer]) {
    join_texts(out, {kUninstallEntryPrefix, internal_name});
}

// The entry is reached below the list's key: the whole path of a long
// InternalName is more than the ANSI registry calls take.
void write_uninstall_entry(const UninstallEntry& entry) {
    char name[kUninstallEntryNameBuffer];
    uninstall_entry_name(entry.internal_name, name);
    platform::RegistryKey list, key;
    if (name[0] == '\0' ||
        platform::reg_create_key_ex(HKEY_CURRENT_USER, kListKey, KEY_CREATE_SUB_KEY, list) !=
            ERROR_SUCCESS ||
        platform::reg_create_key_ex(list, name, KEY_SET_VALUE, key) != ERROR_SUCCESS)
        return;
    // The list runs the command as it stands: the path is quoted, as it
    // may hold blanks.
    char command[kPathBuffer + 2];
    join_texts(command, {"\"", entry.program_copy_path, "\""});
    // What a deployment tool runs to take the package out without a window.
    char quiet[kPathBuffer + 2 + sizeof kQuietUninstallSwitches];
    join_texts(quiet, {command, kQuietUninstallSwitches});
    char version[kDecimalBuffer];
    format_decimal(version, entry.version);
    platform::reg_set_text_value_932(key, "DisplayName", entry.display_name);
    platform::reg_set_text_value_932(key, "DisplayVersion", version);
    platform::reg_set_text_value_932(key, "UninstallString", command);
    platform::reg_set_text_value_932(key, "QuietUninstallString", quiet);
    platform::reg_set_text_value_932(key, "DisplayIcon", entry.program_copy_path);
    platform::reg_set_text_value_932(key, "InstallLocation", entry.install_location);
    platform::reg_set_dword_value(key, "EstimatedSize", entry.size_kb);
    // The program offers no change and no repair: only the uninstall.
    platform::reg_set_dword_value(key, "NoModify", 1);
    platform::reg_set_dword_value(key, "NoRepair", 1);
    platform::reg_flush_key(key.get());
}

void delete_uninstall_entry(const char* internal_name) {
    char name[kUninstallEntryNameBuffer];
    uninstall_entry_name(internal_name, name);
    platform::RegistryKey list;
    if (name[0] == '\0' ||
        platform::reg_open_key_ex(HKEY_CURRENT_USER, kListKey, KEY_ALL_ACCESS, list) != ERROR_SUCCESS)
        return;
    platform::reg_delete_key(list, name);
    platform::reg_flush_key(list.get());
}

bool read_listed_program_copy(const char* internal_name, char (&out)[kPathBuffer]) {
    char name[kUninstallEntryNameBuffer];
    uninstall_entry_name(internal_name, name);
    platform::RegistryKey list, key;
    if (name[0] == '\0' ||
        platform::reg_open_key_ex(HKEY_CURRENT_USER, kListKey, KEY_READ, list) != ERROR_SUCCESS ||
        platform::reg_open_key_ex(list.get(), name, KEY_READ, key) != ERROR_SUCCESS)
        return false;
    unsigned char* bytes = nullptr;
    DWORD length = 0;
    if (key.query_value_bytes("DisplayIcon", bytes, length) != ERROR_SUCCESS) return false;
    bool fits = copy_text(out, reinterpret_cast<const char*>(bytes));
    std::free(bytes);
    return fits;
}

bool uninstall_entry_exists(const char* internal_name) {
    char name[kUninstallEntryNameBuffer];
    uninstall_entry_name(internal_name, name);
    platform::RegistryKey list, key;
    return name[0] != '\0' &&
           platform::reg_open_key_ex(HKEY_CURRENT_USER, kListKey, KEY_READ, list) == ERROR_SUCCESS &&
           platform::reg_open_key_ex(list.get(), name, KEY_READ, key) == ERROR_SUCCESS;
}

}  // namespace setup
