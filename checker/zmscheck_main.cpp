// ZMSCHECK.EXE [package description file]: reports the traps the installer
// would meet in a package, one line per finding, then a summary. Without a
// parameter it checks SETUP.ZMS in the current folder. It writes nothing.
#include "checker/package_checks.h"
#include "package/cp932_text.h"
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

void print_finding(const zmscheck::Finding& f, void* context) {
    const char* file = static_cast<const char*>(context);
    char line[2048];
    join_texts(line, {file, ": [", f.section, "] ", f.key, ": ", level_name(f.level), ": ",
                      f.message, "\r\n"});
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
    if (platform::get_full_path_name(given, path, sizeof path) == 0 ||
        platform::get_file_attributes(path) == platform::kInvalidAttributes) {
        char line[kPathBuffer + 64];
        join_texts(line, {given, ": ﾌｧｲﾙが見つかりません。\r\n"});
        platform::write_standard_output(line);
        return 2;
    }
    zmscheck::Counts counts = zmscheck::check_package_file(path, print_finding, path);
    char errors[12], warnings[12], notes[12];
    format_decimal(errors, std::uint32_t(counts.errors));
    format_decimal(warnings, std::uint32_t(counts.warnings));
    format_decimal(notes, std::uint32_t(counts.notes));
    char summary[kPathBuffer + 128];
    join_texts(summary, {path, ": error ", errors, ", warning ", warnings, ", note ", notes, "\r\n"});
    platform::write_standard_output(summary);
    return zmscheck::exit_code_for(counts);
}
