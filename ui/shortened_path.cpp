#include "ui/shortened_path.h"

#include "base/cp932_text.h"

namespace setup {

namespace {

constexpr char kEllipsis[] = "...";

// The length of the head that always stays: through the first backslash
// after "C:" or after "\\server"; 0 for a path without one.
std::size_t head_length(const char* path) {
    std::size_t i = 0;
    if (path[0] == '\\' && path[1] == '\\') i = 2;
    for (; path[i]; ++i) {
        if (is_lead_byte(static_cast<unsigned char>(path[i]))) {
            if (!path[i + 1]) break;
            ++i;
        } else if (path[i] == '\\') {
            return i + 1;
        }
    }
    return 0;
}

// Writes head + "..." + the path from `cut` on; false when it does not fit.
bool compose(std::span<char> out, const char* path, std::size_t head, std::size_t cut) {
    std::size_t tail = text_length(path + cut);
    if (head + sizeof kEllipsis - 1 + tail + 1 > out.size()) return false;
    std::size_t n = 0;
    for (std::size_t i = 0; i < head; ++i) out[n++] = path[i];
    for (const char* e = kEllipsis; *e; ++e) out[n++] = *e;
    for (std::size_t i = 0; i < tail; ++i) out[n++] = path[cut + i];
    out[n] = '\0';
    return true;
}

}  // namespace

void shorten_path_middle(std::span<char> out, const char* path, TextFits fits, void* context) {
    if (out.empty()) return;
    if (!copy_text(out, path) || fits(out.data(), context)) return;

    // Where a cut may fall: every character boundary after the head; the
    // boundaries just before a backslash are the preferred ones.
    std::size_t head = head_length(path);
    std::size_t length = text_length(path);
    long name = last_backslash(path);
    std::size_t name_at = name < 0 ? 0 : std::size_t(name);
    bool composed = false;
    std::size_t shortest = 0;
    for (std::size_t cut = head, next; cut < length; cut = next) {
        next = cut + (is_lead_byte(static_cast<unsigned char>(path[cut])) && path[cut + 1] ? 2 : 1);
        bool at_folder = path[cut] == '\\' && cut <= name_at;
        if (!at_folder && cut < name_at) continue;
        if (!compose(out, path, head, cut)) continue;
        if (fits(out.data(), context)) return;
        composed = true;
        shortest = cut;
    }
    // Nothing fits: the shortest form, the path's last character after "...".
    if (!composed || !compose(out, path, head, shortest)) copy_text(out, path);
}

}  // namespace setup
