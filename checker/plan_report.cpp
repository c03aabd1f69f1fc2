#include "checker/plan_report.h"

#include "checker/package_checks.h"

#include "base/cp932_text.h"
#include "package/entry_paths.h"
#include "package/package_file.h"
#include "package/path_rules.h"
#include "package/section_reader.h"
#include "platform/files.h"

namespace zmscheck {

using namespace setup;

namespace {

unsigned assumed_windows(char* out, std::size_t size) {
    return copy_text({out, size}, kAssumedWindowsFolder) ? unsigned(text_length(out)) : 0;
}
unsigned assumed_system(char* out, std::size_t size) {
    return copy_text({out, size}, kAssumedSystemFolder) ? unsigned(text_length(out)) : 0;
}

// What the plan knows while it walks the install: the folders there are.
struct Plan {
    const char* path;
    char source_folder[kPathBuffer];
    FolderSources sources;
    const char* roots[4];
    char made[64][kPathBuffer];
    int made_count;
    char listed[64][kPathBuffer];  // every folder of the list, made or not: the uninstall tries them all
    int listed_count;
    PlanLine line;
    void* context;

    void say(std::initializer_list<const char*> parts) const {
        char text[3 * kPathBuffer + 200];
        if (!join_texts(text, parts)) copy_text(text, "  (長すぎて表示できません)");
        line(text, context);
    }
    bool exists_at_install(const char* folder) const {
        for (const char* root : roots)
            if (same_path_text(folder, root)) return true;
        for (int i = 0; i < made_count; ++i)
            if (same_path_text(folder, made[i])) return true;
        return false;
    }
};

void plan_made_folder(const char* /*key*/, char (&value)[kPathBuffer], void* context) {
    Plan& p = *static_cast<Plan*>(context);
    char folder[kPathBuffer];
    copy_text(folder, value);
    if (!expand_with_folders(folder, p.sources, true)) {
        p.say({"  ﾌｫﾙﾀﾞを作れない (ﾊﾟｽが長すぎる): ", value});
        return;
    }
    if (ends_with_backslash(folder)) folder[text_length(folder) - 1] = '\0';
    if (p.listed_count < 64) copy_text(p.listed[p.listed_count++], folder);
    char parent[kPathBuffer];
    copy_folder_part(parent, folder);
    if (!p.exists_at_install(parent)) {
        p.say({"  ﾌｫﾙﾀﾞを作れない (親ﾌｫﾙﾀﾞがない): ", folder});
        return;
    }
    p.say({"  ﾌｫﾙﾀﾞを作る: ", folder});
    if (p.made_count < 64) copy_text(p.made[p.made_count++], folder);
}

// The copies of one section, as the install makes them; false when the
// install stops at one of them.
bool plan_copies(Plan& p, const char* section, bool macros) {
    int count = count_entries(p.path, section);
    for (int n = 1; n <= count; ++n) {
        const EntryKeys keys = entry_keys(std::uint32_t(n));
        char source[kPathBuffer], target[kPathBuffer];
        if (resolve_source_path(p.path, section, keys.file, p.source_folder, source) != EntryStatus::resolved ||
            resolve_target_path(p.path, section, keys.file, keys.path, target) != EntryStatus::resolved) {
            p.say({"  中断: [", section, "] ", keys.file, " のﾊﾟｽが長すぎます。"});
            return false;
        }
        char menu_path[kPathBuffer];
        copy_text(menu_path, target);
        if (!expand_with_folders(target, p.sources, true)) {
            p.say({"  中断: [", section, "] ", keys.file, " のｺﾋﾟｰ先のﾊﾟｽが長すぎます。"});
            return false;
        }
        char folder[kPathBuffer];
        copy_folder_part(folder, target);
        if (!platform::is_file(source)) {
            p.say({"  中断: ", source, " がないので、ｺﾋﾟｰに失敗します。"});
            return false;
        }
        if (!p.exists_at_install(folder)) {
            p.say({"  中断: ", source, " → ", target, " のｺﾋﾟｰ先のﾌｫﾙﾀﾞがないので、ｺﾋﾟｰに失敗します。"});
            return false;
        }
        p.say({"  ｺﾋﾟｰ: ", source, " → ", target});
        if (macros) {
            char title[kTitleBuffer];
            read_macro_title(p.path, keys, title);
            p.say({"  ﾒﾆｭｰに入れる: 「", title, "」 (", menu_path, ")"});
        }
    }
    return true;
}

void plan_removed_entry(const SectionReader& entries, const char* file_key, const char* path_key,
                        void* context) {
    Plan& p = *static_cast<Plan*>(context);
    char target[kPathBuffer];
    if (resolve_target_path(entries, file_key, path_key, target) == EntryStatus::resolved &&
        expand_with_folders(target, p.sources, true))
        p.say({"  削除: ", target});
}

// The entries the install copied: removed unless their UnInstallOption keeps them.
void plan_install_section_removal(Plan& p, const char* section) {
    const SectionReader entries(p.path, section);
    int count = count_entries(p.path, section);
    for (int n = 1; n <= count; ++n) {
        const EntryKeys keys = entry_keys(std::uint32_t(n));
        char target[kPathBuffer];
        if (resolve_target_path(entries, keys.file, keys.path, target) != EntryStatus::resolved ||
            !expand_with_folders(target, p.sources, true))
            continue;
        p.say({entries.read_int(keys.option, 0) != 0 ? "  残す: " : "  削除: ", target});
    }
}

}  // namespace

bool write_install_plan(const char* package_path, const PlanFolders& folders, PlanLine line,
                        void* context) {
    if (!platform::is_file(package_path) || !has_package_extension(package_path)) return false;
    static Plan p;
    p = Plan{};
    p.path = package_path;
    package_folder(package_path, p.source_folder);
    p.sources = {folders.editor, folders.macro, assumed_windows, assumed_system};
    p.roots[0] = folders.macro;
    p.roots[1] = folders.editor;
    p.roots[2] = kAssumedWindowsFolder;
    p.roots[3] = kAssumedSystemFolder;
    p.line = line;
    p.context = context;

    const char* how = folders.given ? " (指定)" : " (仮定)";
    p.say({"ｲﾝｽﾄｰﾙとｱﾝｲﾝｽﾄｰﾙの計画: ", package_path});
    p.say({"ｴﾃﾞｨﾀのﾌｫﾙﾀﾞ: ", folders.editor, how});
    p.say({"ﾏｸﾛﾌｫﾙﾀﾞ: ", folders.macro, how});
    p.say({"Windows ﾌｫﾙﾀﾞ: ", kAssumedWindowsFolder, " (仮定)、ｼｽﾃﾑﾌｫﾙﾀﾞ: ", kAssumedSystemFolder, " (仮定)"});
    p.say({""});
    p.say({"ｲﾝｽﾄｰﾙ (初めてのとき):"});
    walk_made_folders(package_path, plan_made_folder, &p);
    bool complete = plan_copies(p, kSectionInstallMacros, true) && plan_copies(p, kSectionInstallFiles, false);

    char info[kPathBuffer];
    read_uninstall_info_folder(package_path, info);
    char copies[2][kPathBuffer] = {};
    bool info_made = false;
    if (complete) {
        char companion[kPathBuffer];
        companion_program_path(package_path, companion);
        if (expand_with_folders(info, p.sources, true) &&
            join_texts(copies[0], {info, after_last_backslash(companion)}) &&
            join_texts(copies[1], {info, after_last_backslash(package_path)})) {
            char folder[kPathBuffer];
            copy_folder_part(folder, copies[1]);
            info_made = p.exists_at_install(folder);
        }
        for (const char* copy : copies)
            p.say({"  ｱﾝｲﾝｽﾄｰﾙ用にｺﾋﾟｰ: ", copy, info_made ? "" : " (ﾌｫﾙﾀﾞがないので失敗します)"});

        char choice[kInstallToMainGroupBuffer], group[kGroupNameBuffer];
        read_install_to_main_group(package_path, choice);
        read_group_name(package_path, group);
        if (equal_ignoring_ascii_case(choice, "yes"))
            p.say({"  ﾒﾆｭｰの場所: ﾒｲﾝﾒﾆｭｰ (全部が入る空きがなければ、空いているｸﾞﾙｰﾌﾟ「", group, "」)"});
        else
            p.say({"  ﾒﾆｭｰの場所: 空いているｸﾞﾙｰﾌﾟ「", group, "」"});
        p.say({"  (ﾒﾆｭｰにもｸﾞﾙｰﾌﾟにも空きがなければ、利用者に確かめてﾌｧｲﾙのｺﾋﾟｰだけを行います)"});

        LaunchValues launch;
        read_launch_values(package_path, launch);
        if (launch.file[0]) {
            expand_with_folders(launch.file, p.sources, false);
            expand_with_folders(launch.parameters, p.sources, false);
            expand_with_folders(launch.folder, p.sources, false);
            p.say({"  開く: ", launch.file, launch.parameters[0] ? " ﾊﾟﾗﾒｰﾀ: " : "", launch.parameters,
                   launch.folder[0] ? " 作業ﾌｫﾙﾀﾞ: " : "", launch.folder});
        }
    }

    p.say({""});
    if (!complete || !info_made) {
        p.say({"ｱﾝｲﾝｽﾄｰﾙ: ｲﾝｽﾄｰﾙが終わらないか SETUP.ZMS のｺﾋﾟｰが残らないので、ｱﾝｲﾝｽﾄｰﾙはできません。"});
        return true;
    }
    p.say({"ｱﾝｲﾝｽﾄｰﾙ (最後の利用者がﾌｧｲﾙの削除に同意したとき):"});
    int macro_count = count_entries(package_path, kSectionInstallMacros);
    for (int n = 1; n <= macro_count; ++n) {
        char title[kTitleBuffer];
        read_macro_title(package_path, entry_keys(std::uint32_t(n)), title);
        p.say({"  ﾒﾆｭｰから外す: 「", title, "」"});
    }
    plan_install_section_removal(p, kSectionInstallMacros);
    plan_install_section_removal(p, kSectionInstallFiles);
    walk_removal_entries(package_path, kSectionUninstallFiles, plan_removed_entry, &p);
    for (int i = p.listed_count - 1; i >= 0; --i) p.say({"  空なら削除: ", p.listed[i]});
    p.say({"  削除: ", copies[1]});
    p.say({"  残す: ", copies[0], " (利用者が手で削除します)"});
    return true;
}

}  // namespace zmscheck
