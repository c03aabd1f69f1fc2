// Named mutex service: keeps two runs of the program from working at once.
#pragma once

namespace platform {

constexpr unsigned long kErrorAccessDenied = 5;

// CreateMutexA without initial ownership, then WaitForSingleObject with no
// wait: the handle when this thread now owns the mutex (also when its last
// owner ended without releasing it), null when another holds it. `created`
// is false when the mutex could not be made nor opened: last_error() then
// tells why, kErrorAccessDenied for one that exists but this user may not
// open (an elevated run holds it while an unelevated one starts).
void* take_named_mutex(const char* name, bool& created);
// ReleaseMutex and CloseHandle; nothing for null.
void release_named_mutex(void* mutex);

}  // namespace platform
