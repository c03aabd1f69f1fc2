// Shared by the mains of the gtest programs that run under Wine. On Windows
// GoogleTest starts a thread of its own the first time a thread uses one of
// its per-thread values (a SCOPED_TRACE, a failed assertion): it waits for
// that thread to end, to free them. Wine 8.0 (32-bit) kills the whole process
// with SIGSEGV when the process exits while one of its threads is still
// starting, and a short test program ends within milliseconds of its first
// SCOPED_TRACE. So that thread is started here, and seen running
// this program's code, before the first test.
#include "tests/common/framework_thread.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

namespace {

HANDLE thread_attached = nullptr;

// Called in each new thread once Wine has started it and it runs our code.
void NTAPI on_thread_attach(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_THREAD_ATTACH && thread_attached) SetEvent(thread_attached);
}

}  // namespace

extern "C" __attribute__((section(".CRT$XLF"), used)) const PIMAGE_TLS_CALLBACK
    wine_test_thread_attach = on_thread_attach;

bool start_framework_thread() {
    thread_attached = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    { testing::ScopedTrace start_watcher(__FILE__, __LINE__, "starts the framework's thread"); }
    constexpr DWORD kBoundMs = 10000;
    if (WaitForSingleObject(thread_attached, kBoundMs) == WAIT_OBJECT_0) return true;
    std::fprintf(stderr, "the test framework's thread did not start within %lu ms\n", kBoundMs);
    return false;
}
