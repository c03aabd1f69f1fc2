// The checks of the file's own form: its encoding, its section and key
// names (a misspelt one is taken for the name it was meant to be), repeats,
// lines the installer never reads.
#include "checker/check_run.h"

namespace zmscheck {

namespace {

// The first of lines[from, i) of the same kind and name as line i, or null.
const ProfileLine* earlier_line(const Checker& c, int from, int i) {
    const ProfileLine& l = c.lines[i];
    for (int j = from; j < i; ++j)
        if (c.lines[j].kind == l.kind &&
            profile_names_match(c.lines[j].name, c.lines[j].name_length, l.name, l.name_length))
            return &c.lines[j];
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

// What a name holds that a reader cannot see or tell apart from ASCII.
enum WideKinds : unsigned { kWideBlank = 1, kWideDigit = 2, kWideLetter = 4 };

// The name with its full-width blanks dropped and its full-width digits and
// letters made ASCII; the kinds it held.
unsigned half_width(const char* name, std::size_t n, char (&out)[128]) {
    unsigned kinds = 0;
    std::size_t k = 0;
    for (std::size_t i = 0; i < n && k + 2 < sizeof out;) {
        auto b = static_cast<unsigned char>(name[i]);
        auto t = i + 1 < n ? static_cast<unsigned char>(name[i + 1]) : 0;
        if (b == 0x81 && t == 0x40) {
            kinds |= kWideBlank;
        } else if (b == 0x82 && t >= 0x4F && t <= 0x58) {
            kinds |= kWideDigit;
            out[k++] = char('0' + (t - 0x4F));
        } else if (b == 0x82 && t >= 0x60 && t <= 0x79) {
            kinds |= kWideLetter;
            out[k++] = char('A' + (t - 0x60));
        } else if (b == 0x82 && t >= 0x81 && t <= 0x9A) {
            kinds |= kWideLetter;
            out[k++] = char('a' + (t - 0x81));
        } else if (is_lead_byte(b) && i + 1 < n) {
            out[k++] = name[i];
            out[k++] = name[i + 1];
        } else {
            out[k++] = name[i];
            ++i;
            continue;
        }
        i += 2;
    }
    out[k] = '\0';
    return kinds;
}

// The sentence that names what a name held, for the kinds half_width found.
const char* wide_kinds_named(unsigned kinds) {
    if (kinds & kWideBlank) return "名前に全角の空白があります (見えないので気づきにくい文字です)。";
    if (kinds & kWideDigit) return "名前に全角の数字があります。";
    if (kinds & kWideLetter) return "名前に全角の英字があります。";
    return "";
}

bool known_key_as_written(const KnownKeys& known, const char* name, std::size_t n, char (&meant)[kEntryKeyBuffer]);

// Whether the installer reads a key of this name in the section; otherwise
// the name it was most likely meant to be, when one is close ("" if none),
// read as if its full-width characters were ASCII (`kinds` says which).
bool known_key(const KnownKeys& known, const char* name, std::size_t n, char (&meant)[kEntryKeyBuffer],
               unsigned* kinds = nullptr) {
    if (known_key_as_written(known, name, n, meant)) return true;
    char plain[128];
    unsigned found = half_width(name, n, plain);
    if (kinds) *kinds = found;
    if (found == 0) return false;
    std::size_t plain_length = text_length(plain);
    if (known_key_as_written(known, plain, plain_length, meant)) copy_prefix(meant, plain, plain_length);
    return false;
}

bool known_key_as_written(const KnownKeys& known, const char* name, std::size_t n, char (&meant)[kEntryKeyBuffer]) {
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

// What SETUP.EXE says when the slip leaves out what it needs; null when it goes on.
const char* refusal_for(const char* section, const char* key) {
    static constexpr char banner[] = "「*.ZMS ﾌｧｲﾙが見つからない、またはﾊﾞｰｼﾞｮﾝが違うので、ｾｯﾄｱｯﾌﾟを行いません。」";
    bool setup = same_name(section, kSectionSetup);
    if (setup && (!key || equal_ignoring_ascii_case(key, kKeySetupVersion) ||
                                     equal_ignoring_ascii_case(key, kKeyInternalName)))
        return banner;
    if (setup && equal_ignoring_ascii_case(key, kKeyMacroVersion))
        return "「*.ZMSﾌｧｲﾙのMacroVersionの値が不正です。」";
    if (same_name(section, kSectionInstallMacros) && (!key || equal_ignoring_ascii_case(key, "FileName1")))
        return "「ﾏｸﾛﾌｧｲﾙの情報が見つかりません。」";
    return nullptr;
}

void report_slip(Checker& c, unsigned line, const char* section_in_file, const char* key_in_file,
                 const char* meant_section, const char* meant, bool meant_missing, const char* why = "") {
    char message[600];
    const char* refusal = meant_missing ? refusal_for(meant_section, key_in_file[0] ? meant : nullptr) : nullptr;
    const char* what = key_in_file[0] ? "この行" : "このｾｸｼｮﾝ";
    if (meant[0])
        join_texts(message, {key_in_file[0] ? "" : "[", meant, key_in_file[0] ? "" : "]", " ではありませんか？ ", why, "名前が違うので、SETUP.EXE は",
                             what, "を読みません。", refusal ? "SETUP.EXE は" : "", refusal ? refusal : "",
                             refusal ? "と表示して中止します。" : ""});
    else
        join_texts(message, {why, "SETUP.EXE の知らない名前なので、", what, "は読まれません。"});
    c.report_at(refusal ? Level::error : Level::warning, line, section_in_file, key_in_file, message);
}

}  // namespace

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

namespace {

// Where the scan of the file's form is: the known section the lines belong to.
struct FormScan {
    bool present[kKnownSections];  // the known sections the file has under their own names
    bool before_any = true;        // no section yet
    int current = -1;              // the known section the lines belong to, or -1
    int section_begin = 0;         // its first key line
};

// A duplicate section is not read; a misspelt one is taken for the section
// it was meant to be when the file lacks that one.
void check_section_line(Checker& c, FormScan& scan, int i) {
    const ProfileLine& l = c.lines[i];
    char name[128];
    copy_name(name, sizeof name, l.name, l.name_length);
    scan.before_any = false;
    scan.current = -1;
    scan.section_begin = i + 1;
    if (const ProfileLine* earlier = earlier_line(c, 0, i)) {
        char at[kDecimalBuffer];
        format_decimal(at, earlier->number);
        char message[300];
        join_texts(message, {"同じｾｸｼｮﾝが ", at, " 行目にもあります。SETUP.EXE は最初のｾｸｼｮﾝだけを読むので、"
                             "ここから次のｾｸｼｮﾝまでの行は読まれません。1 つにまとめてください。"});
        c.report_at(Level::warning, l.number, name, "", message);
        return;
    }
    int k = known_section_index(l.name, l.name_length);
    if (k >= 0) {
        scan.current = k;
        return;
    }
    // The likely section: the closest known name.
    int best = 99, meant = -1;
    for (int m = 0; m < kKnownSections; ++m) {
        int d = name_distance(l.name, l.name_length, kKnownSectionNames[m], text_length(kKnownSectionNames[m]));
        if (close_names(l.name, l.name_length, kKnownSectionNames[m]) && d < best) best = d, meant = m;
    }
    bool taken = meant >= 0 && !scan.present[meant] && !c.section_slipped[meant];
    report_slip(c, l.number, name, "", meant >= 0 ? kKnownSectionNames[meant] : "",
                meant >= 0 ? kKnownSectionNames[meant] : "", taken);
    if (taken) {
        copy_text(c.section_in_file[meant], name);
        c.section_slipped[meant] = true;
        scan.current = meant;
    }
}

// The section a key line or a line without '=' is read in, as the file
// names it; null when the installer does not read the line there. A line
// before every section is reported here; a section the installer does not
// read has been reported at its own line.
const char* section_of_line(Checker& c, const FormScan& scan, const ProfileLine& l, const char* name) {
    if (scan.before_any) {
        c.report_at(Level::warning, l.number, "", name, "ｾｸｼｮﾝより前にあるので、この行は読まれません。");
        return nullptr;
    }
    return scan.current < 0 ? nullptr : c.section_in_file[scan.current];
}

// "［Group］": full-width brackets open no section, so the lines after it
// belong to the section before, and are not read there.
bool check_wide_brackets(Checker& c, FormScan& scan, const ProfileLine& l, const char* name) {
    if (l.name_length < 4 || text_length(name) < 4 || static_cast<unsigned char>(name[0]) != 0x81 ||
        static_cast<unsigned char>(name[1]) != 0x6D)
        return false;
    const char* close = nullptr;
    for (const char* p = name + 2; *p;) {
        if (static_cast<unsigned char>(p[0]) == 0x81 && static_cast<unsigned char>(p[1]) == 0x6E) close = p;
        p += is_lead_byte(static_cast<unsigned char>(*p)) && p[1] ? 2 : 1;
    }
    if (!close) return false;
    char inner[128], plain[128];
    copy_name(inner, sizeof inner, name + 2, std::size_t(close - name - 2));
    half_width(inner, text_length(inner), plain);
    int k = known_section_index(plain);
    const char* refusal = k >= 0 ? refusal_for(kKnownSectionNames[k], nullptr) : nullptr;
    char message[600];
    join_texts(message, {"全角の ［ ］ で囲んであるので、SETUP.EXE はｾｸｼｮﾝの始まりとして読まず、次のｾｸｼｮﾝまでの行も読みません。",
                         "半角で [", k >= 0 ? kKnownSectionNames[k] : plain, "] と書いてください。",
                         refusal ? "SETUP.EXE は" : "", refusal ? refusal : "", refusal ? "と表示して中止します。" : ""});
    const char* section_name = scan.before_any ? "" : scan.current < 0 ? "" : c.section_in_file[scan.current];
    c.report_at(refusal ? Level::error : Level::warning, l.number, section_name, name, message);
    if (k >= 0) c.section_hidden[k] = true;
    scan.before_any = false;
    scan.current = -1;
    return true;
}

// A line without '=' is a key without a value to the profile functions: it
// changes nothing unless its first word is a name the installer reads.
void check_line_without_equals(Checker& c, FormScan& scan, const ProfileLine& l) {
    char name[128];
    copy_name(name, sizeof name, l.name, l.name_length);
    if (check_wide_brackets(c, scan, l, name)) return;
    if (scan.current >= 0) {
        std::size_t word = 0;
        while (word < l.name_length && l.name[word] != ' ' && l.name[word] != '\t') ++word;
        char meant[kEntryKeyBuffer];
        if (!known_key(kKnownKeys[scan.current], l.name, word, meant) && meant[0] == '\0') return;
    }
    if (const char* section_name = section_of_line(c, scan, l, name))
        c.report_at(Level::warning, l.number, section_name, name,
                    "= がない行です。SETUP.EXE はこの行を値として読みません。");
}

// A misspelt key is taken for the key it was meant to be when its section
// lacks that key.
void take_key_for_meant(Checker& c, const FormScan& scan, const ProfileLine& l,
                        const char* section_name, const char* name, const char* meant, const char* why) {
    bool missing = meant[0] != '\0';
    for (int j = scan.section_begin; j < c.line_count && missing && c.lines[j].kind != LineKind::section; ++j)
        if (c.lines[j].kind == LineKind::key && same_name(c.lines[j].name, c.lines[j].name_length, meant))
            missing = false;
    const char* known_section = kKnownSectionNames[scan.current];
    if (missing && c.slipped(known_section, meant)) missing = false;
    report_slip(c, l.number, section_name, name, known_section, meant, missing, why);
    if (missing && c.alias_count < int(sizeof c.aliases / sizeof c.aliases[0])) {
        KeyAlias& a = c.aliases[c.alias_count++];
        a.section = known_section;
        copy_text(a.key, meant);
        copy_name(a.in_file, sizeof a.in_file, l.name, l.name_length);
    }
}

// A repeated key is not read, an unknown one is a slip, and a ';' inside
// the value is part of it.
void check_key_line(Checker& c, const FormScan& scan, int i) {
    const ProfileLine& l = c.lines[i];
    char name[128];
    copy_name(name, sizeof name, l.name, l.name_length);
    const char* section_name = section_of_line(c, scan, l, name);
    if (!section_name) return;
    if (const ProfileLine* earlier = earlier_line(c, scan.section_begin, i)) {
        char at[kDecimalBuffer];
        format_decimal(at, earlier->number);
        char message[300];
        join_texts(message, {"同じｷｰが ", at, " 行目にもあります。SETUP.EXE は ", at, " 行目の値だけを使い、この行は読みません。"});
        c.report_at(Level::warning, l.number, section_name, name, message);
        return;
    }
    char meant[kEntryKeyBuffer];
    unsigned kinds = 0;
    if (!known_key(kKnownKeys[scan.current], l.name, l.name_length, meant, &kinds)) {
        take_key_for_meant(c, scan, l, section_name, name, meant, wide_kinds_named(kinds));
        return;
    }
    // Only a line that begins with ';' is a comment.
    for (std::size_t k = 1; k < l.value_length; ++k)
        if (l.value[k] == ';' && (l.value[k - 1] == ' ' || l.value[k - 1] == '\t')) {
            c.report_at(Level::warning, l.number, section_name, name,
                        "; から後も値の一部になります。; で注釈になるのは行の先頭だけです。注釈は別の行に書いてください。");
            return;
        }
}

}  // namespace

// The lines the installer never reads, and the names that are not its own;
// the misspelt sections and keys are taken for what they were meant to be.
void check_form(Checker& c) {
    LineCursor cursor = c.file_lines.cursor();
    while (c.line_count < kMaxLines && cursor.next(c.lines[c.line_count])) ++c.line_count;
    for (int i = 0; i < kKnownSections; ++i) copy_text(c.section_in_file[i], kKnownSectionNames[i]);
    FormScan scan{};
    for (int i = 0; i < c.line_count; ++i)
        if (c.lines[i].kind == LineKind::section) {
            int k = known_section_index(c.lines[i].name, c.lines[i].name_length);
            if (k >= 0) scan.present[k] = true;
        }
    for (int i = 0; i < c.line_count; ++i) {
        switch (c.lines[i].kind) {
        case LineKind::section: check_section_line(c, scan, i); break;
        case LineKind::key: check_key_line(c, scan, i); break;
        case LineKind::no_equals: check_line_without_equals(c, scan, c.lines[i]); break;
        case LineKind::blank:
        case LineKind::comment: break;
        }
    }
}

}  // namespace zmscheck
