// Registry service: thin wrappers over the ANSI registry calls. Each passes
// the Win32 result code on unchanged.
#pragma once

#include <windows.h>

namespace platform {

LONG reg_open_key_ex(HKEY root, const char* path, REGSAM access, HKEY* key);
LONG reg_create_key_ex(HKEY parent, const char* path, REGSAM access, HKEY* key);
// data may be null to learn the size; size is in and out as for RegQueryValueExA.
LONG reg_query_value_ex(HKEY key, const char* name, DWORD* type, void* data, DWORD* size);
LONG reg_set_value_ex(HKEY key, const char* name, DWORD type, const void* data, DWORD size);
LONG reg_flush_key(HKEY key);
LONG reg_close_key(HKEY key);
LONG reg_delete_key(HKEY root, const char* path);

}  // namespace platform
