// The entry of SETUP.EXE (and of the benchmark's plain programs, built the
// same way), in place of the C runtime's start-up: the program needs none of
// what that start-up prepares (argument vectors, environment, static
// constructors, thread-local storage, exit handlers), and it costs size and
// start-up time. The programs read their command line with GetCommandLineA,
// so WinMain is given an empty one; its result becomes the exit code.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show);

extern "C" void program_entry() {
    char none[] = "";
    ExitProcess(UINT(WinMain(GetModuleHandleA(nullptr), nullptr, none, SW_SHOWDEFAULT)));
}
