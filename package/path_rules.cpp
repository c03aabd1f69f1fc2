#include "package/path_rules.h"

namespace setup {

namespace {

enum class Token { macro_folder, editor_folder, windows_folder, system_folder };

struct TokenSpelling {
    const char* text;
    Token token;
};

// Tested in this order at the very start of a path.
constexpr TokenSpelling kTokens[] = {
    {kFolderTokens[0], Token::macro_folder},
    {kFolderTokens[1], Token::editor_folder},
    {kFolderTokens[2], Token::windows_folder},
    {kFolderTokens[3], Token::system_folder},
};

// Builds the parts in a scratch buffer first, so that a part may lie in `out`
// and a result that does not fit leaves `out` as it was.
bool replace_with(char (&out)[kPathBuffer], std::initializer_list<const char*> parts) {
    char joined[kPathBuffer];
    if (!join_texts(joined, parts)) return false;
    return copy_text(out, joined);
}

}  // namespace

EntryStatus source_path_from_value(const char* source_folder, const char* file_value,
                                   char (&out)[kPathBuffer]) {
    if (file_value[0] == '\0') return EntryStatus::missing;
    return replace_with(out, {source_folder, "\\", file_value}) ? EntryStatus::resolved
                                                                 : EntryStatus::too_long;
}

EntryStatus target_path_from_values(const char* file_value, const char* path_value,
                                    char (&out)[kPathBuffer]) {
    if (file_value[0] == '\0') return EntryStatus::missing;
    // A path value that does not end in a backslash names the target file itself.
    const char* name = "";
    if (path_value[0] == '\0' || ends_with_backslash(path_value))
        name = after_last_backslash(file_value);
    return replace_with(out, {path_value, name}) ? EntryStatus::resolved : EntryStatus::too_long;
}

bool expand_with_folders(char (&path)[kPathBuffer], const FolderSources& folders,
                         bool relative_to_macro_folder) {
    for (const TokenSpelling& t : kTokens) {
        if (!begins_with(path, t.text)) continue;
        const char* rest = path + text_length(t.text);
        char system_folder[kTokenFolderBuffer] = {};
        const char* replacement = system_folder;
        switch (t.token) {
        case Token::macro_folder: replacement = folders.macro_folder; break;
        case Token::editor_folder: replacement = folders.editor_folder; break;
        case Token::windows_folder: folders.windows_folder(system_folder, sizeof system_folder); break;
        case Token::system_folder: folders.system_folder(system_folder, sizeof system_folder); break;
        }
        // The query's result is not looked at; whatever it left is kept terminated.
        system_folder[kTokenFolderBuffer - 1] = '\0';
        return replace_with(path, {replacement, rest});
    }
    if (!relative_to_macro_folder) return true;
    return replace_with(path, {folders.macro_folder, "\\", path});
}

bool same_path_text(const char* a, const char* b) { return equal_ignoring_ascii_case(a, b); }

namespace {

// The end of a server or share name: the next separator or the end of the
// path; a double-byte character's second byte is never a separator.
const char* skip_name(const char* p) {
    while (*p != '\0' && *p != '\\')
        p += is_lead_byte(static_cast<unsigned char>(*p)) && p[1] != '\0' ? 2 : 1;
    return p;
}

}  // namespace

bool is_absolute_path(const char* path) {
    auto first = static_cast<unsigned char>(path[0]);
    bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    if (letter) return path[1] == ':' && path[2] == '\\';
    if (path[0] != '\\' || path[1] != '\\') return false;
    const char* server = path + 2;
    const char* end = skip_name(server);
    if (end == server || *end != '\\') return false;
    const char* share = end + 1;
    return skip_name(share) != share;
}

}  // namespace setup
