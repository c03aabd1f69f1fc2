// Whose desktop the program runs on, against the system's own windows and
// tokens. Every process of a Wine session has the same user, so only the
// answer for a run as the desktop's own user can be shown here.
#include "platform/system_info.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// The shell window's process is read for its token: where the session has no
// shell window, a window of this process stands in for one.
TEST(DesktopUser, ARunAsTheShellsOwnUserIsTheDesktopUser) {
    HWND stand_in = nullptr;
    if (!GetShellWindow()) {
        using SetShell = BOOL WINAPI(HWND);
        auto* set_shell_window = reinterpret_cast<SetShell*>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleA("user32.dll"), "SetShellWindow")));
        ASSERT_NE(set_shell_window, nullptr);
        stand_in = CreateWindowExA(0, "STATIC", "shell", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                   nullptr, nullptr);
        ASSERT_TRUE(set_shell_window(stand_in));
    }
    EXPECT_EQ(platform::get_desktop_user(), platform::DesktopUser::same)
        << (stand_in ? "with a stand-in shell window" : "with the session's shell window");
    if (stand_in) DestroyWindow(stand_in);
}

}  // namespace
