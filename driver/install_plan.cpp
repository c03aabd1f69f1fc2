#include "driver/install_plan.h"

namespace setup {

InstallPlan plan_install(const InstallKind& kind) {
    if (kind.update) return {false, false, false, false, false};
    bool files_only = kind.files_only;
    int group = kind.group;
    bool in_menu = group >= 0 && group <= 7;
    bool in_group = group >= 1 && group <= 7;
    return {!files_only && in_menu, true, !files_only && in_group, group >= 1, true};
}

}  // namespace setup
