// Folder access service: whether the run may create files in a folder, and
// the paths of the current user's application data folder and of the
// program itself in a form the ANSI file calls can name.
#pragma once

#include <cstddef>

namespace platform {

// Creates a new empty file of a name of its own in `folder` and lets the
// system delete it again at once (FILE_FLAG_DELETE_ON_CLOSE). False when
// the folder refuses it: no right to write there, a read-only medium.
bool can_create_file_in(const char* folder);

enum class AnsiPath {
    ok,
    unavailable,       // the system did not give the path
    not_in_code_page,  // neither the path nor its short form is ANSI text
};

// A wide path as ANSI text: as it is where every character has an ANSI form
// (no best-fit replacement), else its short (8.3) form (GetShortPathNameW).
AnsiPath ansi_path_of(const wchar_t* wide, char* out, std::size_t out_size);

// The current user's roaming application data folder (SHGetFolderPathW
// with CSIDL_APPDATA, looked up at run time as old systems lack it).
AnsiPath get_app_data_folder(char* out, std::size_t out_size);
// The same for the local (not roaming) one, CSIDL_LOCAL_APPDATA.
AnsiPath get_local_app_data_folder(char* out, std::size_t out_size);

// The program's own full path (GetModuleFileNameW; GetModuleFileNameA where
// the wide call fails, as it does where it is a stub).
AnsiPath get_own_path(char* out, std::size_t out_size);

}  // namespace platform
