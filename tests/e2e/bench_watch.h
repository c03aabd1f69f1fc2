// What the two benchmarks share: a millisecond clock and a watch over another
// process's windows, looked at every millisecond so that the time a window
// waits to be seen stays out of the figures.
#pragma once

#include <windows.h>

#include "tests/common/clock_ms.h"

#include <string>
#include <vector>

#include "resources/resource_ids.h"

namespace e2e {

struct FoundWindows {
    DWORD process;
    bool progress;
    std::vector<HWND> windows;
};

inline BOOL CALLBACK collect_windows(HWND window, LPARAM parameter) {
    auto* f = reinterpret_cast<FoundWindows*>(parameter);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char cls[16] = {};
    // Only the progress window has a bar.
    if (pid == f->process && IsWindowVisible(window) && GetClassNameA(window, cls, sizeof cls) &&
        std::string(cls) == "#32770" &&
        (GetDlgItem(window, IDC_PROGRESS_BAR) != nullptr) == f->progress)
        f->windows.push_back(window);
    return TRUE;
}

// The first visible window of the process other than `not_this`: its
// progress window when `progress`, otherwise a dialog or message box. Null
// when the process ends or `bound_ms` passes first; `seen_at` is the moment
// it was found.
inline HWND wait_for_window(const PROCESS_INFORMATION& p, bool progress, HWND not_this,
                            double& seen_at, double bound_ms) {
    for (double start = now_ms(); now_ms() - start < bound_ms;) {
        FoundWindows f{p.dwProcessId, progress, {}};
        EnumWindows(collect_windows, LPARAM(&f));
        for (HWND w : f.windows)
            if (w != not_this) {
                seen_at = now_ms();
                return w;
            }
        if (WaitForSingleObject(p.hProcess, 1) == WAIT_OBJECT_0) break;
    }
    return nullptr;
}

}  // namespace e2e
