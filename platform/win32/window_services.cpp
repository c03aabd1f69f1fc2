#include "platform/window_services.h"

#include <commctrl.h>
#include <cstdlib>
#include <cstring>

#include "platform/system_library.h"

namespace platform {

namespace {

constexpr UINT kTextCodePage = 932;

struct ClassProbe {
    const char* class_name;
    bool found;
};

BOOL CALLBACK probe_window(HWND window, LPARAM parameter) {
    auto* probe = reinterpret_cast<ClassProbe*>(parameter);
    char name[256];
    int n = GetClassNameA(window, name, sizeof name);
    if (n > 0 && std::strcmp(name, probe->class_name) == 0) {
        probe->found = true;
        return FALSE;
    }
    return TRUE;
}

// A code page 932 text as UTF-16 on the heap; null when it cannot be had.
wchar_t* widen(const char* text) {
    int n = MultiByteToWideChar(kTextCodePage, 0, text, -1, nullptr, 0);
    if (n <= 0) return nullptr;
    auto* wide = static_cast<wchar_t*>(std::malloc(sizeof(wchar_t) * n));
    if (wide && MultiByteToWideChar(kTextCodePage, 0, text, -1, wide, n) <= 0) {
        std::free(wide);
        return nullptr;
    }
    return wide;
}

}  // namespace

bool top_level_window_of_class_exists(const char* class_name) {
    ClassProbe probe{class_name, false};
    EnumWindows(probe_window, reinterpret_cast<LPARAM>(&probe));
    return probe.found;
}

int message_box(const char* text, const char* caption, UINT style) {
    wchar_t* wide_text = widen(text);
    wchar_t* wide_caption = widen(caption);
    int result = MessageBoxW(nullptr, wide_text ? wide_text : L"",
                             wide_caption ? wide_caption : L"", style);
    std::free(wide_text);
    std::free(wide_caption);
    return result;
}

INT_PTR dialog_box_param(HINSTANCE instance, int template_id, HWND owner, DLGPROC procedure,
                         LPARAM parameter) {
    return DialogBoxParamW(instance, MAKEINTRESOURCEW(template_id), owner, procedure, parameter);
}

HWND create_dialog_param(HINSTANCE instance, int template_id, HWND owner, DLGPROC procedure,
                         LPARAM parameter) {
    return CreateDialogParamW(instance, MAKEINTRESOURCEW(template_id), owner, procedure,
                              parameter);
}

bool end_dialog(HWND dialog, INT_PTR result) { return EndDialog(dialog, result) != FALSE; }
bool destroy_window(HWND window) { return DestroyWindow(window) != FALSE; }
void update_window(HWND window) { UpdateWindow(window); }

void invalidate_dlg_item(HWND dialog, int control) {
    InvalidateRect(GetDlgItem(dialog, control), nullptr, TRUE);
}

LONG_PTR get_dialog_user_data(HWND dialog) { return GetWindowLongPtrW(dialog, DWLP_USER); }
void set_dialog_user_data(HWND dialog, LONG_PTR value) {
    SetWindowLongPtrW(dialog, DWLP_USER, value);
}

bool set_dlg_item_text(HWND dialog, int control, const char* text) {
    wchar_t* wide = widen(text);
    BOOL ok = SetDlgItemTextW(dialog, control, wide ? wide : L"");
    std::free(wide);
    return ok != FALSE;
}

LRESULT send_dlg_item_message(HWND dialog, int control, UINT message, WPARAM wparam,
                              LPARAM lparam) {
    return SendDlgItemMessageW(dialog, control, message, wparam, lparam);
}

// comctl32 is no DLL the system always takes from its own folder, so it is
// not imported but loaded from the system folder (or, by the manifest, from
// the side-by-side store).
void init_common_controls() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    if (auto* init = system_function<decltype(InitCommonControlsEx)>("comctl32.dll",
                                                                     "InitCommonControlsEx"))
        init(&controls);
}

}  // namespace platform
