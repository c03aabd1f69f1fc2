// Runs a console program with an exact command line and collects what it
// writes to its standard output and error, for the tests of ZMSCHECK.EXE.
#pragma once

#include <windows.h>

#include <string>

struct ConsoleRun {
    bool started = false;
    DWORD exit_code = 0xFFFFFFFF;
    std::string output;  // the bytes as written (code page 932)
};

inline ConsoleRun run_console(std::string command, const std::string& folder = "") {
    ConsoleRun run;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read_end, write_end;
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return run;
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write_end;
    si.hStdError = write_end;
    PROCESS_INFORMATION pi;
    run.started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                 folder.empty() ? nullptr : folder.c_str(), &si, &pi) != FALSE;
    CloseHandle(write_end);
    if (run.started) {
        char buffer[4096];
        DWORD got;
        while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got) run.output.append(buffer, got);
        WaitForSingleObject(pi.hProcess, 10000);
        GetExitCodeProcess(pi.hProcess, &run.exit_code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    CloseHandle(read_end);
    return run;
}
