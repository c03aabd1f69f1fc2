#include "package/package.h"

#include "platform/profile.h"

namespace setup {

unsigned Package::read_value(const char* section, const char* key, const char* fallback,
                             char* out, std::size_t size) const {
    return platform::get_private_profile_string(section, key, fallback, out, size, path_);
}

unsigned Package::setup_version() const {
    return platform::get_private_profile_int(kSectionSetup, kKeySetupVersion, 1, path_);
}

std::uint32_t Package::macro_version() const {
    return platform::get_private_profile_int(kSectionSetup, kKeyMacroVersion, 0, path_);
}

void Package::read_launch_values(LaunchValues& out) const {
    read_value(kSectionShellExecute, kKeyLaunchParameters, "", out.parameters, sizeof out.parameters);
    read_value(kSectionShellExecute, kKeyLaunchFolder, "", out.folder, sizeof out.folder);
    read_value(kSectionShellExecute, kKeyLaunchFile, "", out.file, sizeof out.file);
}

int Package::count_entries(const char* section) const {
    return setup::count_entries(this->section(section));
}

std::uint32_t Package::read_installed_users() const {
    return platform::get_private_profile_int(kSectionSetup, kKeyInstalledUsers, 0, path_);
}

void Package::write_installed_users(std::uint32_t count) const {
    char text[kDecimalBuffer];
    format_decimal(text, count);
    // Flushing before and after keeps the write from being lost in, or
    // overtaken by, the system's cached copy of the file.
    platform::write_private_profile_string(nullptr, nullptr, nullptr, path_);
    platform::write_private_profile_string(kSectionSetup, kKeyInstalledUsers, text, path_);
    platform::write_private_profile_string(nullptr, nullptr, nullptr, path_);
}

void Package::read_folder(char (&out)[kPathBuffer]) const { copy_folder_part(out, path_); }

void Package::companion_program_path(char (&out)[kPathBuffer]) const {
    copy_text(out, path_);
    replace_last_three(out, "EXE");
}

}  // namespace setup
