#include "checker/package_checks.h"

#include <cstring>

#include "package/cp932_text.h"
#include "package/entry_paths.h"
#include "package/package_file.h"
#include "package/path_rules.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace zmscheck {

using namespace setup;

namespace {

constexpr std::size_t kWideValue = 4096;  // room to see what a short buffer would cut

unsigned assumed_windows(char* out, std::size_t size) {
    return copy_text({out, size}, kAssumedWindowsFolder) ? unsigned(text_length(out)) : 0;
}
unsigned assumed_system(char* out, std::size_t size) {
    return copy_text({out, size}, kAssumedSystemFolder) ? unsigned(text_length(out)) : 0;
}
const FolderSources kAssumed{kAssumedEditorFolder, kAssumedMacroFolder, assumed_windows,
                             assumed_system};


struct Checker {
    const char* path;
    char folder[kPathBuffer];  // the package's own folder
    FindingSink sink;
    void* context;
    Counts counts;

    void report(Level level, const char* section, const char* key, const char* message) {
        (level == Level::error ? counts.errors : level == Level::warning ? counts.warnings
                                                                           : counts.notes)++;
        sink(Finding{level, section, key, message}, context);
    }

    void read(const char* section, const char* key, char* out, std::size_t size,
              const char* fallback = "") const {
        platform::get_private_profile_string(section, key, fallback, out, size, path);
    }
};

// Every key name of a section, NUL-separated, as the profile functions list them.
void section_keys(const Checker& c, const char* section, char (&keys)[32768]) {
    platform::get_private_profile_string(section, nullptr, "", keys, sizeof keys, c.path);
}

// The number in a key such as "FileName12" (ASCII case ignored, as the
// profile functions match keys); 0 when the key is not of that form.
unsigned key_number(const char* key, const char* base) {
    std::size_t n = text_length(base);
    for (std::size_t i = 0; i < n; ++i) {
        char a = key[i], b = base[i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        if (a != b) return 0;
    }
    unsigned number = 0;
    const char* p = key + n;
    if (*p == '\0' || *p == '0') return 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9' || number > 100000000) return 0;
        number = number * 10 + unsigned(*p - '0');
    }
    return number;
}

// True when the first `kept` bytes end inside a double-byte character.
bool cuts_a_character(const char* text, std::size_t kept) {
    std::size_t i = 0;
    while (i < kept) i += is_lead_byte(static_cast<unsigned char>(text[i])) && text[i + 1] ? 2 : 1;
    return i > kept;
}

void check_length(Checker& c, const char* section, const char* key, std::size_t longest) {
    char value[kWideValue];
    c.read(section, key, value, sizeof value);
    std::size_t n = text_length(value);
    if (n <= longest) return;
    char count[12];
    format_decimal(count, std::uint32_t(longest));
    char message[256];
    join_texts(message, {"値が ", count, " ﾊﾞｲﾄを超えるので、先頭の ", count, " ﾊﾞｲﾄだけが使われます。",
                         cuts_a_character(value, longest) ? "2ﾊﾞｲﾄ文字が途中で切れます。" : ""});
    c.report(Level::warning, section, key, message);
}

bool begins_with_ignoring_case(const char* text, const char* prefix) {
    char head[kPathBuffer];
    std::size_t n = text_length(prefix);
    if (text_length(text) < n) return false;
    copy_prefix(head, text, n);
    return equal_ignoring_ascii_case(head, prefix);
}

// A folder value that starts with a backslash but not with a token as written.
void check_token(Checker& c, const char* section, const char* key, const char* value,
                 bool relative_to_macro_folder) {
    if (value[0] != '\\') return;
    for (const char* token : kFolderTokens)
        if (begins_with(value, token)) return;
    for (const char* token : kFolderTokens)
        if (begins_with_ignoring_case(value, token)) {
            c.report(Level::warning, section, key,
                     relative_to_macro_folder
                         ? "ﾌｫﾙﾀﾞ記号の大文字と小文字が違います (\\macrodir などは小文字だけ)。ﾌｫﾙﾀﾞ記号とみなされず、ﾏｸﾛﾌｫﾙﾀﾞの下の別の場所になります。"
                         : "ﾌｫﾙﾀﾞ記号の大文字と小文字が違います (\\macrodir などは小文字だけ)。ﾌｫﾙﾀﾞ記号とみなされず、そのまま使われます。");
            return;
        }
    c.report(Level::warning, section, key,
             relative_to_macro_folder
                 ? "\\ で始まりますが、ﾌｫﾙﾀﾞ記号ではありません。ﾏｸﾛﾌｫﾙﾀﾞの下に置かれます。"
                 : "\\ で始まりますが、ﾌｫﾙﾀﾞ記号ではありません。そのまま使われます。");
}

void report_too_long(Checker& c, const char* section, const char* key) {
    c.report(Level::error, section, key,
             "ﾌｫﾙﾀﾞ記号を展開したﾊﾟｽが 519 ﾊﾞｲﾄを超えます (ｴﾃﾞｨﾀのﾌｫﾙﾀﾞを C:\\Program Files\\Zentrope と仮定)。"
             "このﾊﾟｽは使えません。");
}

void check_header(Checker& c) {
    if (platform::get_private_profile_int(kSectionSetup, "SetupVersion", 1, c.path) !=
        unsigned(kRequiredSetupVersion))
        c.report(Level::error, kSectionSetup, "SetupVersion",
                 "SetupVersion が 30 ではありません。ｾｯﾄｱｯﾌﾟはﾊﾞｰｼﾞｮﾝが違うとしてｾｯﾄｱｯﾌﾟを行いません。");
    if (platform::get_private_profile_int(kSectionSetup, "MacroVersion", 0, c.path) == 0)
        c.report(Level::error, kSectionSetup, "MacroVersion",
                 "MacroVersion がないか 0 です。ｾｯﾄｱｯﾌﾟは値が不正としてｾｯﾄｱｯﾌﾟを中止します。");
    char name[kInternalNameBuffer];
    c.read(kSectionSetup, "InternalName", name, sizeof name);
    if (name[0] == '\0')
        c.report(Level::error, kSectionSetup, "InternalName",
                 "InternalName が空です。ｲﾝｽﾄｰﾙの記録が作れないので、ｾｯﾄｱｯﾌﾟはこのﾌｧｲﾙを受け付けません。");
    check_length(c, kSectionSetup, "SetupName", kSetupNameBuffer - 1);
    check_length(c, kSectionSetup, "InternalName", kInternalNameBuffer - 1);
    check_length(c, kSectionSetup, "UnInstallInfoPath", kPathBuffer - 1);

    char companion[kPathBuffer];
    copy_text(companion, c.path);
    std::size_t n = text_length(companion);
    if (n >= 3) std::memcpy(companion + n - 3, "EXE", 3);
    std::uint32_t attributes = platform::get_file_attributes(companion);
    if (attributes == platform::kInvalidAttributes || (attributes & 0x10)) {
        char message[kPathBuffer + 160];
        join_texts(message, {"ﾊﾟｯｹｰｼﾞのﾌｫﾙﾀﾞに ", after_last_backslash(companion),
                             " がありません。ｱﾝｲﾝｽﾄｰﾙに使うｾｯﾄｱｯﾌﾟがｱﾝｲﾝｽﾄｰﾙ情報ﾌｫﾙﾀﾞにｺﾋﾟｰされません。"});
        c.report(Level::error, kSectionSetup, "", message);
    }
}

// Each key "<base><number>" of a section with a number beyond `after` and
// a value: the entries the installer's walks never reach.
template <class Found>
void for_each_key_beyond(Checker& c, const char* section, const char* base, unsigned after,
                         Found found) {
    static char keys[32768];
    section_keys(c, section, keys);
    for (const char* key = keys; *key; key += text_length(key) + 1) {
        unsigned n = key_number(key, base);
        if (n <= after) continue;
        char value[kPathBuffer];
        c.read(section, key, value, sizeof value);
        if (value[0] != '\0') found(key, n);
    }
}

// Entries beyond the first missing FileName, or beyond ten, are never read.
void check_unread_entries(Checker& c, const char* section, unsigned last_read, bool removal) {
    for_each_key_beyond(c, section, "FileName", last_read, [&](const char* key, unsigned n) {
        if (removal)
            c.report(Level::warning, section, key,
                     "この前で削除の対象が終わる (FileName と UnInstallOption のない番号がある) ので、このﾌｧｲﾙはｱﾝｲﾝｽﾄｰﾙで削除されません。");
        else if (n > unsigned(kMaxEntries))
            c.report(Level::warning, section, key, "11 番目以降のｴﾝﾄﾘはｲﾝｽﾄｰﾙされません。");
        else
            c.report(Level::warning, section, key,
                     "これより前に空の FileName があるので、このｴﾝﾄﾘはｲﾝｽﾄｰﾙされません。");
    });
}

void check_install_section(Checker& c, const char* section, bool macros) {
    int count = count_entries(c.path, section);
    if (macros && count == 0)
        c.report(Level::error, section, "FileName1",
                 "FileName1 がありません。ｾｯﾄｱｯﾌﾟはﾏｸﾛﾌｧｲﾙの情報が見つからないとして中止します。");
    for (int n = 1; n <= count; ++n) {
        char file_key[24], path_key[24], title_key[24];
        numbered_key(file_key, "FileName", n);
        numbered_key(path_key, "Path", n);
        numbered_key(title_key, "MacroTitle", n);
        check_length(c, section, file_key, kFileNameBuffer - 1);
        check_length(c, section, path_key, kPathBuffer - 1);

        char source[kPathBuffer];
        int status = resolve_source_path(c.path, section, file_key, c.folder, source);
        if (status == kEntryTooLong) {
            report_too_long(c, section, file_key);
        } else if (status == kEntryResolved) {
            std::uint32_t a = platform::get_file_attributes(source);
            if (a == platform::kInvalidAttributes || (a & 0x10)) {
                char message[kPathBuffer + 160];
                join_texts(message, {"ﾊﾟｯｹｰｼﾞのﾌｫﾙﾀﾞに ", source,
                                     " がありません。ｲﾝｽﾄｰﾙはこのﾌｧｲﾙのｺﾋﾟｰで失敗し、途中で中断します。"});
                c.report(Level::error, section, file_key, message);
            }
        }

        char target[kPathBuffer];
        status = resolve_target_path(c.path, section, file_key, path_key, target);
        if (status == kEntryTooLong || (status == kEntryResolved && !expand_with_folders(target, kAssumed, true)))
            report_too_long(c, section, path_key);

        char path_value[kPathBuffer];
        c.read(section, path_key, path_value, sizeof path_value);
        check_token(c, section, path_key, path_value, true);
        if (path_value[0] != '\0' && !ends_with_backslash(path_value))
            c.report(Level::note, section, path_key,
                     "\\ で終わっていないので、ｺﾋﾟｰ先のﾌｧｲﾙ名になります (ﾌｧｲﾙ名が変わります)。");

        if (macros) {
            char title[kTitleBuffer];
            c.read(section, title_key, title, sizeof title);
            if (title[0] == '\0')
                c.report(Level::warning, section, title_key,
                         "MacroTitle がないので、ﾒﾆｭｰの項目名が空になります。");
            check_length(c, section, title_key, kTitleBuffer - 1);
        }
    }
    check_unread_entries(c, section, unsigned(count), false);
}

void check_uninstall_files(Checker& c) {
    unsigned stop = unsigned(removal_walk_length(c.path, kSectionUninstallFiles));
    for (unsigned n = 1; n <= stop; ++n) {
        char path_key[24];
        numbered_key(path_key, "Path", n);
        char path_value[kPathBuffer];
        c.read(kSectionUninstallFiles, path_key, path_value, sizeof path_value);
        check_token(c, kSectionUninstallFiles, path_key, path_value, true);
    }
    check_unread_entries(c, kSectionUninstallFiles, stop, true);
}

// [Make Directory]: each folder needs its parent to exist when it is made.
void check_folders(Checker& c) {
    static char made[64][kPathBuffer];
    int made_count = 0;
    unsigned k = 1;
    for (;; ++k) {
        char key[12];
        format_decimal(key, k);
        char value[kPathBuffer];
        c.read(kSectionMakeDirectory, key, value, sizeof value);
        if (value[0] == '\0') break;
        check_length(c, kSectionMakeDirectory, key, kPathBuffer - 1);
        check_token(c, kSectionMakeDirectory, key, value, true);
        char folder[kPathBuffer];
        copy_text(folder, value);
        if (!expand_with_folders(folder, kAssumed, true)) {
            report_too_long(c, kSectionMakeDirectory, key);
            continue;
        }
        if (ends_with_backslash(folder)) folder[text_length(folder) - 1] = '\0';
        char parent[kPathBuffer];
        long cut = last_backslash(folder);
        copy_prefix(parent, folder, cut < 0 ? 0 : std::size_t(cut));
        bool known = false;
        const char* roots[] = {kAssumedMacroFolder, kAssumedEditorFolder, kAssumedWindowsFolder,
                               kAssumedSystemFolder};
        for (const char* root : roots) known = known || same_path_text(parent, root);
        for (int i = 0; i < made_count; ++i) known = known || same_path_text(parent, made[i]);
        if (!known)
            c.report(Level::warning, kSectionMakeDirectory, key,
                     "親ﾌｫﾙﾀﾞがこれより前に作成されないので、このﾌｫﾙﾀﾞは作成されません (1 回に 1 階層だけ作成します)。");
        if (made_count < 64) copy_text(made[made_count++], folder);
    }
    // A key after the first gap is never made nor removed.
    for_each_key_beyond(c, kSectionMakeDirectory, "", k, [&](const char* key, unsigned) {
        c.report(Level::warning, kSectionMakeDirectory, key,
                 "この前の番号が抜けているので、このﾌｫﾙﾀﾞは作成も削除もされません。");
    });

    // The uninstall info folder must exist when the copies are made.
    char info[kPathBuffer];
    c.read(kSectionSetup, "UnInstallInfoPath", info, sizeof info, "\\macrodir\\");
    check_token(c, kSectionSetup, "UnInstallInfoPath", info, true);
    if (!ends_with_backslash(info))
        c.report(Level::warning, kSectionSetup, "UnInstallInfoPath",
                 "\\ で終わっていないので、ﾌｫﾙﾀﾞ名とﾌｧｲﾙ名がつながります。");
    if (!expand_with_folders(info, kAssumed, true)) {
        report_too_long(c, kSectionSetup, "UnInstallInfoPath");
        return;
    }
    char info_folder[kPathBuffer];
    copy_text(info_folder, info);
    if (ends_with_backslash(info_folder)) info_folder[text_length(info_folder) - 1] = '\0';
    char below[kPathBuffer];
    join_texts(below, {kAssumedMacroFolder, "\\"});
    if (begins_with_ignoring_case(info_folder, below) && text_length(info_folder) > text_length(below)) {
        bool made_here = false;
        for (int i = 0; i < made_count; ++i) made_here = made_here || same_path_text(info_folder, made[i]);
        if (!made_here)
            c.report(Level::warning, kSectionSetup, "UnInstallInfoPath",
                     "このﾌｫﾙﾀﾞは [Make Directory] で作成されないので、SETUP.ZMS のｺﾋﾟｰに失敗し、ｱﾝｲﾝｽﾄｰﾙできません。");
    }
    const char* names[] = {after_last_backslash(c.path)};
    for (const char* name : names) {
        char copy[kPathBuffer];
        if (!join_texts(copy, {info, name})) report_too_long(c, kSectionSetup, "UnInstallInfoPath");
    }
}

void check_group(Checker& c) {
    char choice[4];
    c.read(kSectionGroup, "InstallToMainGroup", choice, sizeof choice, "no");
    bool main_menu = equal_ignoring_ascii_case(choice, "yes");
    char whole[kWideValue];
    c.read(kSectionGroup, "InstallToMainGroup", whole, sizeof whole);
    const char* looks_yes[] = {"y", "1", "true", "on"};
    if (!main_menu)
        for (const char* v : looks_yes)
            if (equal_ignoring_ascii_case(whole, v))
                c.report(Level::note, kSectionGroup, "InstallToMainGroup",
                         "\"yes\" ではないので、ﾏｸﾛはﾒｲﾝﾒﾆｭｰではなくｸﾞﾙｰﾌﾟに入ります。");
    check_length(c, kSectionGroup, "GroupName", kGroupNameBuffer - 1);
    char name[kGroupNameBuffer];
    c.read(kSectionGroup, "GroupName", name, sizeof name);
    if (!main_menu && name[0] == '\0')
        c.report(Level::note, kSectionGroup, "GroupName",
                 "GroupName がないので、ﾏｸﾛの入るｸﾞﾙｰﾌﾟに名前が付きません。");
}

void check_launch(Checker& c) {
    const char* keys[] = {"FileName", "Parameters", "CurrentDir"};
    for (const char* key : keys) {
        check_length(c, kSectionShellExecute, key, kPathBuffer - 1);
        char value[kPathBuffer];
        c.read(kSectionShellExecute, key, value, sizeof value);
        check_token(c, kSectionShellExecute, key, value, false);
        if (!expand_with_folders(value, kAssumed, false)) report_too_long(c, kSectionShellExecute, key);
    }
    check_length(c, kSectionShellExecute, "Message", kMessageBuffer - 1);
}

}  // namespace

Counts check_package_file(const char* package_path, FindingSink sink, void* context) {
    static Checker c;
    c = Checker{};
    c.path = package_path;
    c.sink = sink;
    c.context = context;
    long cut = last_backslash(package_path);
    copy_prefix(c.folder, package_path, cut < 0 ? 0 : std::size_t(cut));
    check_header(c);
    check_install_section(c, kSectionInstallMacros, true);
    check_install_section(c, kSectionInstallFiles, false);
    check_uninstall_files(c);
    check_folders(c);
    check_group(c);
    check_launch(c);
    return c.counts;
}

int exit_code_for(const Counts& counts) {
    if (counts.errors) return 2;
    return counts.warnings || counts.notes ? 1 : 0;
}

}  // namespace zmscheck
