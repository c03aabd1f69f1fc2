// ZMSCHECK.EXE [package description file]: reports the traps the installer
// would meet in a package, one line per finding, then a summary. Without a
// parameter it checks SETUP.ZMS in the current folder; with /? or -h, or
// with none and no SETUP.ZMS there, it prints its usage. It writes nothing.
#include "base/cp932_text.h"
#include "checker/package_checks.h"
#include "checker/plan_report.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "platform/system_library.h"

namespace {

using namespace setup;

const char* level_name(zmscheck::Level level) {
    switch (level) {
    case zmscheck::Level::error: return "ｴﾗｰ";
    case zmscheck::Level::warning: return "警告";
    case zmscheck::Level::note: return "注意";
    }
    return "";
}

// FILE(LINE): level: [Section] Key: message, the form an editor's tag jump
// reads; a finding about the file as a whole has no line and no section.
void print_finding(const zmscheck::Finding& f, void* context) {
    const char* file = static_cast<const char*>(context);
    char line_number[16] = "";
    if (f.line) {
        char digits[kDecimalBuffer];
        format_decimal(digits, f.line);
        join_texts(line_number, {"(", digits, ")"});
    }
    char subject[kPathBuffer + 80] = "";
    if (f.section[0])
        join_texts(subject, {"[", f.section, "]", f.key[0] ? " " : "", f.key, ": "});
    else if (f.key[0])
        join_texts(subject, {f.key, ": "});
    char line[2400];
    join_texts(line, {file, line_number, ": ", level_name(f.level), ": ", subject, f.message, "\r\n"});
    platform::write_standard_output(line);
}

constexpr char kUsage[] =
    "ZMSCHECK.EXE: ﾏｸﾛﾊﾟｯｹｰｼﾞのﾊﾟｯｹｰｼﾞ記述ﾌｧｲﾙ (SETUP.ZMS) を調べます。\r\n"
    "\r\n"
    "使い方: ZMSCHECK.EXE [SETUP.ZMS のﾊﾟｽ]\r\n"
    "  ﾊﾟｽを省くと、今のﾌｫﾙﾀﾞの SETUP.ZMS を調べます。ﾌｧｲﾙは読むだけで、何も書きません。\r\n"
    "\r\n"
    "SETUP.EXE と同じ読み方で、ｲﾝｽﾄｰﾙやｱﾝｲﾝｽﾄｰﾙでつまずく所 (名前の綴り、ﾌｧｲﾙやﾌｫﾙﾀﾞ、\r\n"
    "ﾌｫﾙﾀﾞ記号、番号の抜け、長すぎる値やﾊﾟｽ、文字ｺｰﾄﾞなど) を 1 件 1 行で、行の順に示します。\r\n"
    "  ﾌｧｲﾙ(行番号): ｴﾗｰ|警告|注意: [ｾｸｼｮﾝ] ｷｰ: 内容\r\n"
    "最後の行が件数のまとめです。\r\n"
    "\r\n"
    "終了ｺｰﾄﾞ: 0 問題なし、1 警告か注意だけ、2 ｴﾗｰあり (または、この説明を表示)\r\n"
    "\r\n"
    "例: ZMSCHECK.EXE \"C:\\My Macros\\SETUP.ZMS\"\r\n"
    "\r\n"
    "ZMSCHECK.EXE /plan [/editor:ﾌｫﾙﾀﾞ] [/macro:ﾌｫﾙﾀﾞ] [SETUP.ZMS のﾊﾟｽ]\r\n"
    "  ｲﾝｽﾄｰﾙが作るﾌｫﾙﾀﾞ、ｺﾋﾟｰ、ﾒﾆｭｰ、ｱﾝｲﾝｽﾄｰﾙ情報、開くﾌｧｲﾙと、ｱﾝｲﾝｽﾄｰﾙが削除するもの・残すものを\r\n"
    "  順に示します。ﾌｫﾙﾀﾞを省くと C:\\Program Files\\Zentrope とその MACRO を仮定します。\r\n"
    "\r\n"
    "ZMSCHECK.EXE /plan /from:前の版の SETUP.ZMS [/editor:ﾌｫﾙﾀﾞ] [/macro:ﾌｫﾙﾀﾞ] [SETUP.ZMS のﾊﾟｽ]\r\n"
    "  前の版から更新するときに、置き換えるﾌｧｲﾙと加えるﾌｧｲﾙ、更新の前と後のﾒﾆｭｰ (空のﾒﾆｭｰに前の版を\r\n"
    "  ｲﾝｽﾄｰﾙしたとして)、記録、更新のあとのｱﾝｲﾝｽﾄｰﾙが削除するもの・残すものを順に示します。\r\n";

void print_plan_line(const char* line, void*) {
    platform::write_standard_output(line);
    platform::write_standard_output("\r\n");
}

// The next word of the parameter text: up to a blank outside double quotes,
// the quotes taken away. Returns where the text goes on.
const char* next_word(const char* p, char (&out)[kPathBuffer]) {
    while (*p == ' ' || *p == '\t') ++p;
    std::size_t n = 0;
    bool quoted = false;
    for (; *p && (quoted || (*p != ' ' && *p != '\t')); ++p) {
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        if (n + 1 < sizeof out) out[n++] = *p;
    }
    out[n] = '\0';
    return p;
}

bool starts_with_option(const char* word, const char* option) {
    char head[16];
    std::size_t n = text_length(option);
    if (text_length(word) < n || !copy_prefix(head, word, n)) return false;
    return equal_ignoring_ascii_case(head, option);
}

bool asks_for_usage(const char* parameter) {
    return equal_ignoring_ascii_case(parameter, "/?") || equal_ignoring_ascii_case(parameter, "-h") ||
           equal_ignoring_ascii_case(parameter, "/h") || equal_ignoring_ascii_case(parameter, "-?") ||
           equal_ignoring_ascii_case(parameter, "--help");
}

}  // namespace

int main() {
    // Authors run it in package folders, which may hold anyone's DLLs.
    platform::restrict_dll_search_to_system_folder();
    char path[kPathBuffer];
    const char* parameter = cut_parameter_text(platform::get_command_line());
    // Quotes around a path with blanks are the shell's, not part of the name:
    // the file is what stands inside them, whatever follows.
    char unquoted[kPathBuffer] = "";
    bool plan = false;
    char editor[kPathBuffer] = "", macro[kPathBuffer] = "", from[kPathBuffer] = "";
    char word[kPathBuffer];
    if (parameter[0] != '/' || asks_for_usage(parameter)) {
        // A path alone, as before: quoted, or everything up to trailing blanks.
        std::size_t n = text_length(parameter);
        while (n > 0 && (parameter[n - 1] == ' ' || parameter[n - 1] == '\t')) --n;
        if (parameter[0] == '"') {
            std::size_t close = 1;
            while (close < n && parameter[close] != '"') ++close;
            copy_prefix(unquoted, parameter + 1, close - 1);
        } else {
            copy_prefix(unquoted, parameter, n);
        }
    } else {
        for (const char* p = next_word(parameter, word); word[0]; p = next_word(p, word)) {
            if (equal_ignoring_ascii_case(word, "/plan"))
                plan = true;
            else if (starts_with_option(word, "/editor:"))
                copy_text(editor, word + 8);
            else if (starts_with_option(word, "/macro:"))
                copy_text(macro, word + 7);
            else if (starts_with_option(word, "/from:") && word[6])
                copy_text(from, word + 6);
            else if (asks_for_usage(word) || word[0] == '/') {
                platform::write_standard_output(kUsage);
                return 2;
            } else
                copy_text(unquoted, word);
        }
    }
    if (asks_for_usage(unquoted) ||
        (unquoted[0] == '\0' && !platform::path_exists("SETUP.ZMS"))) {
        platform::write_standard_output(kUsage);
        return 2;
    }
    const char* given = unquoted[0] ? unquoted : "SETUP.ZMS";
    // A path the system cannot make full is checked as given, to be reported.
    if (platform::get_full_path_name(given, path, sizeof path) == 0) copy_text(path, given);
    if (plan) {
        // The folders named, without a closing backslash; the macro folder by
        // the editor's default rule when only the editor folder is named.
        bool given = editor[0] || macro[0];
        if (!editor[0]) copy_text(editor, zmscheck::kAssumedEditorFolder);
        if (ends_with_backslash(editor)) editor[text_length(editor) - 1] = '\0';
        if (!macro[0]) join_texts(macro, {editor, "\\MACRO"});
        if (ends_with_backslash(macro)) macro[text_length(macro) - 1] = '\0';
        if (from[0]) {
            char old_path[kPathBuffer];
            if (platform::get_full_path_name(from, old_path, sizeof old_path) == 0) copy_text(old_path, from);
            zmscheck::UpdatePlan written =
                zmscheck::write_update_plan(old_path, path, {editor, macro, given}, print_plan_line, nullptr);
            if (written == zmscheck::UpdatePlan::written) return 0;
            if (written == zmscheck::UpdatePlan::old_not_a_package) {
                char text[kPathBuffer + 80];
                join_texts(text, {old_path, ": 前の版のﾊﾟｯｹｰｼﾞ記述ﾌｧｲﾙ (.ZMS) がありません。\r\n"});
                platform::write_standard_output(text);
                return 2;
            }
        } else if (zmscheck::write_install_plan(path, {editor, macro, given}, print_plan_line, nullptr)) {
            return 0;
        }
    }
    zmscheck::Counts counts = zmscheck::check_package_file(path, print_finding, path);
    char errors[kDecimalBuffer], warnings[kDecimalBuffer], notes[kDecimalBuffer];
    format_decimal(errors, std::uint32_t(counts.errors));
    format_decimal(warnings, std::uint32_t(counts.warnings));
    format_decimal(notes, std::uint32_t(counts.notes));
    char summary[kPathBuffer + 128];
    join_texts(summary, {path, ": ｴﾗｰ ", errors, " 件、警告 ", warnings, " 件、注意 ", notes, " 件\r\n"});
    platform::write_standard_output(summary);
    return zmscheck::exit_code_for(counts);
}
