#include "checker/package_checks.h"

#include <new>

#include "checker/check_run.h"
#include "checker/install_view.h"

#include "base/cp932_text.h"
#include "package/entry_paths.h"
#include "package/package.h"
#include "package/path_rules.h"
#include "platform/files.h"
#include "registration/uninstall_entry.h"

namespace zmscheck {

using namespace setup;

namespace {

constexpr std::size_t kWideValue = 4096;  // room to see what a short buffer would cut

// Every key name of a section into key_list, as the profile functions list them.
void read_section_keys(Checker& c, const char* section) {
    c.package.read_value(c.sec(section), nullptr, "", c.key_list, sizeof c.key_list);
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

// The value read whole from its section, so that a long list costs one read
// of the section, not one search of the file per key.
void check_length(Checker& c, const SectionReader& entries, const char* section, const char* key,
                  std::size_t longest) {
    char value[kWideValue];
    entries.read_string(c.key_in_file(section, key), "", value, sizeof value);
    std::size_t n = text_length(value);
    if (n <= longest) return;
    char count[kDecimalBuffer];
    format_decimal(count, std::uint32_t(longest));
    char message[256];
    join_texts(message, {"長すぎます。SETUP.EXE は先頭の ", count, " ﾊﾞｲﾄだけを使います",
                         cuts_a_character(value, longest) ? " (全角文字が途中で切れます)。" : "。"});
    c.report(Level::warning, section, key, message);
}

void check_length(Checker& c, const char* section, const char* key, std::size_t longest) {
    check_length(c, c.package.section(c.sec(section)), section, key, longest);
}

bool begins_with_ignoring_case(const char* text, const char* prefix) {
    char head[kPathBuffer];
    std::size_t n = text_length(prefix);
    if (text_length(text) < n) return false;
    copy_prefix(head, text, n);
    return equal_ignoring_ascii_case(head, prefix);
}

// Every path the checker expands holds a folder of a typical machine.
constexpr char kAssumedNote[] = " (ｴﾃﾞｨﾀのﾌｫﾙﾀﾞを C:\\Program Files\\Zentrope と仮定)";

// A folder value whose start is not what its author meant: a token in the
// wrong case, a token without its backslash, a backslash or a drive that is
// no token. True, with what the author should know in `message`, when it is
// one; the caller says what it costs.
constexpr std::size_t kSlipMessage = kPathBuffer + 400;
bool token_slip(const char* value, bool relative_to_macro_folder, char (&message)[kSlipMessage]) {
    for (const char* token : kFolderTokens)
        if (begins_with(value, token)) {
            char after = value[text_length(token)];
            if (after == '\0' || after == '\\') return false;
            join_texts(message, {token, " の後に \\ がありません。ﾌｫﾙﾀﾞ記号は文字だけで置き換わるので、「", token,
                                 "」の後の文字がﾌｫﾙﾀﾞ名にそのまま続きます。", token, "\\", value + text_length(token),
                                 " と書いてください。"});
            return true;
        }
    if (value[0] == '\\' && value[1] != '\\') {
        for (const char* token : kFolderTokens)
            if (begins_with_ignoring_case(value, token)) {
                copy_text(message, relative_to_macro_folder
                             ? "ﾌｫﾙﾀﾞ記号は小文字だけです (\\macrodir など)。大文字が混じるとﾌｫﾙﾀﾞ記号にならず、ﾏｸﾛﾌｫﾙﾀﾞの下の別の場所になります。"
                             : "ﾌｫﾙﾀﾞ記号は小文字だけです (\\macrodir など)。大文字が混じるとﾌｫﾙﾀﾞ記号にならず、書いたままのﾊﾟｽになります。");
                return true;
            }
        copy_text(message, relative_to_macro_folder
                     ? "\\ で始まりますが、ﾌｫﾙﾀﾞ記号ではありません。ﾏｸﾛﾌｫﾙﾀﾞの下に置かれます。"
                     : "\\ で始まりますが、ﾌｫﾙﾀﾞ記号ではありません。書いたままのﾊﾟｽになります。");
        return true;
    }
    if (relative_to_macro_folder && is_absolute_path(value)) {
        char placed[kPathBuffer];
        copy_text(placed, value);
        expand_in_macro_folder(placed, kAssumedMachine.sources);
        join_texts(message, {"ﾌｫﾙﾀﾞ記号で始まらないﾊﾟｽはﾏｸﾛﾌｫﾙﾀﾞの下とみなされるので、", placed, kAssumedNote,
                             " になり、使えません。ﾏｸﾛﾌｫﾙﾀﾞの外のﾌｫﾙﾀﾞは \\zentropedir\\ などのﾌｫﾙﾀﾞ記号で始めてください。"});
        return true;
    }
    return false;
}

// The slip as a warning, where it costs no failure the checks can see.
bool check_token(Checker& c, const char* section, const char* key, const char* value,
                 bool relative_to_macro_folder) {
    char message[kSlipMessage];
    if (!token_slip(value, relative_to_macro_folder, message)) return false;
    c.report(Level::warning, section, key, message);
    return true;
}

void report_too_long(Checker& c, const char* section, const char* key) {
    char message[256];
    join_texts(message, {"ﾌｫﾙﾀﾞ記号を展開したﾊﾟｽが 519 ﾊﾞｲﾄを超えるので、SETUP.EXE はこのﾊﾟｽを使えません", kAssumedNote, "。"});
    c.report(Level::error, section, key, message);
}

// The system's limit for a kind of path, and what a path over it costs the user.
struct PathLimit {
    std::size_t characters;
    const char* consequence;
};
constexpr char kCopyFails[] = "ｺﾋﾟｰに失敗し、ｲﾝｽﾄｰﾙはそこで中断します。";
constexpr PathLimit kCopyLimit{kSystemPathLimit, kCopyFails};
constexpr PathLimit kMadeFolderLimit{kSystemFolderLimit, "このﾌｫﾙﾀﾞは作られません。"};
constexpr PathLimit kInfoCopyLimit{kSystemPathLimit, "SETUP.EXE と SETUP.ZMS のｺﾋﾟｰに失敗し、ｱﾝｲﾝｽﾄｰﾙできなくなります。"};
constexpr PathLimit kOpenLimit{kSystemPathLimit, "このﾌｧｲﾙは開かれません。"};

// Whether a path holds a folder assumed for the typical machine.
enum class PathFolders { assumed, package_only };

// Characters as the system counts them: a double-byte character is one.
std::size_t character_count(const char* text) {
    std::size_t n = 0;
    for (std::size_t i = 0; text[i]; ++n)
        i += is_lead_byte(static_cast<unsigned char>(text[i])) && text[i + 1] ? 2 : 1;
    return n;
}

// True when the path is short enough for the system's file calls; otherwise
// reports it with what fails.
bool within_system_limit(Checker& c, const char* section, const char* key, const char* path,
                         const PathLimit& limit, PathFolders folders = PathFolders::assumed) {
    std::size_t n = character_count(path);
    if (n <= limit.characters) return true;
    bool assumed = folders == PathFolders::assumed;
    char count[kDecimalBuffer], most[kDecimalBuffer];
    format_decimal(count, std::uint32_t(n));
    format_decimal(most, std::uint32_t(limit.characters));
    char message[512];
    join_texts(message, {assumed ? "ﾌｫﾙﾀﾞ記号を展開したﾊﾟｽが " : "ﾊﾟｽが ", count, " 文字になり、Windows のﾌｧｲﾙ操作が扱える ",
                         most, " 文字を超えます", assumed ? kAssumedNote : "",
                         "。長いﾊﾟｽを有効にしていない (ほとんどの) ﾏｼﾝでは、", limit.consequence});
    c.report(Level::error, section, key, message);
    return false;
}

// An InternalName another author may well choose too.
bool generic_name(const char* name) {
    if (character_count(name) < 6) return true;
    char plain[kInternalNameBuffer];
    std::size_t n = 0;
    for (const char* p = name; *p && n + 1 < sizeof plain; ++p)
        if ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) plain[n++] = ascii_lower(*p);
    plain[n] = '\0';
    const char* generic[] = {"macro", "macros", "mymacro", "mymacros", "test", "sample", "setup", "tool",
                             "tools", "package", "macropackage", "zentrope", "zentropemacro", "zentropemacros",
                             "utility", "utilities", "util", "utils", "editor", "new", "temp", "default"};
    for (const char* g : generic)
        if (equal_ignoring_ascii_case(plain, g)) return true;
    return false;
}

// The names the sample package and the guide's examples use: a package
// that keeps one is taken for them.
bool example_name(const char* name) {
    for (const char* example : {"SampleMacros"})
        if (equal_ignoring_ascii_case(name, example)) return true;
    return false;
}

// A full-width digit (０ to ９), which the profile functions do not read as one.
bool has_full_width_digit(const char* text) {
    for (const char* p = text; *p;) {
        auto b = static_cast<unsigned char>(*p);
        if (b == 0x82 && static_cast<unsigned char>(p[1]) >= 0x4F && static_cast<unsigned char>(p[1]) <= 0x58)
            return true;
        p += is_lead_byte(b) && p[1] ? 2 : 1;
    }
    return false;
}

bool all_digits(const char* text) {
    if (!*text) return false;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9') return false;
    return true;
}

// Whether a number's text is what the profile functions read it as:
// decimal digits, leading zeros allowed.
bool reads_as_written(const char* text, std::uint32_t number) {
    char decimal[kDecimalBuffer];
    format_decimal(decimal, number);
    while (text[0] == '0' && text[1]) ++text;
    return equal_ignoring_ascii_case(text, decimal);
}

constexpr char kVersionRefused[] = "「*.ZMSﾌｧｲﾙのMacroVersionの値が不正です。」と表示して中止します。";

void check_macro_version(Checker& c) {
    if (c.slipped(kSectionSetup, kKeyMacroVersion)) return;
    std::uint32_t version = c.package.macro_version();
    char text[kWideValue];
    c.read(kSectionSetup, kKeyMacroVersion, text);
    char as_read[kDecimalBuffer];
    format_decimal(as_read, version);
    char message[kWideValue + 400];
    if (version == 0 && text[0] == '\0') {
        join_texts(message, {"MacroVersion がないか 0 です。SETUP.EXE は", kVersionRefused});
        c.report(Level::error, kSectionSetup, kKeyMacroVersion, message);
    } else if (version == 0 && has_full_width_digit(text)) {
        join_texts(message, {"MacroVersion=", text, " は全角の数字です。SETUP.EXE は半角の数字だけを読むので 0 と読み、",
                             kVersionRefused, "半角で書いてください。"});
        c.report(Level::error, kSectionSetup, kKeyMacroVersion, message);
    } else if (version == 0 && all_digits(text) && !reads_as_written(text, 0)) {
        join_texts(message, {"MacroVersion=", text, " は 4294967295 を超えるので、SETUP.EXE は 0 と読み、", kVersionRefused});
        c.report(Level::error, kSectionSetup, kKeyMacroVersion, message);
    } else if (version == 0) {
        join_texts(message, {"MacroVersion=", text, " を SETUP.EXE は 0 と読み、", kVersionRefused,
                             "版の番号は 1 以上の整数 (半角) で書いてください。"});
        c.report(Level::error, kSectionSetup, kKeyMacroVersion, message);
    } else if (version == 0xFFFFFFFFu) {
        c.report(Level::warning, kSectionSetup, kKeyMacroVersion,
                 "4294967295 (-1 と同じ) より大きな番号はありません。この版を入れたﾏｼﾝでは、後の版がどれも古いとして断られ、"
                 "ｱｯﾌﾟﾃﾞｰﾄできなくなります。");
    } else if (!reads_as_written(text, version)) {
        join_texts(message, {"MacroVersion=", text, " を SETUP.EXE は ", as_read,
                             " と読みます。読むのは先頭の半角の数字だけなので、1.10 も 1.9 も 1 になり、新しい版になりません。"
                             "版の番号は整数で書き、版ごとに大きくしてください。"});
        c.report(Level::warning, kSectionSetup, kKeyMacroVersion, message);
    }
}

// UnInstallOptionN is a number: a word such as "yes" is read as 0, and the
// uninstall then deletes the file its author meant to keep.
void check_option(Checker& c, const SectionReader& entries, const char* section, const char* key) {
    if (c.slipped(section, key)) return;
    char text[kWideValue];
    entries.read_string(c.key_in_file(section, key), "", text, sizeof text);
    if (text[0] == '\0' || entries.read_int(c.key_in_file(section, key), 0) != 0 || reads_as_written(text, 0))
        return;
    char message[kWideValue + 300];
    join_texts(message, {"UnInstallOption は数だけです。", text,
                         has_full_width_digit(text) ? " は全角の数字なので" : " は数ではないので", "、SETUP.EXE は 0 と読み、"
                         "ｱﾝｲﾝｽﾄｰﾙでこのﾌｧｲﾙを削除します。残すには 1 と書いてください。"});
    c.report(Level::warning, section, key, message);
}

// False when the file is no package file for SETUP.EXE: nothing else then matters.
bool check_header(Checker& c) {
    char companion[kPathBuffer];
    c.package.companion_program_path(companion);
    if (!platform::is_file(companion)) {
        char message[kPathBuffer + 160];
        join_texts(message, {"ﾊﾟｯｹｰｼﾞのﾌｫﾙﾀﾞに ", after_last_backslash(companion),
                             " がありません。ｱﾝｲﾝｽﾄｰﾙに使うﾌﾟﾛｸﾞﾗﾑがｱﾝｲﾝｽﾄｰﾙ情報ﾌｫﾙﾀﾞに残りません。"});
        c.report(Level::error, "", after_last_backslash(companion), message);
    }
    if (c.slipped_section(kSectionSetup)) return true;  // SETUP.EXE refuses the file: said once
    if (!c.slipped(kSectionSetup, kKeySetupVersion) && c.package.setup_version() != unsigned(kRequiredSetupVersion)) {
        bool no_head = c.file_lines.line_of_key(kSectionSetup, "") == 0;
        c.report(Level::error, kSectionSetup, kKeySetupVersion,
                 no_head ? "[Zentrope Macro Setup] の SetupVersion=30 がないので、ﾊﾟｯｹｰｼﾞ記述ﾌｧｲﾙではありません。SETUP.EXE は"
                           "「*.ZMS ﾌｧｲﾙが見つからない、またはﾊﾞｰｼﾞｮﾝが違うので、ｾｯﾄｱｯﾌﾟを行いません。」と表示して中止します。"
                         : "SetupVersion=30 ではありません。SETUP.EXE は「*.ZMS ﾌｧｲﾙが見つからない、またはﾊﾞｰｼﾞｮﾝが違うので、"
                           "ｾｯﾄｱｯﾌﾟを行いません。」と表示して中止します。");
        return false;
    }
    check_macro_version(c);
    char name[kInternalNameBuffer];
    c.read(kSectionSetup, kKeyInternalName, name);
    if (c.slipped(kSectionSetup, kKeyInternalName)) {
    } else if (name[0] == '\0')
        c.report(Level::error, kSectionSetup, kKeyInternalName,
                 "InternalName が空です。SETUP.EXE は「*.ZMS ﾌｧｲﾙが見つからない、またはﾊﾞｰｼﾞｮﾝが違うので、"
                 "ｾｯﾄｱｯﾌﾟを行いません。」と表示して中止します。");
    else if (!is_key_name(name))
        // It names one key of the install record and one of the list entry.
        c.report(Level::error, kSectionSetup, kKeyInternalName,
                 "InternalName に \\ があるか、半角241文字 (全角120文字) より長い名前です。SETUP.EXE は"
                 "「*.ZMSﾌｧｲﾙのInternalNameの値が不正です。」と表示して中止します。");
    else if (example_name(name)) {
        char message[kInternalNameBuffer + 400];
        join_texts(message, {"InternalName=", name, " はｻﾝﾌﾟﾙと説明書の例の名前です。そのままでは、同じ例から作った"
                             "ﾊﾟｯｹｰｼﾞと取り違えます (ｻﾝﾌﾟﾙを入れたﾏｼﾝでは、その SETUP.EXE がｻﾝﾌﾟﾙのｱﾝｲﾝｽﾄｰﾙを始めます)。"
                             "作者名を入れた自分の名前に変えてください。"});
        c.report(Level::note, kSectionSetup, kKeyInternalName, message);
    } else if (generic_name(name))
        c.report(Level::note, kSectionSetup, kKeyInternalName,
                 "短いか、ありふれた名前です。SETUP.EXE はｲﾝｽﾄｰﾙの記録をこの名前だけで見分けるので、ほかの作者の"
                 "ﾊﾟｯｹｰｼﾞと同じ名前だと、そのﾊﾟｯｹｰｼﾞのｱｯﾌﾟﾃﾞｰﾄやｱﾝｲﾝｽﾄｰﾙと取り違えます。KitaYuki.CodeKit のように"
                 "作者名を入れてください。");
    char setup_name[kSetupNameBuffer];
    c.read(kSectionSetup, kKeySetupName, setup_name);
    if (setup_name[0] == '\0' && !c.slipped(kSectionSetup, kKeySetupName))
        c.report(Level::warning, kSectionSetup, kKeySetupName,
                 "SetupName が空です。確認や完了の画面は、ﾊﾟｯｹｰｼﾞ名の入るところが空行になって始まります。");
    check_length(c, kSectionSetup, kKeySetupName, kSetupNameBuffer - 1);
    check_length(c, kSectionSetup, kKeyInternalName, kInternalNameBuffer - 1);
    check_length(c, kSectionSetup, kKeyUninstallInfoPath, kPathBuffer - 1);
    return true;
}

// Each key "<base><number>" of a section with a number beyond `after` and
// a value: the entries the installer's walks never reach.
template <class Found>
void for_each_key_beyond(Checker& c, const char* section, const char* base, unsigned after,
                         Found found) {
    read_section_keys(c, section);
    const SectionReader entries = c.package.section(c.sec(section));
    for (const char* key = c.key_list; *key; key += text_length(key) + 1) {
        unsigned n = key_number(key, base);
        if (n <= after) continue;
        char value[kPathBuffer];
        entries.read_string(key, "", value, sizeof value);
        if (value[0] != '\0') found(key, n);
    }
}

// Entries beyond the first missing FileName, or beyond ten, are never read.
// A walk that a misspelt key ends has been reported at that key.
enum class EntryWalk { copies, removal };
void check_unread_entries(Checker& c, const char* section, unsigned last_read, EntryWalk walk) {
    bool removal = walk == EntryWalk::removal;
    EntryKeys next = entry_keys(last_read + 1);
    if (c.slipped(section, next.file) || (removal && c.slipped(section, next.option))) return;
    for_each_key_beyond(c, section, "FileName", last_read, [&](const char* key, unsigned n) {
        if (removal)
            c.report(Level::warning, section, key,
                     "この前に FileName も UnInstallOption もない番号があり、削除のﾘｽﾄはそこで終わるので、"
                     "このﾌｧｲﾙはｱﾝｲﾝｽﾄｰﾙで削除されません。");
        else if (n > unsigned(kMaxEntries))
            c.report(Level::warning, section, key, "ｲﾝｽﾄｰﾙされるのは 10 番までです。このｴﾝﾄﾘはｲﾝｽﾄｰﾙされません。");
        else
            c.report(Level::warning, section, key,
                     "この前に FileName のない番号があり、ﾘｽﾄはそこで終わるので、このｴﾝﾄﾘはｲﾝｽﾄｰﾙされません。");
    });
}

// A copy needs its target's folder to be there: the copy does not make it.
void check_target_folder(Checker& c, const char* section, const char* key, const char* target) {
    char folder[kPathBuffer];
    copy_folder_part(folder, target);
    if (c.folders.exists(folder)) return;
    char message[kPathBuffer + 300];
    join_texts(message, {"ｺﾋﾟｰ先のﾌｫﾙﾀﾞ ", folder, kAssumedNote,
                         " を作るものがありません。[Make Directory] で (親ﾌｫﾙﾀﾞから順に) 作らないと、", kCopyFails});
    c.report(Level::error, section, key, message);
}

// The target as the file system meets it: a device, a folder that is there,
// a folder that nothing makes. True when the copy can be made.
bool check_target(Checker& c, const char* section, const char* key, const char* target) {
    char device[8];
    if (device_name(target, device)) {
        char message[400];
        join_texts(message, {"ｺﾋﾟｰ先の名前の ", device, " は Windows の装置名 (CON、PRN、AUX、NUL、COM1～9、LPT1～9) なので、"
                             "拡張子を付けてもﾌｧｲﾙとして作れません。", kCopyFails});
        c.report(Level::error, section, key, message);
        return false;
    }
    if (c.folders.exists(target)) {
        char message[kPathBuffer + 400];
        join_texts(message, {"ｺﾋﾟｰ先 ", target, kAssumedNote,
                             " はﾌｫﾙﾀﾞです。SETUP.EXE はﾌｫﾙﾀﾞを上書きするか尋ね (大きさは「? Byte」)、ｺﾋﾟｰに失敗して、"
                             "ｲﾝｽﾄｰﾙはそこで中断します。ﾌｫﾙﾀﾞに入れるには、Path を \\ で終えてください。"});
        c.report(Level::error, section, key, message);
        return false;
    }
    check_target_folder(c, section, key, target);
    return true;
}

// A '/' is no separator for SETUP.EXE. A value that ends in it names the
// folder itself as the target file, and that copy fails.
bool check_slash(Checker& c, const char* section, const char* key, const char* value) {
    bool found = false;
    char fixed[kPathBuffer];
    copy_text(fixed, value);
    for (char* p = fixed; *p;) {
        if (*p == '/') *p = '\\', found = true;
        p += is_lead_byte(static_cast<unsigned char>(*p)) && p[1] ? 2 : 1;
    }
    if (!found) return false;
    bool at_end = value[text_length(value) - 1] == '/';
    char message[kPathBuffer + 400];
    join_texts(message, {"/ はﾌｫﾙﾀﾞの区切りになりません (SETUP.EXE が区切りとみなすのは \\ だけです)。",
                         at_end ? "\\ で終わらないので、ﾌｫﾙﾀﾞそのものがｺﾋﾟｰ先のﾌｧｲﾙ名になり、SETUP.EXE はﾌｫﾙﾀﾞを上書きするか尋ね、"
                                  "ｺﾋﾟｰに失敗して、ｲﾝｽﾄｰﾙはそこで中断します。"
                                : "",
                         fixed, " と書いてください。"});
    c.report(at_end ? Level::error : Level::warning, section, key, message);
    return true;
}

// Two entries with one target: the second copy asks to overwrite the file
// the first has just copied. Each target is kept for the later checks.
void check_same_target(Checker& c, const char* section, const char* key, const char* file_key,
                       const char* target) {
    int room = int(sizeof c.installed / sizeof c.installed[0]);
    for (int i = 0; i < c.installed_count; ++i)
        if (same_place(target, c.installed[i])) {
            bool macros = same_name(section, kSectionInstallMacros) && c.installed_macro[i];
            char message[kPathBuffer + 500];
            join_texts(message, {c.installed_by[i], " と同じ ", target, kAssumedNote,
                                 " にｺﾋﾟｰします。ｲﾝｽﾄｰﾙ中に、いまｺﾋﾟｰしたﾌｧｲﾙを上書きするかを利用者に尋ね、後のｴﾝﾄﾘのﾌｧｲﾙが残ります。",
                                 macros ? "ﾒﾆｭｰの 2 つの項目が同じﾌｧｲﾙを指します。" : "", "別のｺﾋﾟｰ先にしてください。"});
            c.report(Level::warning, section, key, message);
            break;
        }
    if (c.installed_count < room) {
        copy_text(c.installed[c.installed_count], target);
        join_texts(c.installed_by[c.installed_count], {"[", c.sec(section), "] ", c.key_in_file(section, file_key)});
        c.installed_macro[c.installed_count] = same_name(section, kSectionInstallMacros);
        ++c.installed_count;
    }
}

// Entries of a section as the installer counts them, from the section as it
// is named in the file.
int count_section_entries(const Checker& c, const char* section) {
    return c.package.count_entries(c.sec(section));
}

// FileName is a path below the package's folder: a drive or a leading
// backslash makes a path that is nowhere.
bool rooted(const char* value) {
    return value[0] == '\\' || (value[0] && value[1] == ':');
}

// What the install does with one entry it copies: the source must be in the
// package's folder, the target's folder there by then.
void check_copied_entry(Checker& c, const char* section, bool macros, const CopiedEntry& entry) {
    const EntryKeys& keys = entry.keys;
    const char* file_key = keys.file;
    check_length(c, section, keys.file, kFileNameBuffer - 1);
    check_length(c, section, keys.path, kPathBuffer - 1);

    if (entry.source_status == EntryStatus::too_long) {
        report_too_long(c, section, file_key);
    } else if (entry.source_status == EntryStatus::resolved &&
               within_system_limit(c, section, file_key, entry.source, kCopyLimit, PathFolders::package_only)) {
        if (!platform::is_file(entry.source)) {
            char value[kFileNameBuffer];
            c.read(section, keys.file, value);
            char message[kPathBuffer + 300];
            join_texts(message, {"ﾊﾟｯｹｰｼﾞのﾌｫﾙﾀﾞに ", entry.source, " がありません。",
                                 rooted(value) ? "FileName はﾊﾟｯｹｰｼﾞのﾌｫﾙﾀﾞからの相対ﾊﾟｽです (ﾄﾞﾗｲﾌﾞや \\ で始めず、"
                                                 "sub\\a.mac のように書きます)。"
                                               : "",
                                 kCopyFails});
            c.report(Level::error, section, file_key, message);
        }
    }

    char path_value[kPathBuffer];
    c.read(section, keys.path, path_value);
    // Without a Path the target comes from the FileName alone.
    const char* target_key = path_value[0] ? keys.path : file_key;
    const EntryTarget& target = entry.target;
    bool told = check_slash(c, section, keys.path, path_value);
    char slip[kSlipMessage];
    if (!told && token_slip(path_value, true, slip)) {
        told = true;
        // The slip's cost: the copy fails when the place it leads to is no folder there is.
        char folder[kPathBuffer];
        copy_folder_part(folder, target.path);
        if (target.usable() && !c.folders.exists(folder)) {
            char message[sizeof slip + kPathBuffer + 200];
            join_texts(message, {slip, "ｺﾋﾟｰ先のﾌｫﾙﾀﾞ ", folder, kAssumedNote, " を作るものがないので、", kCopyFails});
            c.report(Level::error, section, keys.path, message);
        } else {
            c.report(Level::warning, section, keys.path, slip);
        }
    }
    if (target.usable()) {
        if (!told)
            told = !within_system_limit(c, section, target_key, target.path, kCopyLimit) ||
                   !check_target(c, section, target_key, target.path);
        check_same_target(c, section, target_key, file_key, target.path);
    } else if (target.status != EntryStatus::missing) {
        report_too_long(c, section, target_key);
        told = true;
    }

    if (path_value[0] != '\0' && !ends_with_backslash(path_value) && !told)
        c.report(Level::note, section, keys.path,
                 "\\ で終わっていないので、ﾌｫﾙﾀﾞではなくｺﾋﾟｰ先のﾌｧｲﾙ名になります (名前を変えてｺﾋﾟｰします)。");

    check_option(c, c.package.section(c.sec(section)), section, keys.option);

    if (macros) {
        char title[kTitleBuffer];
        c.read(section, keys.title, title);
        if (title[0] == '\0' && !c.slipped(section, keys.title))
            c.report(Level::warning, section, keys.title, "MacroTitle がないので、ﾒﾆｭｰの項目名が空になります。");
        check_length(c, section, keys.title, kTitleBuffer - 1);
    }
}

void check_install_section(Checker& c, const char* section, bool macros) {
    int count = count_section_entries(c, section);
    if (macros && count == 0 && !c.slipped(section, "FileName1") &&
        !c.section_hidden[known_section_index(section)])
        c.report(Level::error, section, "FileName1",
                 "FileName1 がありません。SETUP.EXE は「ﾏｸﾛﾌｧｲﾙの情報が見つかりません。」と表示して中止します。");
    // A misspelt PathN is read as the Path it was meant to be.
    walk_copied_entries(
        c.package.section(c.sec(section)), c.folder, kAssumedMachine.sources,
        [&](const EntryKeys& keys) { return c.key_in_file(section, keys.path); },
        [&](const CopiedEntry& entry) {
            check_copied_entry(c, section, macros, entry);
            return true;
        });
    check_unread_entries(c, section, unsigned(count), EntryWalk::copies);
}

void check_uninstall_files(Checker& c) {
    const SectionReader entries = c.package.section(c.sec(kSectionUninstallFiles));
    unsigned stop = unsigned(walk_removal_entries(entries, false,
                                                  [](const SectionReader&, const char*, const char*) {}));
    for (unsigned n = 1; n <= stop; ++n) {
        const EntryKeys keys = entry_keys(n);
        char path_value[kPathBuffer];
        entries.read_string(c.key_in_file(kSectionUninstallFiles, keys.path), "", path_value, sizeof path_value);
        check_token(c, kSectionUninstallFiles, keys.path, path_value, true);
        check_option(c, entries, kSectionUninstallFiles, keys.option);
    }
    check_unread_entries(c, kSectionUninstallFiles, stop, EntryWalk::removal);
}

// [Make Directory]: each folder is made only when its parent is there by
// then; the folders that are made are kept for the checks of the copies.
void check_made_folder(Checker& c, const SectionReader& folders, const char* key,
                       char (&value)[kPathBuffer]) {
    check_length(c, folders, kSectionMakeDirectory, key, kPathBuffer - 1);
    if (check_token(c, kSectionMakeDirectory, key, value, true)) return;
    char folder[kPathBuffer];
    if (!made_folder_path(value, kAssumedMachine.sources, folder)) {
        report_too_long(c, kSectionMakeDirectory, key);
        return;
    }
    if (!within_system_limit(c, kSectionMakeDirectory, key, folder, kMadeFolderLimit))
        return;
    char parent[kPathBuffer];
    copy_folder_part(parent, folder);
    if (!c.folders.exists(parent)) {
        c.report(Level::warning, kSectionMakeDirectory, key,
                 "親ﾌｫﾙﾀﾞがこれより前の番号で作られないので、このﾌｫﾙﾀﾞは作られません (1 つの番号で作るのは 1 階層だけです)。");
        return;
    }
    c.folders.add_made(folder);
}

void check_folders(Checker& c) {
    // The installer's own walk, so that the same keys are made.
    const SectionReader folders = c.package.section(c.sec(kSectionMakeDirectory));
    unsigned gap = walk_made_folders(folders, [&](const char* key, char (&value)[kPathBuffer]) {
                       check_made_folder(c, folders, key, value);
                   }) +
                   1;
    // A key after the first gap is never made nor removed.
    for_each_key_beyond(c, kSectionMakeDirectory, "", gap, [&](const char* key, unsigned) {
        c.report(Level::warning, kSectionMakeDirectory, key,
                 "この前に抜けている番号があり、ﾘｽﾄはそこで終わるので、このﾌｫﾙﾀﾞは作られず、削除もされません。");
    });
}

bool key_present(const Checker& c, const char* section, const char* key) {
    const char* s = c.sec(section);
    return c.file_lines.line_of_key(s, c.key_in_file(section, key)) != c.file_lines.line_of_key(s, "");
}

// The uninstall info folder must be there when the program and the package
// file are copied into it; nothing in the install makes it. It must be the
// package's own: a second package whose copies would go there is refused.
void check_uninstall_info(Checker& c) {
    char info[kPathBuffer];
    c.read_value(kSectionSetup, kKeyUninstallInfoPath, "\\macrodir\\", info, sizeof info);
    char slip[kSlipMessage];
    if (token_slip(info, true, slip)) {
        // The slip's cost: no copies, so no uninstall, when it leads to no folder there is.
        char copy[kPathBuffer], folder[kPathBuffer];
        if (uninstall_copy_path(info, kAssumedMachine.sources, c.package.path(), copy) &&
            copy_folder_part(folder, copy) && !c.folders.exists(folder)) {
            char message[sizeof slip + kPathBuffer + 300];
            join_texts(message, {slip, "ｱﾝｲﾝｽﾄｰﾙ情報ﾌｫﾙﾀﾞ ", folder, kAssumedNote,
                                 " を作るものがないので、SETUP.EXE は「SETUP.ZMS のｺﾋﾟｰに失敗しました。」と表示し、"
                                 "ｱﾝｲﾝｽﾄｰﾙできなくなります。"});
            c.report(Level::error, kSectionSetup, kKeyUninstallInfoPath, message);
        } else {
            c.report(Level::warning, kSectionSetup, kKeyUninstallInfoPath, slip);
        }
        return;
    }
    if (!ends_with_backslash(info))
        c.report(Level::warning, kSectionSetup, kKeyUninstallInfoPath,
                 "\\ で終わっていないので、最後のﾌｫﾙﾀﾞ名に SETUP.ZMS などのﾌｧｲﾙ名がそのままつながります。");
    // The copy's name is glued to the value, so its folder is what precedes
    // the copy's last backslash. The program copy's name is as long.
    char copy[kPathBuffer];
    if (!uninstall_copy_path(info, kAssumedMachine.sources, c.package.path(), copy)) {
        report_too_long(c, kSectionSetup, kKeyUninstallInfoPath);
        return;
    }
    if (!within_system_limit(c, kSectionSetup, kKeyUninstallInfoPath, copy, kInfoCopyLimit))
        return;
    if (c.installed_count < int(sizeof c.installed / sizeof c.installed[0])) {
        copy_text(c.installed_by[c.installed_count], kKeyUninstallInfoPath);
        copy_text(c.installed[c.installed_count++], copy);
    }
    char folder[kPathBuffer];
    copy_folder_part(folder, copy);
    if (c.folders.is_root(folder)) {
        char message[kPathBuffer + 600];
        join_texts(message, {key_present(c, kSectionSetup, kKeyUninstallInfoPath)
                                 ? "ｱﾝｲﾝｽﾄｰﾙ情報ﾌｫﾙﾀﾞ "
                                 : "UnInstallInfoPath がないので、ｱﾝｲﾝｽﾄｰﾙ情報ﾌｫﾙﾀﾞは ",
                             folder, kAssumedNote,
                             " です。ほかのﾊﾟｯｹｰｼﾞも使うﾌｫﾙﾀﾞなので、2 つのﾊﾟｯｹｰｼﾞがここを使うと互いのｱﾝｲﾝｽﾄｰﾙを壊します。"
                             "SETUP.EXE は後から入れるほうを「…別のﾏｸﾛ『…』のｱﾝｲﾝｽﾄｰﾙ情報があります。」と表示して断ります。"
                             "UnInstallInfoPath=\\macrodir\\ﾊﾟｯｹｰｼﾞ名\\ "
                             "のように自分だけのﾌｫﾙﾀﾞにして、[Make Directory] で作ってください。"});
        c.report(Level::warning, kSectionSetup, kKeyUninstallInfoPath, message);
    } else if (!c.folders.exists(folder)) {
        char message[kPathBuffer + 300];
        join_texts(message, {"ｱﾝｲﾝｽﾄｰﾙ情報ﾌｫﾙﾀﾞ ", folder, kAssumedNote,
                             " を作るものがありません。[Make Directory] で (親ﾌｫﾙﾀﾞから順に) 作らないと、"
                             "SETUP.EXE は「SETUP.ZMS のｺﾋﾟｰに失敗しました。」と表示し、ｱﾝｲﾝｽﾄｰﾙできなくなります。"});
        c.report(Level::error, kSectionSetup, kKeyUninstallInfoPath, message);
    }
}

void check_group(Checker& c) {
    if (c.section_hidden[known_section_index(kSectionGroup)]) return;  // said at its line
    char choice[kInstallToMainGroupBuffer];
    c.read_value(kSectionGroup, kKeyInstallToMainGroup, "no", choice, sizeof choice);
    bool main_menu = equal_ignoring_ascii_case(choice, "yes");
    char whole[kWideValue];
    c.read(kSectionGroup, kKeyInstallToMainGroup, whole);
    const char* looks_yes[] = {"y", "1", "true", "on"};
    if (!main_menu)
        for (const char* v : looks_yes)
            if (equal_ignoring_ascii_case(whole, v))
                c.report(Level::note, kSectionGroup, kKeyInstallToMainGroup,
                         "ﾒｲﾝﾒﾆｭｰになるのは yes だけです。このままではﾏｸﾛはｸﾞﾙｰﾌﾟに入ります。");
    check_length(c, kSectionGroup, kKeyGroupName, kGroupNameBuffer - 1);
    char name[kGroupNameBuffer];
    c.read(kSectionGroup, kKeyGroupName, name);
    if (!main_menu && name[0] == '\0' && !c.slipped(kSectionGroup, kKeyGroupName))
        c.report(Level::note, kSectionGroup, kKeyGroupName,
                 "GroupName がないので、ﾏｸﾛの入るｸﾞﾙｰﾌﾟに名前が付きません。");
}

bool under_folder(const char* path, const char* folder) {
    std::size_t n = text_length(folder);
    return begins_with_ignoring_case(path, folder) && path[n] == '\\';
}

void check_launch(Checker& c) {
    // Parameters is a text for the program, not a path.
    enum class Kind { opened_file, text, folder };
    struct Value {
        const char* key;
        Kind kind;
    };
    const Value values[] = {{kKeyLaunchFile, Kind::opened_file},
                            {kKeyLaunchParameters, Kind::text},
                            {kKeyLaunchFolder, Kind::folder}};
    for (const Value& v : values) {
        char text[kPathBuffer];
        c.read(kSectionShellExecute, v.key, text);
        check_length(c, kSectionShellExecute, v.key, kPathBuffer - 1);
        check_token(c, kSectionShellExecute, v.key, text, false);
        if (!expand_tokens_only(text, kAssumedMachine.sources))
            report_too_long(c, kSectionShellExecute, v.key);
        else if (v.kind != Kind::text &&
                 within_system_limit(c, kSectionShellExecute, v.key, text, kOpenLimit) &&
                 v.kind == Kind::opened_file &&
                 (under_folder(text, kAssumedMacroFolder) || under_folder(text, kAssumedEditorFolder))) {
            // A file the package puts into the editor's folders must be one it installs.
            bool installed = false;
            for (int i = 0; i < c.installed_count && !installed; ++i)
                installed = same_path_text(text, c.installed[i]);
            if (!installed) {
                char message[kPathBuffer + 300];
                join_texts(message, {text, kAssumedNote,
                                     " はどのｴﾝﾄﾘもｲﾝｽﾄｰﾙしないので、ｲﾝｽﾄｰﾙの後に開かれません (SETUP.EXE は何も表示しません)。"
                                     "[Install Files] にそのﾌｧｲﾙを書くか、FileName をｲﾝｽﾄｰﾙ先に合わせてください。"});
                c.report(Level::warning, kSectionShellExecute, v.key, message);
            }
        }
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
        return "名前が .zms で終わらないので、SETUP.EXE はこのﾌｧｲﾙを受け付けません (ﾊﾞｰｼﾞｮﾝが違うというﾒｯｾｰｼﾞになります)。";
    return nullptr;
}

}  // namespace

Counts check_package_file(const char* package_path, FindingSink sink, void* context) {
    // Zero-filled, so it takes no room in the program file; made afresh in
    // place for each file.
    static Checker storage;
    Checker& c = *new (&storage) Checker();
    c.folders.machine = &kAssumedMachine;
    c.package = Package(package_path);
    c.package.read_folder(c.folder);

    if (const char* problem = unusable_file(package_path))
        c.report(Level::error, "", "", problem);
    else if (!c.file_lines.read(c.package, c.file_text))
        c.report(Level::error, "", "",
                 "ﾌｧｲﾙを読めません。ほかのﾌﾟﾛｸﾞﾗﾑが開いたままか、読む権限がありません。");
    else if (c.file_lines.text().size() >= 3 && c.file_text[0] == '\xEF' && c.file_text[1] == '\xBB' &&
             c.file_text[2] == '\xBF')
        // Windows then finds no first section, whatever it is: nothing else can be judged.
        c.report_at(Level::error, 1, "", "BOM",
                    "ﾌｧｲﾙの先頭に BOM (ﾊﾞｲﾄ順ﾏｰｸ) があります。Windows では最初のｾｸｼｮﾝが読めなくなります。"
                    "ｼﾌﾄJIS (ｺｰﾄﾞﾍﾟｰｼﾞ 932) で、BOM なしで保存し直してください。");
    std::span<const char> text = c.file_lines.text();
    if (c.counts.errors == 0 && text.size() >= 2 &&
        ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF')))
        // SETUP.EXE refuses it before it reads anything: nothing else can be judged.
        c.report_at(Level::error, 1, "", "UTF-16",
                    "UTF-16 (Unicode) で保存されています。SETUP.EXE は「このﾌｧｲﾙは UTF-16 (Unicode) で保存されているため、"
                    "読み込めません。」と表示して中止します。ｼﾌﾄJIS (ｺｰﾄﾞﾍﾟｰｼﾞ 932) で保存し直してください。");
    for (int i = 0; i < kKnownSections; ++i) copy_text(c.section_in_file[i], kKnownSectionNames[i]);
    if (c.counts.errors == 0) {
        check_encoding(c);
        check_form(c);
        if (check_header(c)) {
            check_folders(c);
            check_install_section(c, kSectionInstallMacros, true);
            check_install_section(c, kSectionInstallFiles, false);
            check_uninstall_files(c);
            check_uninstall_info(c);
            check_group(c);
            check_launch(c);
        }
    }

    c.hand_over(sink, context);
    return c.counts;
}

int exit_code_for(const Counts& counts) {
    if (counts.errors) return 2;
    return counts.warnings || counts.notes ? 1 : 0;
}

}  // namespace zmscheck
