// Shell service: icons and opening a file with its associated program.
#pragma once

#include <windows.h>

namespace platform {

HICON extract_icon(HINSTANCE instance, const char* file, unsigned index);
// The call may rewrite `path` (a 520-byte buffer of the caller's).
HICON extract_associated_icon(HINSTANCE instance, char* path, WORD index);
// PrivateExtractIconsA: icon `index` of a file (a negative index names a
// resource id) at `size` pixels; null when it cannot be had.
HICON extract_icon_sized(const char* file, int index, int size);
// SHGetFileInfoA with SHGFI_ICONLOCATION: the file and index of the icon of
// the path's type; false when the system names none.
bool get_icon_location(const char* path, char* file, int file_size, int& index);
void destroy_icon(HICON icon);

// An icon this program made, destroyed when it goes out of scope or is
// replaced; moved, never copied. Empty (null) until given one.
class OwnedIcon {
public:
    OwnedIcon() = default;
    explicit OwnedIcon(HICON icon) : icon_(icon) {}
    OwnedIcon(const OwnedIcon&) = delete;
    OwnedIcon& operator=(const OwnedIcon&) = delete;
    OwnedIcon(OwnedIcon&& other) noexcept : icon_(other.icon_) { other.icon_ = nullptr; }
    OwnedIcon& operator=(OwnedIcon&& other) noexcept {
        if (this != &other) {
            destroy_icon(icon_);
            icon_ = other.icon_;
            other.icon_ = nullptr;
        }
        return *this;
    }
    ~OwnedIcon() { destroy_icon(icon_); }

    HICON get() const { return icon_; }
    // Destroys the icon held so far, then holds `icon`.
    void reset(HICON icon = nullptr) {
        destroy_icon(icon_);
        icon_ = icon;
    }

private:
    HICON icon_ = nullptr;
};
// ShellExecuteA with no owner window; the result as the call returns it.
INT_PTR shell_execute(const char* verb, const char* file, const char* parameters,
                      const char* folder, int show);

}  // namespace platform
