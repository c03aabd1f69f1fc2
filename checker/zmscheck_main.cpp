// ZMSCHECK.EXE [package description file]: reports the traps the installer
// would meet in a package, one line per finding, then a summary. Without a
// parameter it checks SETUP.ZMS in the current folder. It writes nothing.
#include "base/cp932_text.h"
#include "checker/package_checks.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/system_info.h"
#include "platform/system_library.h"

namespace {

using namespace setup;

const char* level_name(zmscheck::Level level) {
    switch (level) {
    case zmscheck::Level::error: return "error";
    case zmscheck::Level::warning: return "warning";
    case zmscheck::Level::note: return "note";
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

}  // namespace

int main() {
    // Authors run it in package folders, which may hold anyone's DLLs.
    platform::restrict_dll_search_to_system_folder();
    char path[kPathBuffer];
    const char* parameter = cut_parameter_text(platform::get_command_line());
    // Quotes around a path with blanks are the shell's, not part of the name.
    char unquoted[kPathBuffer];
    std::size_t n = text_length(parameter);
    while (n > 0 && parameter[n - 1] == ' ') --n;
    if (n >= 2 && parameter[0] == '"' && parameter[n - 1] == '"')
        copy_prefix(unquoted, parameter + 1, n - 2);
    else
        copy_prefix(unquoted, parameter, n);
    const char* given = unquoted[0] ? unquoted : "SETUP.ZMS";
    // A path the system cannot make full is checked as given, to be reported.
    if (platform::get_full_path_name(given, path, sizeof path) == 0) copy_text(path, given);
    zmscheck::Counts counts = zmscheck::check_package_file(path, print_finding, path);
    char errors[kDecimalBuffer], warnings[kDecimalBuffer], notes[kDecimalBuffer];
    format_decimal(errors, std::uint32_t(counts.errors));
    format_decimal(warnings, std::uint32_t(counts.warnings));
    format_decimal(notes, std::uint32_t(counts.notes));
    char summary[kPathBuffer + 128];
    join_texts(summary, {path, ": error ", errors, ", warning ", warnings, ", note ", notes, "\r\n"});
    platform::write_standard_output(summary);
    return zmscheck::exit_code_for(counts);
}
