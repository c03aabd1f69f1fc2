#include "driver/install_plan.h"

namespace setup {

InstallPlan plan_install(bool update, bool files_only, int group) {
    if (update) return {false, false, false, false, false};
    bool in_menu = group >= 0 && group <= 7;
    bool in_group = group >= 1 && group <= 7;
    return {!files_only && in_menu, true, !files_only && in_group, group >= 1, true};
}

}  // namespace setup
