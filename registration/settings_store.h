// The editor's settings in the registry: of the current user the menu list
// ("Amacro"), the group names ("MacroGroup") and the macro folder
// ("MacroPath"); of the machine the editor's uninstall entry, which tells
// where it is installed. Each operation opens its key, does its work and
// closes it.
#pragma once

#include "base/byte_string.h"
#include "base/cp932_text.h"

namespace setup {

enum class SettingsRead { loaded, unreadable, out_of_memory };

// Loads the stored value, or the default (160 / 217 zero bytes) when the key
// or the value does not exist; a stored value is completed so that every
// walk sees 80 pairs / 7 names. `unreadable` when the key or the value is
// there but cannot be read (access denied, say): the run must not go on
// to write its lists over the user's.
SettingsRead load_group_name_table(ByteString& table);
SettingsRead load_macro_list(ByteString& list);

// The editor's folder, from its uninstall entry on the machine: the
// "UninstallString" as stored (NUL added) and the folder, that string up to
// its last backslash. False when the entry is missing, unreadable or has no
// backslash, when the folder depends on the current drive or folder
// ("\Uninst.exe"), or when memory runs out: the editor counts as not
// installed then.
bool load_editor_folder(ByteString& uninstall_string, ByteString& editor_folder);

// "MacroPath" into a 520-byte buffer (empty when absent). False when the Env
// key cannot be opened, or the stored path does not fit (an unusable path,
// never cut into another one).
bool read_macro_path(char (&path)[kPathBuffer]);

// The default rule: a stored path as is; else editor folder + "\MACRO" with
// make_macro_folder set when the menu list is all empty; else the editor
// folder. False when the result does not fit a path buffer, or the stored
// path is not an absolute one.
bool choose_macro_folder(const char* path_read, const ByteString& list, const char* editor_folder,
                         char (&macro_folder)[kPathBuffer], bool& make_macro_folder);

// Each returns false when its key cannot be opened for writing (nothing is
// written then); the write itself is flushed before the key is closed.
bool store_macro_path(const char* macro_folder);
// Whether the key that holds "MacroPath" takes a write; nothing is written.
bool can_store_macro_path();
bool store_macro_list(const ByteString& list);
bool store_group_name_table(const ByteString& table);

}  // namespace setup
