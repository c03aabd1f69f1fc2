/*
 * Reduces paths to one spelling, as the file system would, and uses it to tell which folders are
 * there while an install runs. same_place compares two reduced paths, and InstallFolders relies on
 * it to match a folder against the machine's roots and the folders recorded so far. Folders must
 * be added in the order the install makes them, since exists knows only those added before it is
 * asked. The last two functions expand package values into the paths the install would use.
 */
#include "checker/install_view.h"

#include "checker/package_checks.h"

namespace zmscheck {

using namespace setup;

namespace {

unsigned assumed_windows(char* out, std::size_t size) {
    return copy_text({out, size}, kAssumedWindowsFolder) ? unsigned(text_length(out)) : 0;
}
unsigned assumed_system(char* out, std::size_t size) {
    return copy_text({out, size}, kAssumedSystemFolder) ? unsigned(text_length(out)) : 0;
}

}  // namespace

// One pass copies the path and tidies each name when its separator or the end is reached:
// "C:/Macros.//Sub. " becomes "C:\Macros\Sub".
bool file_system_form(const char* path, char (&out)[kPathBuffer]) {
    std::size_t n = 0;
    auto separator = [](char c) { return c == '\\' || c == '/'; };
    // Drops the dots and blanks that end the name before out[n]; a name of
    // dots alone ("." or "..") stays.
    auto end_name = [&] {
        std::size_t begin = n;
        while (begin > 0 && out[begin - 1] != '\\') --begin;
        std::size_t end = n;
        while (end > begin && (out[end - 1] == '.' || out[end - 1] == ' ')) --end;
        bool dots_only = true;
        for (std::size_t k = begin; k < n; ++k) dots_only = dots_only && out[k] == '.';
        if (!dots_only) n = end;
    };
    for (std::size_t i = 0; path[i];) {
        // A step writes at most two bytes, so this leaves room for a double-byte character and the
        // terminator.
        if (n + 2 >= kPathBuffer) {
            out[0] = '\0';
            return false;
        }
        auto c = static_cast<unsigned char>(path[i]);
        // Copied as a pair, because the second byte can have the value of a backslash.
        if (is_lead_byte(c) && path[i + 1]) {
            out[n++] = path[i++];
            out[n++] = path[i++];
            continue;
        }
        if (separator(path[i])) {
            if (i > 0 && n > 0 && out[n - 1] == '\\') {
                ++i;
                continue;
            }
            if (n > 0 && out[n - 1] != ':') end_name();
            out[n++] = '\\';
            ++i;
            continue;
        }
        out[n++] = path[i++];
    }
    // The last name has no separator after it to trigger this in the loop.
    end_name();
    // A closing separator names the same folder, except after a drive.
    if (n > 1 && out[n - 1] == '\\' && out[n - 2] != ':' && !(n >= 2 && is_lead_byte(static_cast<unsigned char>(out[n - 2]))))
        --n;
    out[n] = '\0';
    return true;
}

bool device_name(const char* path, char (&out)[8]) {
    const char* name = path;
    for (const char* p = path; *p;) {
        if (*p == '\\' || *p == '/') name = p + 1;
        p += is_lead_byte(static_cast<unsigned char>(*p)) && p[1] ? 2 : 1;
    }
    std::size_t n = 0;
    while (name[n] && name[n] != '.') ++n;
    while (n > 0 && name[n - 1] == ' ') --n;
    // Every device name has three or four letters, which also keeps the copy within out.
    if (n < 3 || n > 4) return false;
    copy_prefix(out, name, n);
    static constexpr const char* kDevices[] = {"con", "prn", "aux", "nul"};
    for (const char* d : kDevices)
        if (equal_ignoring_ascii_case(out, d)) return true;
    // Only 1 to 9 count, so "COM0" is an ordinary name.
    if (n != 4 || out[3] < '1' || out[3] > '9') return false;
    char head[4];
    copy_prefix(head, out, 3);
    return equal_ignoring_ascii_case(head, "com") || equal_ignoring_ascii_case(head, "lpt");
}

bool same_place(const char* a, const char* b) {
    char fa[kPathBuffer], fb[kPathBuffer];
    // A path too long to reduce is still compared, by its text as given.
    if (!file_system_form(a, fa) || !file_system_form(b, fb)) return same_path_text(a, b);
    return same_path_text(fa, fb);
}

// The roots keep the pointers, so both strings must outlive the Machine.
Machine machine_with(const char* editor_folder, const char* macro_folder) {
    return {{editor_folder, macro_folder, assumed_windows, assumed_system},
            {macro_folder, editor_folder, kAssumedWindowsFolder, kAssumedSystemFolder}};
}

const Machine kAssumedMachine = machine_with(kAssumedEditorFolder, kAssumedMacroFolder);

bool InstallFolders::is_root(const char* folder) const {
    for (const char* root : machine->roots)
        if (same_place(folder, root)) return true;
    return false;
}

bool InstallFolders::exists(const char* folder) const {
    if (is_root(folder)) return true;
    for (int i = 0; i < made_count; ++i)
        if (same_place(folder, made[i])) return true;
    return false;
}

void InstallFolders::add_made(const char* folder) {
    if (made_count < int(sizeof made / sizeof made[0])) copy_text(made[made_count++], folder);
}

bool made_folder_path(const char* value, const FolderSources& sources, char (&out)[kPathBuffer]) {
    char folder[kPathBuffer];
    copy_text(folder, value);
    if (!expand_in_macro_folder(folder, sources)) return false;
    // Without it, the part before the last backslash is the parent, which check_made_folder looks
    // up.
    if (ends_with_backslash(folder)) folder[text_length(folder) - 1] = '\0';
    return copy_text(out, folder);
}

// No separator is added: a value ending in "\Foo" puts SETUP.ZMS at "\FooSETUP.ZMS", in Foo's
// parent.
bool uninstall_copy_path(const char* info_value, const FolderSources& sources, const char* file,
                         char (&out)[kPathBuffer]) {
    char info[kPathBuffer];
    copy_text(info, info_value);
    return expand_in_macro_folder(info, sources) &&
           join_texts(out, {info, after_last_backslash(file)});
}

}  // namespace zmscheck
