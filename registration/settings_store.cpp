#include "registration/settings_store.h"

#include <cstdlib>
#include <cstring>

#include "package/path_rules.h"
#include "platform/environment.h"
#include "platform/registry.h"
#include "registration/menu_slots.h"

namespace setup {

namespace {

constexpr char kAssignKey[] = "Software\\Pelquorin\\Zentrope\\Assign.dat";
constexpr char kEnvKey[] = "Software\\Pelquorin\\Zentrope\\Env";
constexpr char kMacroListValue[] = "Amacro";
constexpr char kGroupNameValue[] = "MacroGroup";
constexpr char kMacroPathValue[] = "MacroPath";
constexpr char kEditorUninstallKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zentrope";
constexpr char kUninstallStringValue[] = "UninstallString";

enum class Loaded { stored, absent, unreadable, out_of_memory };

// A value's bytes, NUL added (see RegistryKey::query_value_bytes). Only a
// value that does not exist reads as absent.
Loaded query_value_bytes(const platform::RegistryKey& key, const char* value_name,
                         ByteString& out) {
    unsigned char* bytes;
    DWORD length;
    LONG status = key.query_value_bytes(value_name, bytes, length);
    if (status == ERROR_FILE_NOT_FOUND) return Loaded::absent;
    if (status == ERROR_NOT_ENOUGH_MEMORY) return Loaded::out_of_memory;
    if (status != ERROR_SUCCESS) return Loaded::unreadable;
    byte_string_adopt(out, bytes, length);
    return Loaded::stored;
}

// A value of Assign.dat. Only a key or value that does not exist reads as
// absent: one that is there but cannot be read is no empty menu, and the
// defaults written back would replace the user's entries.
Loaded query_assign_value(const char* value_name, ByteString& out) {
    platform::RegistryKey key;
    LONG opened = platform::reg_open_key_ex(HKEY_CURRENT_USER, kAssignKey, KEY_READ, key);
    if (opened == ERROR_FILE_NOT_FOUND) return Loaded::absent;
    if (opened != ERROR_SUCCESS) return Loaded::unreadable;
    // Taking the defaults when memory runs out would later write an empty
    // menu over the editor's real one.
    return query_value_bytes(key, value_name, out);
}

// A stored value is completed to its settled shape; an absent one is
// replaced by `default_length` zero bytes, which is already that shape.
SettingsRead load_assign_value(const char* value_name, std::size_t default_length, ByteString& out,
                               bool (*complete)(ByteString&)) {
    bool done = false;
    switch (query_assign_value(value_name, out)) {
        case Loaded::stored: done = complete(out); break;
        case Loaded::absent: done = byte_string_fill(out, default_length, 0); break;
        case Loaded::unreadable: return SettingsRead::unreadable;
        case Loaded::out_of_memory: break;
    }
    return done ? SettingsRead::loaded : SettingsRead::out_of_memory;
}

// Opens `path` below the current user for writing, writes the value and
// flushes it; false when the key cannot be opened.
bool store_value(const char* path, const char* value_name, DWORD type, const void* data,
                 std::size_t length) {
    platform::RegistryKey key;
    if (platform::reg_open_key_ex(HKEY_CURRENT_USER, path, KEY_WRITE, key) != ERROR_SUCCESS)
        return false;
    platform::reg_set_value_ex(key, value_name, type, data, static_cast<DWORD>(length));
    platform::reg_flush_key(key.get());
    return true;
}

bool store_assign_value(const char* value_name, const ByteString& value) {
    return store_value(kAssignKey, value_name, REG_BINARY, value.bytes, value.length);
}

// An installer may store the path as REG_EXPAND_SZ ("%ProgramFiles%\..."):
// the folder is the expanded one. False when it cannot be expanded.
bool expand_stored_text(ByteString& text) {
    const char* stored = reinterpret_cast<const char*>(text.bytes);
    unsigned long needed = platform::expand_environment_strings(stored, nullptr, 0);
    if (needed == 0) return false;
    auto* expanded = static_cast<unsigned char*>(std::malloc(needed + 1));
    if (!expanded) return false;
    unsigned long made =
        platform::expand_environment_strings(stored, reinterpret_cast<char*>(expanded), needed + 1);
    if (made == 0 || made > needed + 1) {
        std::free(expanded);
        return false;
    }
    expanded[needed] = 0;
    // As a stored text: its NUL counted.
    byte_string_adopt(text, expanded, text_length(reinterpret_cast<const char*>(expanded)) + 1);
    return true;
}

bool read_uninstall_string_at(HKEY root, REGSAM view, ByteString& text) {
    platform::RegistryKey key;
    if (platform::reg_open_key_ex(root, kEditorUninstallKey, KEY_READ | view, key) !=
        ERROR_SUCCESS)
        return false;
    if (query_value_bytes(key, kUninstallStringValue, text) != Loaded::stored) return false;
    DWORD type = REG_NONE;
    DWORD size = 0;
    platform::reg_query_value_ex(key.get(), kUninstallStringValue, &type, nullptr, &size);
    return type != REG_EXPAND_SZ || expand_stored_text(text);
}

// The editor's "UninstallString", NUL added: where a 32-bit build registers
// (the machine's 32-bit view), where a 64-bit build does (its 64-bit view,
// on a system that has one), then where a per-user install does.
bool read_editor_uninstall_string(ByteString& text) {
    return read_uninstall_string_at(HKEY_LOCAL_MACHINE, 0, text) ||
           (platform::has_64_bit_registry_view() &&
            read_uninstall_string_at(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, text)) ||
           read_uninstall_string_at(HKEY_CURRENT_USER, 0, text);
}

// The uninstaller's path in an UninstallString: the text inside the quotes
// when it begins with one (its arguments after them dropped), else all of it.
const char* uninstaller_path(const char* text, std::size_t& length) {
    length = text_length(text);
    if (text[0] != '"') return text;
    const char* path = text + 1;
    length = 0;
    while (path[length] != '\0' && path[length] != '"') ++length;
    return path;
}

}  // namespace

SettingsRead load_group_name_table(ByteString& table) {
    return load_assign_value(kGroupNameValue, kGroupNameTableLength, table,
                             complete_group_name_table);
}

SettingsRead load_macro_list(ByteString& list) {
    return load_assign_value(kMacroListValue, kMacroListStrings, list, complete_macro_list);
}

bool read_macro_path(char (&path)[kPathBuffer]) {
    path[0] = '\0';
    platform::RegistryKey key;
    if (platform::reg_open_key_ex(HKEY_CURRENT_USER, kEnvKey, KEY_READ, key) != ERROR_SUCCESS)
        return false;
    ByteString stored;
    Loaded loaded = query_value_bytes(key, kMacroPathValue, stored);
    // A value that cannot be read counts as none; one that does not fit (520
    // bytes of path and no room for its end) is unusable.
    bool usable = loaded != Loaded::out_of_memory;
    if (loaded == Loaded::stored) {
        std::size_t n = stored.length;
        if (n > kPathBuffer || (n == kPathBuffer && stored.bytes[kPathBuffer - 1] != 0)) {
            usable = false;
        } else {
            std::memcpy(path, stored.bytes, n);
            if (n < kPathBuffer) path[n] = '\0';
        }
    }
    return usable;
}

bool choose_macro_folder(const char* path_read, const ByteString& list, const char* editor_folder,
                         char (&macro_folder)[kPathBuffer], bool& make_macro_folder) {
    make_macro_folder = false;
    // A stored path that depends on the current drive or folder (or is no
    // path at all) would put the package wherever the run happens to be.
    if (path_read[0] != '\0') {
        macro_folder[0] = '\0';
        return is_absolute_path(path_read) && copy_text(macro_folder, path_read);
    }
    if (macro_list_all_empty(list)) {
        make_macro_folder = join_texts(macro_folder, {editor_folder, "\\MACRO"});
        return make_macro_folder;
    }
    return copy_text(macro_folder, editor_folder);
}

bool can_store_macro_path() {
    platform::RegistryKey key;
    return platform::reg_open_key_ex(HKEY_CURRENT_USER, kEnvKey, KEY_WRITE, key) == ERROR_SUCCESS;
}

bool store_macro_path(const char* macro_folder) {
    return store_value(kEnvKey, kMacroPathValue, REG_SZ, macro_folder,
                       text_length(macro_folder) + 1);
}

bool load_editor_folder(ByteString& uninstall_string, ByteString& editor_folder) {
    if (!read_editor_uninstall_string(uninstall_string)) return false;
    // Without a backslash there is no editor folder, and a folder that depends
    // on the current drive or folder ("\Uninst.exe") is not the editor's: the
    // editor counts as not installed.
    std::size_t length = 0;
    const char* path =
        uninstaller_path(reinterpret_cast<const char*>(uninstall_string.bytes), length);
    auto* folder = static_cast<char*>(std::malloc(length + 1));
    if (!folder) return false;
    std::memcpy(folder, path, length);
    folder[length] = 0;
    long cut = last_backslash(folder);
    if (cut < 0) {
        std::free(folder);
        return false;
    }
    // Tested with its backslash, as the paths below it begin: "C:\" is a
    // folder of its own, "C:" alone is not.
    folder[cut + 1] = 0;
    if (!is_absolute_path(folder)) {
        std::free(folder);
        return false;
    }
    folder[cut] = 0;
    byte_string_adopt(editor_folder, reinterpret_cast<unsigned char*>(folder), cut + 1);
    return true;
}

bool store_macro_list(const ByteString& list) { return store_assign_value(kMacroListValue, list); }

bool store_group_name_table(const ByteString& table) {
    return store_assign_value(kGroupNameValue, table);
}

}  // namespace setup
