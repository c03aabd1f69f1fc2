#include "checker/package_checks.h"

#include "base/cp932_text.h"
#include "package/entry_paths.h"
#include "package/package.h"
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

constexpr int kKnownSections = 7;
const char* const kKnownSectionNames[kKnownSections] = {
    kSectionSetup, kSectionInstallMacros, kSectionInstallFiles, kSectionUninstallFiles,
    kSectionMakeDirectory, kSectionGroup, kSectionShellExecute};

// A misspelt key taken for the key it was meant to be: the checks read the
// value from it, so that the slip gives its one finding and no others.
struct KeyAlias {
    const char* section;  // as the installer names it
    char key[kEntryKeyBuffer];
    char in_file[kEntryKeyBuffer + 16];
};

struct Checker {
    Package package;
    PackageLines file_lines;   // its bytes, once read
    char folder[kPathBuffer];  // the package's own folder
    Counts counts;
    int kept_count;
    char made[64][kPathBuffer];  // the [Make Directory] folders the install really makes
    int made_count;
    char installed[2 * kMaxEntries + 2][kPathBuffer];  // expanded targets of every copy
    int installed_count;
    // The name each section has in the file: its own, or the misspelt name
    // of a section the file lacks.
    char section_in_file[kKnownSections][64];
    bool section_slipped[kKnownSections];
    KeyAlias aliases[32];
    int alias_count;

    void report(Level level, const char* section, const char* key, const char* message);
    void report_at(Level level, unsigned line, const char* section, const char* key,
                   const char* message);

    const char* sec(const char* section) const {
        for (int i = 0; i < kKnownSections; ++i)
            if (kKnownSectionNames[i] == section) return section_in_file[i];
        return section;
    }
    bool slipped_section(const char* section) const {
        for (int i = 0; i < kKnownSections; ++i)
            if (kKnownSectionNames[i] == section) return section_slipped[i];
        return false;
    }
    const KeyAlias* alias(const char* section, const char* key) const {
        for (int i = 0; i < alias_count; ++i)
            if (aliases[i].section == section && equal_ignoring_ascii_case(aliases[i].key, key))
                return &aliases[i];
        return nullptr;
    }
    // The key's name in the file: the misspelt one that stands for it, or its own.
    const char* key_in_file(const char* section, const char* key) const {
        const KeyAlias* a = alias(section, key);
        return a ? a->in_file : key;
    }
    bool slipped(const char* section, const char* key) const { return alias(section, key) != nullptr; }
    void read_value(const char* section, const char* key, const char* fallback, char* out,
                    std::size_t size) const {
        package.read_value(sec(section), key_in_file(section, key), fallback, out, size);
    }

    // `section` and `key` as the installer names them.
    template <std::size_t N>
    void read(const char* section, const char* key, char (&out)[N]) const {
        read_value(section, key, "", out, N);
    }
};

// The checker's working storage: zero-filled, so it takes no room in the program file.
Kept kept[kMaxKept];
int kept_order[kMaxKept];
char file_text[kTextBuffer];
char key_list[32768];
Checker checker;

// `section` and `key` as the installer names them; the finding names them as
// the file does and points at the line the value is read from.
void Checker::report(Level level, const char* section, const char* key, const char* message) {
    const char* s = sec(section);
    const char* k = section[0] ? key_in_file(section, key) : key;
    report_at(level, s[0] ? file_lines.line_of_key(s, k) : 0, s, k, message);
}

void Checker::report_at(Level level, unsigned line, const char* section, const char* key,
                        const char* message) {
    (level == Level::error ? counts.errors : level == Level::warning ? counts.warnings
                                                                       : counts.notes)++;
    if (kept_count == kMaxKept) return;
    Kept& k = kept[kept_count++];
    k.level = level;
    k.line = line;
    copy_text(k.section, section);
    copy_text(k.key, key);
    copy_text(k.message, message);
}

// Every key name of a section, NUL-separated, as the profile functions list them.
void section_keys(const Checker& c, const char* section, char (&keys)[32768]) {
    c.package.read_value(c.sec(section), nullptr, "", keys, sizeof keys);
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
    join_texts(message, {"長すぎます。SETUP.EXE は先頭の ", count, " ﾊﾞｲﾄだけを使います",
                         cuts_a_character(value, longest) ? " (全角文字が途中で切れます)。" : "。"});
    c.report(Level::warning, section, key, message);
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
// no token. True when it reported one, so that its consequences are not
// reported again.
bool check_token(Checker& c, const char* section, const char* key, const char* value,
                 bool relative_to_macro_folder) {
    for (const char* token : kFolderTokens)
        if (begins_with(value, token)) {
            char after = value[text_length(token)];
            if (after == '\0' || after == '\\') return false;
            char message[kPathBuffer + 300];
            join_texts(message, {token, " の後に \\ がありません。ﾌｫﾙﾀﾞ記号は文字だけで置き換わるので、「", token,
                                 "」の後の文字がﾌｫﾙﾀﾞ名にそのまま続きます。", token, "\\", value + text_length(token),
                                 " と書いてください。"});
            c.report(Level::warning, section, key, message);
            return true;
        }
    if (value[0] == '\\' && value[1] != '\\') {
        for (const char* token : kFolderTokens)
            if (begins_with_ignoring_case(value, token)) {
                c.report(Level::warning, section, key,
                         relative_to_macro_folder
                             ? "ﾌｫﾙﾀﾞ記号は小文字だけです (\\macrodir など)。大文字が混じるとﾌｫﾙﾀﾞ記号にならず、ﾏｸﾛﾌｫﾙﾀﾞの下の別の場所になります。"
                             : "ﾌｫﾙﾀﾞ記号は小文字だけです (\\macrodir など)。大文字が混じるとﾌｫﾙﾀﾞ記号にならず、書いたままのﾊﾟｽになります。");
                return true;
            }
        c.report(Level::warning, section, key,
                 relative_to_macro_folder
                     ? "\\ で始まりますが、ﾌｫﾙﾀﾞ記号ではありません。ﾏｸﾛﾌｫﾙﾀﾞの下に置かれます。"
                     : "\\ で始まりますが、ﾌｫﾙﾀﾞ記号ではありません。書いたままのﾊﾟｽになります。");
        return true;
    }
    if (relative_to_macro_folder && is_absolute_path(value)) {
        char placed[kPathBuffer];
        copy_text(placed, value);
        expand_with_folders(placed, kAssumed, true);
        char message[kPathBuffer + 300];
        join_texts(message, {"ﾌｫﾙﾀﾞ記号で始まらないﾊﾟｽはﾏｸﾛﾌｫﾙﾀﾞの下とみなされるので、", placed, kAssumedNote,
                             " になり、使えません。ﾏｸﾛﾌｫﾙﾀﾞの外のﾌｫﾙﾀﾞは \\zentropedir\\ などのﾌｫﾙﾀﾞ記号で始めてください。"});
        c.report(Level::warning, section, key, message);
        return true;
    }
    return false;
}

void report_too_long(Checker& c, const char* section, const char* key) {
    char message[256];
    join_texts(message, {"ﾌｫﾙﾀﾞ記号を展開したﾊﾟｽが 519 ﾊﾞｲﾄを超えるので、SETUP.EXE はこのﾊﾟｽを使えません", kAssumedNote, "。"});
    c.report(Level::error, section, key, message);
}

// What a path over the system's limit costs the user.
constexpr char kCopyFails[] = "ｺﾋﾟｰに失敗し、ｲﾝｽﾄｰﾙはそこで中断します。";
constexpr char kFolderNotMade[] = "このﾌｫﾙﾀﾞは作られません。";
constexpr char kInfoCopyFails[] = "SETUP.EXE と SETUP.ZMS のｺﾋﾟｰに失敗し、ｱﾝｲﾝｽﾄｰﾙできなくなります。";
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
                         most, " 文字を超えます", assumed ? kAssumedNote : "",
                         "。長いﾊﾟｽを有効にしていない (ほとんどの) ﾏｼﾝでは、", consequence});
    c.report(Level::error, section, key, message);
    return false;
}

void strip_closing_backslash(char* folder) {
    if (ends_with_backslash(folder)) folder[text_length(folder) - 1] = '\0';
}

const char* const kRootFolders[] = {kAssumedMacroFolder, kAssumedEditorFolder, kAssumedWindowsFolder,
                                    kAssumedSystemFolder};

bool is_root_folder(const char* folder) {
    for (const char* root : kRootFolders)
        if (same_path_text(folder, root)) return true;
    return false;
}

// A folder that is there when the copies are made: one of the folders a
// machine has, or one that [Make Directory] makes.
bool folder_exists_at_install(const Checker& c, const char* folder) {
    if (is_root_folder(folder)) return true;
    for (int i = 0; i < c.made_count; ++i)
        if (same_path_text(folder, c.made[i])) return true;
    return false;
}

// ---- The file's own form: encoding, names, repeats ----

constexpr int kMaxLines = 8192;
ProfileLine lines[kMaxLines];
int line_count;

// The first of lines[from, i) of the same kind and name as line i, or null.
const ProfileLine* earlier_line(int from, int i) {
    const ProfileLine& l = lines[i];
    for (int j = from; j < i; ++j)
        if (lines[j].kind == l.kind &&
            profile_names_match(lines[j].name, lines[j].name_length, l.name, l.name_length))
            return &lines[j];
    return nullptr;
}

// Edit distance of two names (ASCII case ignored, a swap of two neighbours
// counts once), up to 8; names of up to 40 bytes.
int name_distance(const char* a, std::size_t na, const char* b, std::size_t nb) {
    constexpr std::size_t kLongest = 40;
    if (na > kLongest || nb > kLongest) return 99;
    int d[kLongest + 1][kLongest + 1];
    for (std::size_t i = 0; i <= na; ++i) d[i][0] = int(i);
    for (std::size_t j = 0; j <= nb; ++j) d[0][j] = int(j);
    for (std::size_t i = 1; i <= na; ++i)
        for (std::size_t j = 1; j <= nb; ++j) {
            int cost = ascii_lower(a[i - 1]) == ascii_lower(b[j - 1]) ? 0 : 1;
            int best = d[i - 1][j] + 1;
            if (d[i][j - 1] + 1 < best) best = d[i][j - 1] + 1;
            if (d[i - 1][j - 1] + cost < best) best = d[i - 1][j - 1] + cost;
            if (i > 1 && j > 1 && ascii_lower(a[i - 1]) == ascii_lower(b[j - 2]) &&
                ascii_lower(a[i - 2]) == ascii_lower(b[j - 1]) && d[i - 2][j - 2] + 1 < best)
                best = d[i - 2][j - 2] + 1;
            d[i][j] = best;
        }
    return d[na][nb];
}

bool close_names(const char* a, std::size_t na, const char* b) {
    std::size_t nb = text_length(b);
    int most = nb >= 4 ? 2 : 1;
    return name_distance(a, na, b, nb) <= most;
}

bool same_name(const char* a, std::size_t na, const char* b) {
    return profile_names_match(a, na, b, text_length(b));
}

void copy_name(char* out, std::size_t size, const char* name, std::size_t n) {
    if (!copy_prefix({out, size}, name, n)) copy_text({out, size}, "");
}

struct KnownKeys {
    const char* section;
    const char* fixed[6];        // keys without a number
    const char* numbered[4];     // base words of numbered keys
    bool bare_numbers;           // [Make Directory]
};
const KnownKeys kKnownKeys[kKnownSections] = {
    {kSectionSetup, {kKeySetupVersion, kKeySetupName, kKeyInternalName, kKeyMacroVersion, kKeyUninstallInfoPath, kKeyInstalledUsers}, {}, false},
    {kSectionInstallMacros, {}, {kKeyFileName, kKeyPath, kKeyMacroTitle, kKeyUninstallOption}, false},
    {kSectionInstallFiles, {}, {kKeyFileName, kKeyPath, kKeyUninstallOption}, false},
    {kSectionUninstallFiles, {}, {kKeyFileName, kKeyPath, kKeyUninstallOption}, false},
    {kSectionMakeDirectory, {}, {}, true},
    {kSectionGroup, {kKeyInstallToMainGroup, kKeyGroupName}, {}, false},
    {kSectionShellExecute, {kKeyLaunchFile, kKeyLaunchParameters, kKeyLaunchFolder, kKeyMessage}, {}, false},
};

// A number as a key ends in: digits without a leading zero, 1 or more.
bool is_entry_number(const char* p, std::size_t n) {
    if (n == 0 || n > 9 || *p == '0') return false;
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

// Whether the installer reads a key of this name in the section; otherwise
// the name it was most likely meant to be, when one is close ("" if none).
bool known_key(const KnownKeys& known, const char* name, std::size_t n, char (&meant)[kEntryKeyBuffer]) {
    meant[0] = '\0';
    for (const char* key : known.fixed) {
        if (!key) break;
        if (same_name(name, n, key)) return true;
    }
    std::size_t digits = n;
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    const char* number = name + digits;
    std::size_t number_length = n - digits;
    if (known.bare_numbers && digits == 0 && is_entry_number(number, number_length)) return true;
    for (const char* base : known.numbered) {
        if (!base) break;
        if (same_name(name, digits, base) && is_entry_number(number, number_length)) return true;
    }
    // The likely name: a fixed key, or a base word with the same number.
    int best = 99;
    for (const char* key : known.fixed) {
        if (!key) break;
        int d = name_distance(name, n, key, text_length(key));
        if (close_names(name, n, key) && d < best) {
            best = d;
            copy_text(meant, key);
        }
    }
    while (number_length > 1 && *number == '0') ++number, --number_length;
    char wanted_number[kDecimalBuffer] = "1";
    if (number_length > 0 && number_length < kDecimalBuffer && *number != '0')
        copy_prefix(wanted_number, number, number_length);
    for (const char* base : known.numbered) {
        if (!base) break;
        int d = name_distance(name, digits, base, text_length(base));
        if (close_names(name, digits, base) && d < best) {
            best = d;
            join_texts(meant, {base, wanted_number});
        }
    }
    return false;
}

int known_section_index(const char* name, std::size_t n) {
    for (int i = 0; i < kKnownSections; ++i)
        if (same_name(name, n, kKnownSectionNames[i])) return i;
    return -1;
}

// What SETUP.EXE says when the slip leaves out what it needs; null when it goes on.
const char* refusal_for(const char* section, const char* key) {
    static constexpr char banner[] = "「*.ZMS ﾌｧｲﾙが見つからない、またはﾊﾞｰｼﾞｮﾝが違うので、ｾｯﾄｱｯﾌﾟを行いません。」";
    if (section == kSectionSetup && (!key || equal_ignoring_ascii_case(key, kKeySetupVersion) ||
                                     equal_ignoring_ascii_case(key, kKeyInternalName)))
        return banner;
    if (section == kSectionSetup && equal_ignoring_ascii_case(key, kKeyMacroVersion))
        return "「*.ZMSﾌｧｲﾙのMacroVersionの値が不正です。」";
    if (section == kSectionInstallMacros && (!key || equal_ignoring_ascii_case(key, "FileName1")))
        return "「ﾏｸﾛﾌｧｲﾙの情報が見つかりません。」";
    return nullptr;
}

void report_slip(Checker& c, unsigned line, const char* section_in_file, const char* key_in_file,
                 const char* meant_section, const char* meant, bool meant_missing) {
    char message[600];
    const char* refusal = meant_missing ? refusal_for(meant_section, key_in_file[0] ? meant : nullptr) : nullptr;
    const char* what = key_in_file[0] ? "この行" : "このｾｸｼｮﾝ";
    if (meant[0])
        join_texts(message, {key_in_file[0] ? "" : "[", meant, key_in_file[0] ? "" : "]", " ではありませんか？ 名前が違うので、SETUP.EXE は",
                             what, "を読みません。", refusal ? "SETUP.EXE は" : "", refusal ? refusal : "",
                             refusal ? "と表示して中止します。" : ""});
    else
        join_texts(message, {"SETUP.EXE の知らない名前なので、", what, "は読まれません。"});
    c.report_at(refusal ? Level::error : Level::warning, line, section_in_file, key_in_file, message);
}

void check_encoding(Checker& c) {
    const std::span<const char> text = c.file_lines.text();
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const std::size_t n = text.size();
    // A multi-byte sequence of UTF-8 in a file that is valid UTF-8 throughout:
    // Shift_JIS text almost never is.
    unsigned first_line = 0, line = 1;
    bool valid = true;
    for (std::size_t i = 0; i < n && valid;) {
        unsigned char b = byte(i);
        if (b == '\n') ++line;
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t more = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
        if (more == 0) valid = false;
        for (std::size_t k = 1; valid && k <= more; ++k)
            if (i + k >= n || (byte(i + k) & 0xC0) != 0x80) valid = false;
        if (valid && !first_line) first_line = line;
        i += more + 1;
    }
    if (valid && first_line)
        c.report_at(Level::error, first_line, "", "UTF-8",
                    "UTF-8 で保存されています。SETUP.EXE はｼﾌﾄJIS (ｺｰﾄﾞﾍﾟｰｼﾞ 932) として読むので、"
                    "画面やﾒﾆｭｰの日本語が文字化けします。ｼﾌﾄJIS で (BOM なしで) 保存し直してください。");
}

// The lines the installer never reads, and the names that are not its own;
// the misspelt sections and keys are taken for what they were meant to be.
void check_form(Checker& c) {
    line_count = 0;
    LineCursor cursor = c.file_lines.cursor();
    while (line_count < kMaxLines && cursor.next(lines[line_count])) ++line_count;
    for (int i = 0; i < kKnownSections; ++i) copy_text(c.section_in_file[i], kKnownSectionNames[i]);
    bool present[kKnownSections] = {};
    for (int i = 0; i < line_count; ++i)
        if (lines[i].kind == LineKind::section) {
            int k = known_section_index(lines[i].name, lines[i].name_length);
            if (k >= 0) present[k] = true;
        }

    int current = -1;        // the known section the lines belong to, or -1
    int section_begin = 0;   // its first key line
    bool before_any = true;
    for (int i = 0; i < line_count; ++i) {
        const ProfileLine& l = lines[i];
        char name[128];
        copy_name(name, sizeof name, l.name, l.name_length);
        if (l.kind == LineKind::section) {
            before_any = false;
            current = -1;
            section_begin = i + 1;
            if (const ProfileLine* earlier = earlier_line(0, i)) {
                char at[kDecimalBuffer];
                format_decimal(at, earlier->number);
                char message[300];
                join_texts(message, {"同じｾｸｼｮﾝが ", at, " 行目にもあります。SETUP.EXE は最初のｾｸｼｮﾝだけを読むので、"
                                     "ここから次のｾｸｼｮﾝまでの行は読まれません。1 つにまとめてください。"});
                c.report_at(Level::warning, l.number, name, "", message);
                continue;
            }
            int k = known_section_index(l.name, l.name_length);
            if (k >= 0) {
                current = k;
                continue;
            }
            // The likely section: the closest known name.
            int best = 99, meant = -1;
            for (int m = 0; m < kKnownSections; ++m) {
                int d = name_distance(l.name, l.name_length, kKnownSectionNames[m], text_length(kKnownSectionNames[m]));
                if (close_names(l.name, l.name_length, kKnownSectionNames[m]) && d < best) best = d, meant = m;
            }
            bool taken = meant >= 0 && !present[meant] && !c.section_slipped[meant];
            report_slip(c, l.number, name, "", meant >= 0 ? kKnownSectionNames[meant] : "",
                        meant >= 0 ? kKnownSectionNames[meant] : "", taken);
            if (taken) {
                copy_text(c.section_in_file[meant], name);
                c.section_slipped[meant] = true;
                current = meant;
            }
            continue;
        }
        if (l.kind == LineKind::blank || l.kind == LineKind::comment) continue;
        if (before_any) {
            c.report_at(Level::warning, l.number, "", name, "ｾｸｼｮﾝより前にあるので、この行は読まれません。");
            continue;
        }
        if (current < 0) continue;  // a section the installer does not read: reported once
        const char* section_name = c.section_in_file[current];
        if (l.kind == LineKind::no_equals) {
            c.report_at(Level::warning, l.number, section_name, name,
                        "= がない行です。SETUP.EXE はこの行を値として読みません。");
            continue;
        }
        if (const ProfileLine* earlier = earlier_line(section_begin, i)) {
            char at[kDecimalBuffer];
            format_decimal(at, earlier->number);
            char message[300];
            join_texts(message, {"同じｷｰが ", at, " 行目にもあります。SETUP.EXE は ", at, " 行目の値だけを使い、この行は読みません。"});
            c.report_at(Level::warning, l.number, section_name, name, message);
            continue;
        }
        char meant[kEntryKeyBuffer];
        if (!known_key(kKnownKeys[current], l.name, l.name_length, meant)) {
            // Taken for the meant key only when the section lacks that key.
            bool missing = meant[0] != '\0';
            for (int j = section_begin; j < line_count && missing && lines[j].kind != LineKind::section; ++j)
                if (lines[j].kind == LineKind::key && same_name(lines[j].name, lines[j].name_length, meant))
                    missing = false;
            if (missing && c.slipped(kKnownSectionNames[current], meant)) missing = false;
            report_slip(c, l.number, section_name, name, kKnownSectionNames[current], meant, missing);
            if (missing && c.alias_count < int(sizeof c.aliases / sizeof c.aliases[0])) {
                KeyAlias& a = c.aliases[c.alias_count++];
                a.section = kKnownSectionNames[current];
                copy_text(a.key, meant);
                copy_name(a.in_file, sizeof a.in_file, l.name, l.name_length);
            }
            continue;
        }
        // Only a line that begins with ';' is a comment.
        for (std::size_t k = 1; k < l.value_length; ++k)
            if (l.value[k] == ';' && (l.value[k - 1] == ' ' || l.value[k - 1] == '\t')) {
                c.report_at(Level::warning, l.number, section_name, name,
                            "; から後も値の一部になります。; で注釈になるのは行の先頭だけです。注釈は別の行に書いてください。");
                break;
            }
    }
}

// ---- What the installer does with the values ----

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

void check_header(Checker& c) {
    char companion[kPathBuffer];
    c.package.companion_program_path(companion);
    if (!platform::is_file(companion)) {
        char message[kPathBuffer + 160];
        join_texts(message, {"ﾊﾟｯｹｰｼﾞのﾌｫﾙﾀﾞに ", after_last_backslash(companion),
                             " がありません。ｱﾝｲﾝｽﾄｰﾙに使うﾌﾟﾛｸﾞﾗﾑがｱﾝｲﾝｽﾄｰﾙ情報ﾌｫﾙﾀﾞに残りません。"});
        c.report(Level::error, "", after_last_backslash(companion), message);
    }
    if (c.slipped_section(kSectionSetup)) return;  // SETUP.EXE refuses the file: said once
    if (!c.slipped(kSectionSetup, kKeySetupVersion) && c.package.setup_version() != unsigned(kRequiredSetupVersion))
        c.report(Level::error, kSectionSetup, kKeySetupVersion,
                 "SetupVersion=30 ではありません。SETUP.EXE は「*.ZMS ﾌｧｲﾙが見つからない、またはﾊﾞｰｼﾞｮﾝが違うので、"
                 "ｾｯﾄｱｯﾌﾟを行いません。」と表示して中止します。");
    std::uint32_t version = c.package.macro_version();
    if (c.slipped(kSectionSetup, kKeyMacroVersion)) {
    } else if (version == 0)
        c.report(Level::error, kSectionSetup, kKeyMacroVersion,
                 "MacroVersion がないか 0 です。SETUP.EXE は「*.ZMSﾌｧｲﾙのMacroVersionの値が不正です。」と表示して中止します。");
    else if (version == 0xFFFFFFFFu)
        c.report(Level::warning, kSectionSetup, kKeyMacroVersion,
                 "4294967295 (-1 と同じ) より大きな番号はありません。この版を入れたﾏｼﾝでは、後の版がどれも古いとして断られ、"
                 "ｱｯﾌﾟﾃﾞｰﾄできなくなります。");
    char name[kInternalNameBuffer];
    c.read(kSectionSetup, kKeyInternalName, name);
    if (c.slipped(kSectionSetup, kKeyInternalName)) {
    } else if (name[0] == '\0')
        c.report(Level::error, kSectionSetup, kKeyInternalName,
                 "InternalName が空です。SETUP.EXE は「*.ZMS ﾌｧｲﾙが見つからない、またはﾊﾞｰｼﾞｮﾝが違うので、"
                 "ｾｯﾄｱｯﾌﾟを行いません。」と表示して中止します。");
    else if (generic_name(name))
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
// A walk that a misspelt key ends has been reported at that key.
void check_unread_entries(Checker& c, const char* section, unsigned last_read, bool removal) {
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
    if (folder_exists_at_install(c, folder)) return;
    char message[kPathBuffer + 300];
    join_texts(message, {"ｺﾋﾟｰ先のﾌｫﾙﾀﾞ ", folder, kAssumedNote,
                         " を作るものがありません。[Make Directory] で (親ﾌｫﾙﾀﾞから順に) 作らないと、", kCopyFails});
    c.report(Level::error, section, key, message);
}

// Entries of a section as the installer counts them, from the section as it
// is named in the file.
int count_section_entries(const Checker& c, const char* section) {
    return c.package.count_entries(c.sec(section));
}

void check_install_section(Checker& c, const char* section, bool macros) {
    int count = count_section_entries(c, section);
    if (macros && count == 0 && !c.slipped(section, "FileName1"))
        c.report(Level::error, section, "FileName1",
                 "FileName1 がありません。SETUP.EXE は「ﾏｸﾛﾌｧｲﾙの情報が見つかりません。」と表示して中止します。");
    const SectionReader entries = c.package.section(c.sec(section));
    for (int n = 1; n <= count; ++n) {
        const EntryKeys keys = entry_keys(std::uint32_t(n));
        const char* file_key = keys.file;
        const char* path_key = c.key_in_file(section, keys.path);
        check_length(c, section, keys.file, kFileNameBuffer - 1);
        check_length(c, section, keys.path, kPathBuffer - 1);

        char source[kPathBuffer];
        EntryStatus status = resolve_source_path(entries, file_key, c.folder, source);
        if (status == EntryStatus::too_long) {
            report_too_long(c, section, file_key);
        } else if (status == EntryStatus::resolved &&
                   within_system_limit(c, section, file_key, source, kSystemPathLimit, kCopyFails, false)) {
            if (!platform::is_file(source)) {
                char message[kPathBuffer + 160];
                join_texts(message, {"ﾊﾟｯｹｰｼﾞのﾌｫﾙﾀﾞに ", source, " がありません。", kCopyFails});
                c.report(Level::error, section, file_key, message);
            }
        }

        char path_value[kPathBuffer];
        c.read(section, keys.path, path_value);
        // Without a Path the target comes from the FileName alone.
        const char* target_key = path_value[0] ? keys.path : file_key;
        bool slip = check_token(c, section, keys.path, path_value, true);
        char target[kPathBuffer];
        status = resolve_target_path(entries, file_key, path_key, target);
        if (status == EntryStatus::too_long || (status == EntryStatus::resolved && !expand_with_folders(target, kAssumed, true)))
            report_too_long(c, section, target_key);
        else if (status == EntryStatus::resolved) {
            if (c.installed_count < int(sizeof c.installed / sizeof c.installed[0]))
                copy_text(c.installed[c.installed_count++], target);
            if (!slip && within_system_limit(c, section, target_key, target, kSystemPathLimit, kCopyFails))
                check_target_folder(c, section, target_key, target);
        }

        if (path_value[0] != '\0' && !ends_with_backslash(path_value) && !slip)
            c.report(Level::note, section, keys.path,
                     "\\ で終わっていないので、ﾌｫﾙﾀﾞではなくｺﾋﾟｰ先のﾌｧｲﾙ名になります (名前を変えてｺﾋﾟｰします)。");

        if (macros) {
            char title[kTitleBuffer];
            c.read(section, keys.title, title);
            if (title[0] == '\0' && !c.slipped(section, keys.title))
                c.report(Level::warning, section, keys.title, "MacroTitle がないので、ﾒﾆｭｰの項目名が空になります。");
            check_length(c, section, keys.title, kTitleBuffer - 1);
        }
    }
    check_unread_entries(c, section, unsigned(count), false);
}

void check_uninstall_files(Checker& c) {
    unsigned stop =
        unsigned(walk_removal_entries(c.package.section(c.sec(kSectionUninstallFiles)), false,
                                      [](const SectionReader&, const char*, const char*) {}));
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
void check_made_folder(Checker& c, const char* key, char (&value)[kPathBuffer]) {
    check_length(c, kSectionMakeDirectory, key, kPathBuffer - 1);
    if (check_token(c, kSectionMakeDirectory, key, value, true)) return;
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
                 "親ﾌｫﾙﾀﾞがこれより前の番号で作られないので、このﾌｫﾙﾀﾞは作られません (1 つの番号で作るのは 1 階層だけです)。");
        return;
    }
    if (c.made_count < 64) copy_text(c.made[c.made_count++], folder);
}

void check_folders(Checker& c) {
    // The installer's own walk, so that the same keys are made.
    unsigned gap = walk_made_folders(c.package.section(c.sec(kSectionMakeDirectory)),
                                     [&](const char* key, char (&value)[kPathBuffer]) {
                                         check_made_folder(c, key, value);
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
    if (check_token(c, kSectionSetup, kKeyUninstallInfoPath, info, true)) return;
    if (!ends_with_backslash(info))
        c.report(Level::warning, kSectionSetup, kKeyUninstallInfoPath,
                 "\\ で終わっていないので、最後のﾌｫﾙﾀﾞ名に SETUP.ZMS などのﾌｧｲﾙ名がそのままつながります。");
    if (!expand_with_folders(info, kAssumed, true)) {
        report_too_long(c, kSectionSetup, kKeyUninstallInfoPath);
        return;
    }
    // The copy's name is glued to the value, so its folder is what precedes
    // the copy's last backslash. The program copy's name is as long.
    char copy[kPathBuffer];
    if (!join_texts(copy, {info, after_last_backslash(c.package.path())})) {
        report_too_long(c, kSectionSetup, kKeyUninstallInfoPath);
        return;
    }
    if (!within_system_limit(c, kSectionSetup, kKeyUninstallInfoPath, copy, kSystemPathLimit, kInfoCopyFails))
        return;
    if (c.installed_count < int(sizeof c.installed / sizeof c.installed[0]))
        copy_text(c.installed[c.installed_count++], copy);
    char folder[kPathBuffer];
    copy_folder_part(folder, copy);
    if (is_root_folder(folder)) {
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
    } else if (!folder_exists_at_install(c, folder)) {
        char message[kPathBuffer + 300];
        join_texts(message, {"ｱﾝｲﾝｽﾄｰﾙ情報ﾌｫﾙﾀﾞ ", folder, kAssumedNote,
                             " を作るものがありません。[Make Directory] で (親ﾌｫﾙﾀﾞから順に) 作らないと、"
                             "SETUP.EXE は「SETUP.ZMS のｺﾋﾟｰに失敗しました。」と表示し、ｱﾝｲﾝｽﾄｰﾙできなくなります。"});
        c.report(Level::error, kSectionSetup, kKeyUninstallInfoPath, message);
    }
}

void check_group(Checker& c) {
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
    struct Value {
        const char* key;
        bool is_path;  // Parameters is a text for the program, not a path
    };
    const Value values[] = {{kKeyLaunchFile, true}, {kKeyLaunchParameters, false}, {kKeyLaunchFolder, true}};
    for (const Value& v : values) {
        char text[kPathBuffer];
        c.read(kSectionShellExecute, v.key, text);
        check_length(c, kSectionShellExecute, v.key, kPathBuffer - 1);
        check_token(c, kSectionShellExecute, v.key, text, false);
        if (!expand_with_folders(text, kAssumed, false))
            report_too_long(c, kSectionShellExecute, v.key);
        else if (v.is_path &&
                 within_system_limit(c, kSectionShellExecute, v.key, text, kSystemPathLimit, kNotOpened) &&
                 v.key == kKeyLaunchFile &&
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
    Checker& c = checker;
    c = Checker{};
    c.package = Package(package_path);
    c.package.read_folder(c.folder);

    if (const char* problem = unusable_file(package_path))
        c.report(Level::error, "", "", problem);
    else if (!c.file_lines.read(c.package, file_text))
        c.report(Level::error, "", "",
                 "ﾌｧｲﾙを読めません。ほかのﾌﾟﾛｸﾞﾗﾑが開いたままか、読む権限がありません。");
    else if (c.file_lines.text().size() >= 3 && file_text[0] == '\xEF' && file_text[1] == '\xBB' &&
             file_text[2] == '\xBF')
        // Windows then finds no first section, whatever it is: nothing else can be judged.
        c.report_at(Level::error, 1, "", "BOM",
                    "ﾌｧｲﾙの先頭に BOM (ﾊﾞｲﾄ順ﾏｰｸ) があります。Windows では最初のｾｸｼｮﾝが読めなくなります。"
                    "ｼﾌﾄJIS (ｺｰﾄﾞﾍﾟｰｼﾞ 932) で、BOM なしで保存し直してください。");
    if (c.counts.errors == 0) {
        check_encoding(c);
        check_form(c);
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
