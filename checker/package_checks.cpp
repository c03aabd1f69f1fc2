#include "checker/package_checks.h"

#include "checker/profile_lines.h"

#include "base/cp932_text.h"
#include "package/entry_paths.h"
#include "package/package_file.h"
#include "package/path_rules.h"
#include "platform/files.h"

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


constexpr std::size_t kTextBuffer = std::size_t(1) << 20;  // a package file is far smaller
constexpr int kMaxKept = 256;

// A finding held until all are known, so that they can be given in line order.
struct Kept {
    Level level;
    unsigned line;
    char section[64];
    char key[kPathBuffer];
    char message[1400];
};

struct Checker {
    const char* path;
    char folder[kPathBuffer];  // the package's own folder
    std::span<const char> text;
    Counts counts;
    int kept_count;
    char made[64][kPathBuffer];  // the [Make Directory] folders the install really makes
    int made_count;

    void report(Level level, const char* section, const char* key, const char* message);

    template <std::size_t N>
    void read(const char* section, const char* key, char (&out)[N]) const {
        read_package_value(path, section, key, "", out, N);
    }
};

// The checker's working storage: zero-filled, so it takes no room in the program file.
Kept kept[kMaxKept];
int kept_order[kMaxKept];
char file_text[kTextBuffer];
char key_list[32768];
Checker checker;

void Checker::report(Level level, const char* section, const char* key, const char* message) {
    (level == Level::error ? counts.errors : level == Level::warning ? counts.warnings
                                                                       : counts.notes)++;
    if (kept_count == kMaxKept) return;
    Kept& k = kept[kept_count++];
    k.level = level;
    k.line = section[0] ? line_of_key(text, section, key) : 0;
    copy_text(k.section, section);
    copy_text(k.key, key);
    copy_text(k.message, message);
}

// Every key name of a section, NUL-separated, as the profile functions list them.
void section_keys(const Checker& c, const char* section, char (&keys)[32768]) {
    read_package_value(c.path, section, nullptr, "", keys, sizeof keys);
}

// The number in a key such as "FileName12" (ASCII case ignored, as the
// profile functions match keys); 0 when the key is not of that form.
unsigned key_number(const char* key, const char* base) {
    std::size_t n = text_length(base);
    for (std::size_t i = 0; i < n; ++i)
        if (ascii_lower(key[i]) != ascii_lower(base[i])) return 0;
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
    c.read(section, key, value);
    std::size_t n = text_length(value);
    if (n <= longest) return;
    char count[kDecimalBuffer];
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

// What a path over the system's limit costs the user.
constexpr char kCopyFails[] = "ｲﾝｽﾄｰﾙはこのﾌｧｲﾙのｺﾋﾟｰで失敗し、途中で中断します。";
constexpr char kFolderNotMade[] = "このﾌｫﾙﾀﾞは作成されません。";
constexpr char kInfoCopyFails[] = "ﾌﾟﾛｸﾞﾗﾑと SETUP.ZMS のｺﾋﾟｰに失敗し、ｱﾝｲﾝｽﾄｰﾙできません。";
constexpr char kNotOpened[] = "このﾌｧｲﾙは開かれません。";

// Characters as the system counts them: a double-byte character is one.
std::size_t character_count(const char* text) {
    std::size_t n = 0;
    for (std::size_t i = 0; text[i]; ++n)
        i += is_lead_byte(static_cast<unsigned char>(text[i])) && text[i + 1] ? 2 : 1;
    return n;
}

// True when the path is short enough for the system's file calls; otherwise
// reports it with what fails. `assumed` says the path holds an assumed folder.
bool within_system_limit(Checker& c, const char* section, const char* key, const char* path,
                         std::size_t limit, const char* consequence, bool assumed = true) {
    std::size_t n = character_count(path);
    if (n <= limit) return true;
    char count[kDecimalBuffer], most[kDecimalBuffer];
    format_decimal(count, std::uint32_t(n));
    format_decimal(most, std::uint32_t(limit));
    char message[512];
    join_texts(message, {assumed ? "ﾌｫﾙﾀﾞ記号を展開したﾊﾟｽが " : "ﾊﾟｽが ", count, " 文字になり、Windows のﾌｧｲﾙ操作が扱える ",
                         most, " 文字を超えます",
                         assumed ? " (ｴﾃﾞｨﾀのﾌｫﾙﾀﾞを C:\\Program Files\\Zentrope と仮定)" : "",
                         "。長いﾊﾟｽを有効にしていない (ほとんどの) ﾏｼﾝでは、", consequence});
    c.report(Level::error, section, key, message);
    return false;
}

void strip_closing_backslash(char* folder) {
    if (ends_with_backslash(folder)) folder[text_length(folder) - 1] = '\0';
}

// A folder that is there when the copies are made: one of the folders a
// machine has, or one that [Make Directory] makes.
bool folder_exists_at_install(const Checker& c, const char* folder) {
    const char* roots[] = {kAssumedMacroFolder, kAssumedEditorFolder, kAssumedWindowsFolder,
                           kAssumedSystemFolder};
    for (const char* root : roots)
        if (same_path_text(folder, root)) return true;
    for (int i = 0; i < c.made_count; ++i)
        if (same_path_text(folder, c.made[i])) return true;
    return false;
}

void check_header(Checker& c) {
    if (read_setup_version(c.path) != unsigned(kRequiredSetupVersion))
        c.report(Level::error, kSectionSetup, kKeySetupVersion,
                 "SetupVersion が 30 ではありません。ｾｯﾄｱｯﾌﾟはﾊﾞｰｼﾞｮﾝが違うとしてｾｯﾄｱｯﾌﾟを行いません。");
    std::uint32_t version = read_macro_version(c.path);
    if (version == 0)
        c.report(Level::error, kSectionSetup, kKeyMacroVersion,
                 "MacroVersion がないか 0 です。ｾｯﾄｱｯﾌﾟは値が不正としてｾｯﾄｱｯﾌﾟを中止します。");
    else if (version == 0xFFFFFFFFu)
        c.report(Level::warning, kSectionSetup, kKeyMacroVersion,
                 "MacroVersion が 4294967295 (-1 と同じ) で、これより大きな番号がありません。"
                 "このﾊﾞｰｼﾞｮﾝをｲﾝｽﾄｰﾙしたﾏｼﾝでは、後のﾊﾞｰｼﾞｮﾝはどれも古いとして断られ、ｱｯﾌﾟﾃﾞｰﾄできません。");
    char name[kInternalNameBuffer];
    read_internal_name(c.path, name);
    if (name[0] == '\0')
        c.report(Level::error, kSectionSetup, kKeyInternalName,
                 "InternalName が空です。ｲﾝｽﾄｰﾙの記録が作れないので、ｾｯﾄｱｯﾌﾟはこのﾌｧｲﾙを受け付けません。");
    check_length(c, kSectionSetup, kKeySetupName, kSetupNameBuffer - 1);
    check_length(c, kSectionSetup, kKeyInternalName, kInternalNameBuffer - 1);
    check_length(c, kSectionSetup, kKeyUninstallInfoPath, kPathBuffer - 1);

    char companion[kPathBuffer];
    companion_program_path(c.path, companion);
    if (!platform::is_file(companion)) {
        char message[kPathBuffer + 160];
        join_texts(message, {"ﾊﾟｯｹｰｼﾞのﾌｫﾙﾀﾞに ", after_last_backslash(companion),
                             " がありません。ｱﾝｲﾝｽﾄｰﾙに使うｾｯﾄｱｯﾌﾟがｱﾝｲﾝｽﾄｰﾙ情報ﾌｫﾙﾀﾞにｺﾋﾟｰされません。"});
        c.report(Level::error, "", after_last_backslash(companion), message);
    }
}

// Each key "<base><number>" of a section with a number beyond `after` and
// a value: the entries the installer's walks never reach.
template <class Found>
void for_each_key_beyond(Checker& c, const char* section, const char* base, unsigned after,
                         Found found) {
    section_keys(c, section, key_list);
    for (const char* key = key_list; *key; key += text_length(key) + 1) {
        unsigned n = key_number(key, base);
        if (n <= after) continue;
        char value[kPathBuffer];
        c.read(section, key, value);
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

// A copy needs its target's folder to be there: the copy does not make it.
void check_target_folder(Checker& c, const char* section, const char* key, const char* target) {
    char folder[kPathBuffer];
    copy_folder_part(folder, target);
    if (folder_exists_at_install(c, folder)) return;
    char message[kPathBuffer + 300];
    join_texts(message, {"ｺﾋﾟｰ先のﾌｫﾙﾀﾞ ", folder,
                         " を作るものがありません。[Make Directory] で (親ﾌｫﾙﾀﾞから順に) 作成しないと、", kCopyFails});
    c.report(Level::error, section, key, message);
}

void check_install_section(Checker& c, const char* section, bool macros) {
    int count = count_entries(c.path, section);
    if (macros && count == 0)
        c.report(Level::error, section, "FileName1",
                 "FileName1 がありません。ｾｯﾄｱｯﾌﾟはﾏｸﾛﾌｧｲﾙの情報が見つからないとして中止します。");
    for (int n = 1; n <= count; ++n) {
        const EntryKeys keys = entry_keys(std::uint32_t(n));
        const char* file_key = keys.file;
        const char* path_key = keys.path;
        check_length(c, section, file_key, kFileNameBuffer - 1);
        check_length(c, section, path_key, kPathBuffer - 1);

        char source[kPathBuffer];
        EntryStatus status = resolve_source_path(c.path, section, file_key, c.folder, source);
        if (status == EntryStatus::too_long) {
            report_too_long(c, section, file_key);
        } else if (status == EntryStatus::resolved &&
                   within_system_limit(c, section, file_key, source, kSystemPathLimit, kCopyFails, false)) {
            if (!platform::is_file(source)) {
                char message[kPathBuffer + 160];
                join_texts(message, {"ﾊﾟｯｹｰｼﾞのﾌｫﾙﾀﾞに ", source,
                                     " がありません。ｲﾝｽﾄｰﾙはこのﾌｧｲﾙのｺﾋﾟｰで失敗し、途中で中断します。"});
                c.report(Level::error, section, file_key, message);
            }
        }

        char path_value[kPathBuffer];
        c.read(section, path_key, path_value);
        // Without a Path the target comes from the FileName alone.
        const char* target_key = path_value[0] ? path_key : file_key;
        char target[kPathBuffer];
        status = resolve_target_path(c.path, section, file_key, path_key, target);
        if (status == EntryStatus::too_long || (status == EntryStatus::resolved && !expand_with_folders(target, kAssumed, true)))
            report_too_long(c, section, target_key);
        else if (status == EntryStatus::resolved &&
                 within_system_limit(c, section, target_key, target, kSystemPathLimit, kCopyFails))
            check_target_folder(c, section, target_key, target);

        check_token(c, section, path_key, path_value, true);
        if (path_value[0] != '\0' && !ends_with_backslash(path_value))
            c.report(Level::note, section, path_key,
                     "\\ で終わっていないので、ｺﾋﾟｰ先のﾌｧｲﾙ名になります (ﾌｧｲﾙ名が変わります)。");

        if (macros) {
            char title[kTitleBuffer];
            read_macro_title(c.path, keys, title);
            if (title[0] == '\0')
                c.report(Level::warning, section, keys.title,
                         "MacroTitle がないので、ﾒﾆｭｰの項目名が空になります。");
            check_length(c, section, keys.title, kTitleBuffer - 1);
        }
    }
    check_unread_entries(c, section, unsigned(count), false);
}

void check_uninstall_files(Checker& c) {
    unsigned stop = unsigned(removal_walk_length(c.path, kSectionUninstallFiles));
    for (unsigned n = 1; n <= stop; ++n) {
        const EntryKeys keys = entry_keys(n);
        char path_value[kPathBuffer];
        c.read(kSectionUninstallFiles, keys.path, path_value);
        check_token(c, kSectionUninstallFiles, keys.path, path_value, true);
    }
    check_unread_entries(c, kSectionUninstallFiles, stop, true);
}

// [Make Directory]: each folder is made only when its parent is there by
// then; the folders that are made are kept for the checks of the copies.
void check_made_folder(const char* key, char (&value)[kPathBuffer], void* context) {
    Checker& c = *static_cast<Checker*>(context);
    check_length(c, kSectionMakeDirectory, key, kPathBuffer - 1);
    check_token(c, kSectionMakeDirectory, key, value, true);
    char folder[kPathBuffer];
    copy_text(folder, value);
    if (!expand_with_folders(folder, kAssumed, true)) {
        report_too_long(c, kSectionMakeDirectory, key);
        return;
    }
    strip_closing_backslash(folder);
    if (!within_system_limit(c, kSectionMakeDirectory, key, folder, kSystemFolderLimit, kFolderNotMade))
        return;
    char parent[kPathBuffer];
    copy_folder_part(parent, folder);
    if (!folder_exists_at_install(c, parent)) {
        c.report(Level::warning, kSectionMakeDirectory, key,
                 "親ﾌｫﾙﾀﾞがこれより前に作成されないので、このﾌｫﾙﾀﾞは作成されません (1 回に 1 階層だけ作成します)。");
        return;
    }
    if (c.made_count < 64) copy_text(c.made[c.made_count++], folder);
}

void check_folders(Checker& c) {
    // The installer's own walk, so that the same keys are made.
    unsigned gap = walk_made_folders(c.path, check_made_folder, &c) + 1;
    // A key after the first gap is never made nor removed.
    for_each_key_beyond(c, kSectionMakeDirectory, "", gap, [&](const char* key, unsigned) {
        c.report(Level::warning, kSectionMakeDirectory, key,
                 "この前の番号が抜けているので、このﾌｫﾙﾀﾞは作成も削除もされません。");
    });
}

// The uninstall info folder must be there when the program and the package
// file are copied into it; nothing in the install makes it.
void check_uninstall_info(Checker& c) {
    char info[kPathBuffer];
    read_uninstall_info_folder(c.path, info);
    check_token(c, kSectionSetup, kKeyUninstallInfoPath, info, true);
    if (!ends_with_backslash(info))
        c.report(Level::warning, kSectionSetup, kKeyUninstallInfoPath,
                 "\\ で終わっていないので、ﾌｫﾙﾀﾞ名とﾌｧｲﾙ名がつながります。");
    if (!expand_with_folders(info, kAssumed, true)) {
        report_too_long(c, kSectionSetup, kKeyUninstallInfoPath);
        return;
    }
    // The copy's name is glued to the value, so its folder is what precedes
    // the copy's last backslash. The program copy's name is as long.
    char copy[kPathBuffer];
    if (!join_texts(copy, {info, after_last_backslash(c.path)})) {
        report_too_long(c, kSectionSetup, kKeyUninstallInfoPath);
        return;
    }
    if (!within_system_limit(c, kSectionSetup, kKeyUninstallInfoPath, copy, kSystemPathLimit, kInfoCopyFails))
        return;
    char folder[kPathBuffer];
    copy_folder_part(folder, copy);
    if (!folder_exists_at_install(c, folder)) {
        char message[kPathBuffer + 300];
        join_texts(message, {"ｱﾝｲﾝｽﾄｰﾙ情報ﾌｫﾙﾀﾞ ", folder,
                             " を作るものがありません。[Make Directory] で (親ﾌｫﾙﾀﾞから順に) 作成しないと、"
                             "SETUP.ZMS のｺﾋﾟｰに失敗し、ｱﾝｲﾝｽﾄｰﾙできません。"});
        c.report(Level::error, kSectionSetup, kKeyUninstallInfoPath, message);
    }
}

void check_group(Checker& c) {
    char choice[kInstallToMainGroupBuffer];
    read_install_to_main_group(c.path, choice);
    bool main_menu = equal_ignoring_ascii_case(choice, "yes");
    char whole[kWideValue];
    c.read(kSectionGroup, kKeyInstallToMainGroup, whole);
    const char* looks_yes[] = {"y", "1", "true", "on"};
    if (!main_menu)
        for (const char* v : looks_yes)
            if (equal_ignoring_ascii_case(whole, v))
                c.report(Level::note, kSectionGroup, kKeyInstallToMainGroup,
                         "\"yes\" ではないので、ﾏｸﾛはﾒｲﾝﾒﾆｭｰではなくｸﾞﾙｰﾌﾟに入ります。");
    check_length(c, kSectionGroup, kKeyGroupName, kGroupNameBuffer - 1);
    char name[kGroupNameBuffer];
    read_group_name(c.path, name);
    if (!main_menu && name[0] == '\0')
        c.report(Level::note, kSectionGroup, kKeyGroupName,
                 "GroupName がないので、ﾏｸﾛの入るｸﾞﾙｰﾌﾟに名前が付きません。");
}

void check_launch(Checker& c) {
    LaunchValues launch;
    read_launch_values(c.path, launch);
    struct Value {
        const char* key;
        char (&text)[kPathBuffer];
        bool is_path;  // Parameters is a text for the program, not a path
    };
    const Value values[] = {{kKeyLaunchFile, launch.file, true},
                            {kKeyLaunchParameters, launch.parameters, false},
                            {kKeyLaunchFolder, launch.folder, true}};
    for (const Value& v : values) {
        check_length(c, kSectionShellExecute, v.key, kPathBuffer - 1);
        check_token(c, kSectionShellExecute, v.key, v.text, false);
        if (!expand_with_folders(v.text, kAssumed, false))
            report_too_long(c, kSectionShellExecute, v.key);
        else if (v.is_path)
            within_system_limit(c, kSectionShellExecute, v.key, v.text, kSystemPathLimit, kNotOpened);
    }
    check_length(c, kSectionShellExecute, kKeyMessage, kMessageBuffer - 1);
}

// A file SETUP.EXE would not take as its package file, or could not read:
// the one finding about it, or none.
const char* unusable_file(const char* path) {
    if (!platform::path_exists(path)) return "ﾌｧｲﾙが見つかりません。";
    if (platform::is_folder(path))
        return "ﾌｫﾙﾀﾞです。ﾊﾟｯｹｰｼﾞ記述ﾌｧｲﾙ (SETUP.ZMS など) を指定してください。";
    if (!has_package_extension(path))
        return "名前が .zms で終わらないので、ｾｯﾄｱｯﾌﾟはこのﾌｧｲﾙを受け付けません (ﾊﾞｰｼﾞｮﾝが違うというﾒｯｾｰｼﾞになります)。";
    return nullptr;
}

}  // namespace

Counts check_package_file(const char* package_path, FindingSink sink, void* context) {
    Checker& c = checker;
    c = Checker{};
    c.path = package_path;
    package_folder(package_path, c.folder);

    std::size_t length = 0;
    if (const char* problem = unusable_file(package_path))
        c.report(Level::error, "", "", problem);
    else if (!platform::read_file_head(package_path, file_text, sizeof file_text, length))
        c.report(Level::error, "", "",
                 "ﾌｧｲﾙを読めません。ほかのﾌﾟﾛｸﾞﾗﾑが開いたままか、読む権限がありません。");
    if (c.counts.errors == 0) {
        c.text = {file_text, length};
        check_header(c);
        check_folders(c);
        check_install_section(c, kSectionInstallMacros, true);
        check_install_section(c, kSectionInstallFiles, false);
        check_uninstall_files(c);
        check_uninstall_info(c);
        check_group(c);
        check_launch(c);
    }

    // Line order; findings of one line keep the order they were found in.
    int* order = kept_order;
    for (int i = 0; i < c.kept_count; ++i) {
        int j = i;
        for (; j > 0 && kept[order[j - 1]].line > kept[i].line; --j) order[j] = order[j - 1];
        order[j] = i;
    }
    for (int i = 0; i < c.kept_count; ++i) {
        const Kept& k = kept[order[i]];
        sink(Finding{k.level, k.line, k.section, k.key, k.message}, context);
    }
    return c.counts;
}

int exit_code_for(const Counts& counts) {
    if (counts.errors) return 2;
    return counts.warnings || counts.notes ? 1 : 0;
}

}  // namespace zmscheck
