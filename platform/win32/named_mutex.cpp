/*
 * Tries for a named mutex without waiting; the thread that got the handle must also release it, as
 * ReleaseMutex fails for any other.
 */
#include "platform/named_mutex.h"

#include <windows.h>

namespace platform {

void* take_named_mutex(const char* name, bool& created) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
    created = mutex != nullptr;
    if (!mutex) return nullptr;
    DWORD waited = WaitForSingleObject(mutex, 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) return mutex;
    // Another thread owns the mutex, so only the handle is given up.
    CloseHandle(mutex);
    return nullptr;
}

void release_named_mutex(void* mutex) {
    if (!mutex) return;
    ReleaseMutex(static_cast<HANDLE>(mutex));
    CloseHandle(static_cast<HANDLE>(mutex));
}

}  // namespace platform
