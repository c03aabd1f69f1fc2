// Named mutex service: keeps two runs of the program from working at once.
#pragma once

#include "platform/files.h"  // kErrorAccessDenied

namespace platform {

// CreateMutexA without initial ownership, then WaitForSingleObject with no
// wait: the handle when this thread now owns the mutex (also when its last
// owner ended without releasing it), null when another holds it. `created`
// is false when the mutex could not be made nor opened: last_error() then
// tells why, kErrorAccessDenied for one that exists but this user may not
// open (an elevated run holds it while an unelevated one starts).
void* take_named_mutex(const char* name, bool& created);
// ReleaseMutex and CloseHandle; nothing for null.
void release_named_mutex(void* mutex);

// A mutex this thread owns (a handle from take_named_mutex), released and
// closed when it goes out of scope or is reset. Empty (null) until taken.
class HeldMutex {
public:
    HeldMutex() = default;
    explicit HeldMutex(void* mutex) : mutex_(mutex) {}
    HeldMutex(const HeldMutex&) = delete;
    HeldMutex& operator=(const HeldMutex&) = delete;
    HeldMutex(HeldMutex&& other) noexcept : mutex_(other.mutex_) { other.mutex_ = nullptr; }
    HeldMutex& operator=(HeldMutex&& other) noexcept {
        if (this != &other) {
            reset();
            mutex_ = other.mutex_;
            other.mutex_ = nullptr;
        }
        return *this;
    }
    ~HeldMutex() { reset(); }

    explicit operator bool() const { return mutex_ != nullptr; }
    // Releases the mutex held so far, then holds `mutex` (none when null).
    void reset(void* mutex = nullptr) {
        release_named_mutex(mutex_);
        mutex_ = mutex;
    }
    // Gives the mutex up without releasing it: the caller holds it now.
    void* release() {
        void* mutex = mutex_;
        mutex_ = nullptr;
        return mutex;
    }

private:
    void* mutex_ = nullptr;
};

}  // namespace platform
