#include "registration/settings_store.h"

#include <cstdlib>

#include "package/path_rules.h"
#include "platform/registry.h"
#include "registration/menu_slots.h"

namespace setup {

namespace {

constexpr char kAssignKey[] = "Software\\Pelquorin\\Zentrope\\Assign.dat";
constexpr char kEnvKey[] = "Software\\Pelquorin\\Zentrope\\Env";
constexpr char kMacroListValue[] = "Amacro";
constexpr char kGroupNameValue[] = "MacroGroup";
constexpr char kMacroPathValue[] = "MacroPath";

enum class Loaded { stored, absent, unreadable, out_of_memory };

// The two-call query of a value of Assign.dat: its size first, then the
// bytes into a buffer of that size. Only a key or value that does not exist
// reads as absent: one that is there but cannot be read is no empty menu,
// and the defaults written back would replace the user's entries.
Loaded query_assign_value(const char* value_name, ByteString& out) {
    HKEY key;
    LONG opened = platform::reg_open_key_ex(HKEY_CURRENT_USER, kAssignKey, KEY_READ, &key);
    if (opened == ERROR_FILE_NOT_FOUND) return Loaded::absent;
    if (opened != ERROR_SUCCESS) return Loaded::unreadable;
    DWORD size = 0;
    LONG status = platform::reg_query_value_ex(key, value_name, nullptr, nullptr, &size);
    Loaded result = status == ERROR_FILE_NOT_FOUND ? Loaded::absent : Loaded::unreadable;
    if (status == ERROR_SUCCESS) {
        auto* bytes = static_cast<unsigned char*>(std::malloc(size ? size : 1));
        if (!bytes) {
            // Taking the defaults here would later write an empty menu over
            // the editor's real one.
            result = Loaded::out_of_memory;
        } else {
            DWORD read = size;
            if (platform::reg_query_value_ex(key, value_name, nullptr, bytes, &read) ==
                    ERROR_SUCCESS &&
                read <= size) {
                byte_string_adopt(out, bytes, read);
                result = Loaded::stored;
            } else {
                std::free(bytes);
            }
        }
    }
    platform::reg_close_key(key);
    return result;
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

bool store_assign_value(const char* value_name, const ByteString& value) {
    HKEY key;
    if (platform::reg_open_key_ex(HKEY_CURRENT_USER, kAssignKey, KEY_WRITE, &key) !=
        ERROR_SUCCESS)
        return false;
    platform::reg_set_value_ex(key, value_name, REG_BINARY, value.bytes,
                               static_cast<DWORD>(value.length));
    platform::reg_flush_key(key);
    platform::reg_close_key(key);
    return true;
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
    HKEY key;
    if (platform::reg_open_key_ex(HKEY_CURRENT_USER, kEnvKey, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    bool usable = true;
    DWORD size = 0;
    if (platform::reg_query_value_ex(key, kMacroPathValue, nullptr, nullptr, &size) ==
        ERROR_SUCCESS) {
        // The first answer may overstate an ANSI string's length; the second
        // call, into the path buffer itself, tells whether it fits.
        DWORD read = kPathBuffer;
        LONG status = platform::reg_query_value_ex(key, kMacroPathValue, nullptr, path, &read);
        if (status == ERROR_MORE_DATA) {
            usable = false;
        } else if (status != ERROR_SUCCESS) {
            read = 0;
        } else if (read == kPathBuffer && path[kPathBuffer - 1] != '\0') {
            usable = false;  // 520 bytes of path and no room for its end
        }
        if (usable && read < kPathBuffer) path[read] = '\0';
        if (!usable) path[0] = '\0';
    }
    platform::reg_close_key(key);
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

bool store_macro_path(const char* macro_folder) {
    HKEY key;
    if (platform::reg_open_key_ex(HKEY_CURRENT_USER, kEnvKey, KEY_WRITE, &key) != ERROR_SUCCESS)
        return false;
    platform::reg_set_value_ex(key, kMacroPathValue, REG_SZ, macro_folder,
                               static_cast<DWORD>(text_length(macro_folder) + 1));
    platform::reg_flush_key(key);
    platform::reg_close_key(key);
    return true;
}

bool store_macro_list(const ByteString& list) { return store_assign_value(kMacroListValue, list); }

bool store_group_name_table(const ByteString& table) {
    return store_assign_value(kGroupNameValue, table);
}

}  // namespace setup
