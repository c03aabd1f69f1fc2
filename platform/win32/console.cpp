/*
 * Writes a text, without its closing NUL, to the process's standard output.
 */
#include "platform/console.h"

#include <windows.h>

namespace platform {

void write_standard_output(const char* text) {
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, lstrlenA(text), &written, nullptr);
}

}  // namespace platform
