#include "base/cp932_text.h"
#include "driver/setup_driver.h"
#include "package/package.h"
#include "ui/message_dialogs.h"
#include "ui/texts.h"

namespace setup {

// Two packages whose uninstall info folders are one folder write the same
// package file copy: the second install would take the first one's copy,
// and with it every means of taking the first package out again. Records are
// registry keys, whose names match in any letter case, so the names do too.
bool refuse_copy_of_other_package(const SetupContext& context) {
    const Package copy(context.package_copy_path);
    char other_name[kInternalNameBuffer];
    copy.read_internal_name(other_name);
    // No copy, or one without a name: nothing it could still take out.
    if (other_name[0] == '\0' || equal_ignoring_ascii_case(other_name, context.internal_name))
        return false;

    char other_setup_name[kSetupNameBuffer];
    copy.read_setup_name(other_setup_name);
    const char* other = other_setup_name[0] != '\0' ? other_setup_name : other_name;
    char text[kSetupNameBuffer + sizeof text_folder_of_other_package_head + kInternalNameBuffer +
              sizeof text_folder_of_other_package_tail];
    join_texts(text, {context.setup_name, text_folder_of_other_package_head, other,
                      text_folder_of_other_package_tail});
    show_setup_notice(context.instance, text);
    return true;
}

}  // namespace setup
