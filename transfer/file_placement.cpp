#include "transfer/file_placement.h"

#include "base/cp932_text.h"
#include "package/package.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "transfer/copy_entry.h"
#include "transfer/held_files.h"

namespace setup {

namespace {

// The temporary name in the folder of `target`; false when it would not fit.
bool copying_path(const char* target, char (&out)[kPathBuffer]) {
    const char* name = after_last_backslash(target);
    if (name == target) return false;
    std::size_t folder = std::size_t(name - target);
    return copy_prefix(out, target, folder) && append_text(out, kCopyingName);
}

// The error of the failure that led here is kept for its message.
void discard(const char* path) {
    unsigned long error = platform::last_error();
    clear_read_only(path);
    retry_while_held([&] { return platform::delete_file(path); });
    platform::set_last_error(error);
}

// A copy takes its source's streams, the download mark among them, so the
// system would warn about every installed file as about the download. What
// the install wrote is not downloaded: the mark goes (a file system without
// streams, or a copy without the mark, just gives an error, passed over).
void drop_download_mark(const char* copy) {
    char stream[kPathBuffer];
    if (join_texts(stream, {copy, ":Zone.Identifier"})) platform::delete_file(stream);
}

bool same_size(const char* a, const char* b) {
    std::uint64_t size_a = 0, size_b = 0;
    return platform::get_file_size(a, size_a) && platform::get_file_size(b, size_b) &&
           size_a == size_b;
}

// A copy as long as its source, or none: a medium that gives read errors can
// let the copy report success with a part of the file.
bool copy_whole(const char* source, const char* copy, platform::CopyProgress progress = nullptr,
                void* context = nullptr) {
    discard(copy);  // a copy an earlier, cut-off run left
    bool copied = retry_while_held([&] {
        return progress ? platform::copy_file_reporting(source, copy, false, progress, context)
                        : platform::copy_file(source, copy, false);
    });
    if (copied && same_size(source, copy)) {
        drop_download_mark(copy);
        return true;
    }
    discard(copy);
    return false;
}

bool put_in_place(const char* copy, const char* target, bool replace) {
    bool placed;
    if (!replace) {
        placed = retry_while_held([&] { return platform::move_file(copy, target); });
    } else {
        clear_read_only(target);
        placed = retry_while_held([&] { return platform::move_file_replacing(copy, target); });
        // Windows 95, 98 and Me cannot replace in one call.
        if (!placed && platform::last_error() == platform::kErrorCallNotImplemented)
            placed = retry_while_held([&] { return platform::delete_file(target); }) &&
                     platform::move_file(copy, target);
    }
    if (!placed) discard(copy);
    return placed;
}

bool begins_with_counter_key(const char* line) {
    for (std::size_t i = 0; i < sizeof kKeyInstalledUsers - 1; ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        char k = kKeyInstalledUsers[i];
        if (k >= 'a' && k <= 'z') k = char(k - 'a' + 'A');
        if (c != k) return false;
    }
    char next = line[sizeof kKeyInstalledUsers - 1];
    return next == '=' || next == ' ' || next == '\t';
}

// What the profile functions read from a package file, its counter left
// out: a rewrite that lost the end of the file reads differently.
std::uint32_t profile_fingerprint(const char* path) {
    char names[4096];
    platform::get_private_profile_string(nullptr, nullptr, "", names, sizeof names, path);
    std::uint32_t hash = 2166136261u;
    auto mix = [&hash](const char* text, std::size_t length) {
        for (std::size_t i = 0; i <= length; ++i) hash = (hash ^ std::uint8_t(text[i])) * 16777619u;
    };
    for (const char* name = names; *name; name += text_length(name) + 1) {
        mix(name, text_length(name));
        platform::ProfileSectionText section;
        platform::get_private_profile_section(name, path, section);
        for (const char* line = section.data(); *line; line += text_length(line) + 1)
            if (!begins_with_counter_key(line)) mix(line, text_length(line));
    }
    return hash;
}

}  // namespace

bool copy_into_place(const char* source, const char* target, bool replace,
                     platform::CopyProgress progress, void* context) {
    char copy[kPathBuffer];
    return copying_path(target, copy) && copy_whole(source, copy, progress, context) &&
           put_in_place(copy, target, replace);
}

bool copy_with_installed_users(const char* source, const char* package_copy_path,
                               std::uint32_t count) {
    char copy[kPathBuffer];
    if (!copying_path(package_copy_path, copy) || !copy_whole(source, copy)) return false;
    clear_read_only(copy);
    const Package placed(copy);
    placed.write_installed_users(count);
    if (placed.read_installed_users() != count ||
        profile_fingerprint(copy) != profile_fingerprint(source)) {
        discard(copy);
        return false;
    }
    return put_in_place(copy, package_copy_path, true);
}

}  // namespace setup
