// Named mutex service: keeps two runs of the program from working at once.
#pragma once

namespace platform {

// CreateMutexA without initial ownership, then WaitForSingleObject with no
// wait: the handle when this thread now owns the mutex (also when its last
// owner ended without releasing it), null when another holds it. `created`
// is false when the mutex could not be made at all.
void* take_named_mutex(const char* name, bool& created);
// ReleaseMutex and CloseHandle; nothing for null.
void release_named_mutex(void* mutex);

}  // namespace platform
