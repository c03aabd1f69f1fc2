// Waiting in tests for something another thread or process does: the
// condition is looked at again every few milliseconds until it holds or the
// bound has passed. Whoever waits says what it waited for when it did not come.
#pragma once

#include <windows.h>

namespace test_wait {

// True as soon as `holds()` is; false when it still does not hold after
// `bound_ms` (it is looked at once more at the bound).
template <class Condition>
bool wait_until(DWORD bound_ms, const Condition& holds, DWORD poll_ms = 10) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (holds()) return true;
        if (GetTickCount() - start >= bound_ms) return holds();
        Sleep(poll_ms);
    }
}

}  // namespace test_wait
