#include "checker/plan_report.h"

#include <new>

#include "checker/install_view.h"
#include "checker/package_checks.h"

#include "base/cp932_text.h"
#include "package/entry_paths.h"
#include "package/package.h"
#include "package/path_rules.h"
#include "platform/files.h"

namespace zmscheck {

using namespace setup;

namespace {

// What the plan knows while it walks the install: the folders there are.
struct Plan {
    Package package;
    char source_folder[kPathBuffer];
    Machine machine;
    InstallFolders folders;
    char listed[64][kPathBuffer];  // every folder of the list, made or not: the uninstall tries them all
    int listed_count;
    // The uninstall copies: of the program, of the package file.
    char program_copy[kPathBuffer];
    char package_copy[kPathBuffer];
    bool copies_named;  // both paths fit
    PlanLine line;
    void* context;

    const FolderSources& sources() const { return machine.sources; }
    void say(std::initializer_list<const char*> parts) const {
        char text[3 * kPathBuffer + 200];
        if (!join_texts(text, parts)) copy_text(text, "  (長すぎて表示できません)");
        line(text, context);
    }
};

void plan_heading(const Plan& p, const PlanFolders& folders) {
    const char* how = folders.given ? " (指定)" : " (仮定)";
    p.say({"ｲﾝｽﾄｰﾙとｱﾝｲﾝｽﾄｰﾙの計画: ", p.package.path()});
    p.say({"ｴﾃﾞｨﾀのﾌｫﾙﾀﾞ: ", folders.editor, how});
    p.say({"ﾏｸﾛﾌｫﾙﾀﾞ: ", folders.macro, how});
    p.say({"Windows ﾌｫﾙﾀﾞ: ", kAssumedWindowsFolder, " (仮定)、ｼｽﾃﾑﾌｫﾙﾀﾞ: ", kAssumedSystemFolder, " (仮定)"});
    p.say({""});
    p.say({"ｲﾝｽﾄｰﾙ (初めてのとき):"});
}

void plan_made_folder(Plan& p, char (&value)[kPathBuffer]) {
    char folder[kPathBuffer];
    if (!made_folder_path(value, p.sources(), folder)) {
        p.say({"  ﾌｫﾙﾀﾞを作れない (ﾊﾟｽが長すぎる): ", value});
        return;
    }
    if (p.listed_count < 64) copy_text(p.listed[p.listed_count++], folder);
    char parent[kPathBuffer];
    copy_folder_part(parent, folder);
    if (!p.folders.exists(parent)) {
        p.say({"  ﾌｫﾙﾀﾞを作れない (親ﾌｫﾙﾀﾞがない): ", folder});
        return;
    }
    p.say({"  ﾌｫﾙﾀﾞを作る: ", folder});
    p.folders.add_made(folder);
}

void plan_made_folders(Plan& p) {
    walk_made_folders(p.package.section(kSectionMakeDirectory),
                      [&](const char*, char (&value)[kPathBuffer]) { plan_made_folder(p, value); });
}

bool later(const platform::FileStamp& a, const platform::FileStamp& b) {
    const int at[] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
    const int bt[] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
    for (int k = 0; k < 6; ++k)
        if (at[k] != bt[k]) return at[k] > bt[k];
    return false;
}

// The answer of a /quiet run to the overwrite question, as SETUP.EXE gives
// it: a copy of the source (its size and last-write time), or a file that
// the package file copy there now lists as the package's (not as the
// user's) and that was not written after that copy, is replaced; every
// other file kept.
bool quiet_replaces_file(const Plan& p, const char* source, const char* target) {
    platform::FileStamp file, written;
    if (!platform::read_file_stamp(target, file)) return false;
    if (platform::read_file_stamp(source, written) && written.size == file.size &&
        !later(file, written) && !later(written, file))
        return true;
    if (!p.copies_named || !platform::is_file(p.package_copy) ||
        same_path_text(p.package_copy, p.package.path()))
        return false;
    const Package copy(p.package_copy);
    const UsersEntries users = copy.read_users_entries();
    bool listed = false;
    for (const char* name : {kSectionInstallMacros, kSectionInstallFiles}) {
        std::uint16_t theirs = name == kSectionInstallMacros ? users.macros : users.files;
        int n = 0;
        walk_copied_entries(copy.section(name), "", p.sources(), [&](const CopiedEntry& entry) {
            bool users_file = ++n <= 16 && (theirs & (1u << (n - 1)));
            listed = listed || (!users_file && entry.target.usable() &&
                                same_path_text(entry.target.path, target));
            return !listed;
        });
    }
    return listed && platform::read_file_stamp(p.package_copy, written) && !later(file, written);
}

// One copy as the install makes it; false when the install stops there.
bool plan_copy(const Plan& p, const char* section, bool macros, const CopiedEntry& entry) {
    const char* file_key = entry.keys.file;
    if (entry.source_status != EntryStatus::resolved || entry.target.status != EntryStatus::resolved) {
        p.say({"  中断: [", section, "] ", file_key, " のﾊﾟｽが長すぎます。"});
        return false;
    }
    if (!entry.target.expanded) {
        p.say({"  中断: [", section, "] ", file_key, " のｺﾋﾟｰ先のﾊﾟｽが長すぎます。"});
        return false;
    }
    const char* source = entry.source;
    const char* target = entry.target.path;
    char folder[kPathBuffer];
    copy_folder_part(folder, target);
    if (!platform::is_file(source)) {
        p.say({"  中断: ", source, " がないので、ｺﾋﾟｰに失敗します。"});
        return false;
    }
    if (!p.folders.exists(folder)) {
        p.say({"  中断: ", source, " → ", target, " のｺﾋﾟｰ先のﾌｫﾙﾀﾞがないので、ｺﾋﾟｰに失敗します。"});
        return false;
    }
    p.say({"  ｺﾋﾟｰ: ", source, " → ", target});
    if (platform::is_file(target))
        p.say({quiet_replaces_file(p, source, target) ? "    /quiet では置き換える (ﾊﾟｯｹｰｼﾞが書いたままのﾌｧｲﾙ)"
                                              : "    /quiet では残す (利用者のﾌｧｲﾙか、書き換えられたﾌｧｲﾙ)"});
    if (macros) {
        char title[kTitleBuffer];
        p.package.read_value(kSectionInstallMacros, entry.keys.title, "", title, sizeof title);
        p.say({"  ﾒﾆｭｰに入れる: 「", title, "」 (", entry.target.written, ")"});
    }
    return true;
}

// The copies of one section, as the install makes them; false when the
// install stops at one of them.
bool plan_copies(const Plan& p, const char* section, bool macros) {
    return walk_copied_entries(p.package.section(section), p.source_folder, p.sources(),
                               [&](const CopiedEntry& entry) { return plan_copy(p, section, macros, entry); });
}

// The copies of the program and the package file that the uninstall runs
// from; true when their folder is there.
bool plan_uninstall_copies(Plan& p) {
    bool made = false;
    if (p.copies_named) {
        char folder[kPathBuffer];
        copy_folder_part(folder, p.package_copy);
        made = p.folders.exists(folder);
    }
    for (const char* copy : {p.program_copy, p.package_copy})
        p.say({"  ｱﾝｲﾝｽﾄｰﾙ用にｺﾋﾟｰ: ", copy, made ? "" : " (ﾌｫﾙﾀﾞがないので失敗します)"});
    return made;
}

void plan_menu_place(const Plan& p) {
    char choice[kInstallToMainGroupBuffer], group[kGroupNameBuffer];
    p.package.read_install_to_main_group(choice);
    p.package.read_group_name(group);
    if (equal_ignoring_ascii_case(choice, "yes"))
        p.say({"  ﾒﾆｭｰの場所: ﾒｲﾝﾒﾆｭｰ (全部が入る空きがなければ、空いているｸﾞﾙｰﾌﾟ「", group, "」)"});
    else
        p.say({"  ﾒﾆｭｰの場所: 空いているｸﾞﾙｰﾌﾟ「", group, "」"});
    p.say({"  (ﾒﾆｭｰにもｸﾞﾙｰﾌﾟにも空きがなければ、利用者に確かめてﾌｧｲﾙのｺﾋﾟｰだけを行います)"});
}

void plan_launch(const Plan& p) {
    LaunchValues launch;
    p.package.read_launch_values(launch);
    if (!launch.file[0]) return;
    expand_tokens_only(launch.file, p.sources());
    expand_tokens_only(launch.parameters, p.sources());
    expand_tokens_only(launch.folder, p.sources());
    p.say({"  開く: ", launch.file, launch.parameters[0] ? " ﾊﾟﾗﾒｰﾀ: " : "", launch.parameters,
           launch.folder[0] ? " 作業ﾌｫﾙﾀﾞ: " : "", launch.folder});
}

// The entries the install copied: removed unless their UnInstallOption keeps them.
void plan_copied_removal(const Plan& p, const char* section) {
    const SectionReader entries = p.package.section(section);
    walk_copied_entries(entries, p.source_folder, p.sources(), [&](const CopiedEntry& entry) {
        if (entry.target.usable())
            p.say({entries.read_int(entry.keys.option, 0) != 0 ? "  残す: " : "  削除: ", entry.target.path});
        return true;
    });
}

void plan_uninstall(const Plan& p) {
    p.say({"ｱﾝｲﾝｽﾄｰﾙ (最後の利用者がﾌｧｲﾙの削除に同意したとき):"});
    const SectionReader macros = p.package.section(kSectionInstallMacros);
    int macro_count = count_entries(macros);
    for (int n = 1; n <= macro_count; ++n) {
        char title[kTitleBuffer];
        p.package.read_value(kSectionInstallMacros, entry_keys(std::uint32_t(n)).title, "", title,
                             sizeof title);
        p.say({"  ﾒﾆｭｰから外す: 「", title, "」"});
    }
    plan_copied_removal(p, kSectionInstallMacros);
    plan_copied_removal(p, kSectionInstallFiles);
    walk_removal_entries(p.package.section(kSectionUninstallFiles),
                         [&](const SectionReader& entries, const char* file_key, const char* path_key) {
                             EntryTarget target;
                             resolve_expanded_target(entries, file_key, path_key, p.sources(), target);
                             if (target.usable()) p.say({"  削除: ", target.path});
                         });
    for (int i = p.listed_count - 1; i >= 0; --i) p.say({"  空なら削除: ", p.listed[i]});
    p.say({"  削除: ", p.package_copy});
    p.say({"  残す: ", p.program_copy, " (利用者が手で削除します)"});
}

}  // namespace

bool write_install_plan(const char* package_path, const PlanFolders& folders, PlanLine line,
                        void* context) {
    if (!platform::is_file(package_path) || !has_package_extension(package_path)) return false;
    static Plan storage;  // zero-filled, so it takes no room in the program file
    Plan& p = *new (&storage) Plan();
    p.package = Package(package_path);
    p.package.read_folder(p.source_folder);
    p.machine = machine_with(folders.editor, folders.macro);
    p.folders.machine = &p.machine;
    p.line = line;
    p.context = context;

    // Named before the copies: the quiet answers read the copy there now.
    char info[kPathBuffer];
    p.package.read_uninstall_info_folder(info);
    char companion[kPathBuffer];
    p.package.companion_program_path(companion);
    p.copies_named = uninstall_copy_path(info, p.sources(), companion, p.program_copy) &&
                     uninstall_copy_path(info, p.sources(), p.package.path(), p.package_copy);

    // In the install's order: the folders, the copies, the uninstall copies,
    // the menu, the launch.
    plan_heading(p, folders);
    plan_made_folders(p);
    bool complete = plan_copies(p, kSectionInstallMacros, true) && plan_copies(p, kSectionInstallFiles, false);
    bool uninstallable = false;
    if (complete) {
        uninstallable = plan_uninstall_copies(p);
        plan_menu_place(p);
        plan_launch(p);
    }
    p.say({""});
    if (!uninstallable)
        p.say({"ｱﾝｲﾝｽﾄｰﾙ: ｲﾝｽﾄｰﾙが終わらないか SETUP.ZMS のｺﾋﾟｰが残らないので、ｱﾝｲﾝｽﾄｰﾙはできません。"});
    else
        plan_uninstall(p);
    return true;
}

}  // namespace zmscheck
