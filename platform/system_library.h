// Loading of system DLLs. Installers run from download folders, where anyone
// can leave a DLL under a system DLL's name. The program imports only DLLs
// the system always takes from its own folder; the others (common controls,
// shell) are loaded at run time from the system folder.
#pragma once

namespace platform {

// Restricts the DLL search of the whole process to the system folder with
// SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32); where the system
// lacks it, SetDllDirectoryA("") at least takes the current folder out.
// Both are looked up at run time, as old systems have neither.
void restrict_dll_search_to_system_folder();

// A function of a system DLL, the DLL loaded from the system folder (and
// kept loaded); null when the DLL or the function is not there.
void* find_system_function(const char* dll, const char* function);

template <class Function>
Function* system_function(const char* dll, const char* function) {
    return reinterpret_cast<Function*>(find_system_function(dll, function));
}

}  // namespace platform
