#include "checker/plan_report.h"

#include <array>
#include <new>

#include "checker/install_view.h"
#include "checker/package_checks.h"

#include "base/cp932_text.h"
#include "package/entry_paths.h"
#include "package/package.h"
#include "package/path_rules.h"
#include "platform/files.h"
#include "registration/menu_slots.h"
#include "registration/version_entries.h"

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
    // An update: the version it replaces, whose entries are the user's as
    // its copy notes, and the menu slots the new version ends up in.
    bool update;
    Package old;
    UsersEntries old_users;
    SlotChoice slots;

    const FolderSources& sources() const { return machine.sources; }
    void say(std::initializer_list<const char*> parts) const {
        char text[3 * kPathBuffer + 200];
        if (!join_texts(text, parts)) copy_text(text, "  (長すぎて表示できません)");
        line(text, context);
    }
};

// True when the old version's copy lists `target` among the entries of the
// user's (`users`) or of its own, compared as SETUP.EXE compares them.
bool old_lists(const Plan& p, bool users, const char* target) {
    return copy_lists_target(p.old, p.old_users, users ? EntryOwner::users : EntryOwner::package,
                             p.sources(), target);
}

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
    if (p.update && p.folders.exists(folder)) {
        p.say({"  ﾌｫﾙﾀﾞはもうある: ", folder});
        return;
    }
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

// The answer of a /quiet run to the overwrite question, as SETUP.EXE gives
// it (quiet_replaces_target), against the package file copy there now.
bool quiet_replaces_file(const Plan& p, const char* source, const char* target) {
    const bool own = !p.copies_named || same_path_text(p.package_copy, p.package.path());
    return quiet_replaces_target(source, target, own ? nullptr : p.package_copy, p.sources());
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
    // A target the file system takes for a folder or a device is there
    // already: the user is asked to overwrite it, and the copy fails.
    char device[8];
    if (p.folders.exists(target) || device_name(target, device)) {
        p.say({"  中断: ", source, " → ", target, " のｺﾋﾟｰ先が", p.folders.exists(target) ? "ﾌｫﾙﾀﾞ" : "装置名",
               "なので、上書きを尋ねたあと、ｺﾋﾟｰに失敗します。"});
        return false;
    }
    if (names_one_file(source, target))
        p.say({"  ｺﾋﾟｰしない (同じﾌｧｲﾙ): ", target});
    else if (p.update && old_lists(p, true, target))
        p.say({"  上書きを尋ねる (前の版で利用者のﾌｧｲﾙ。上書きしなければ利用者のﾌｧｲﾙのまま): ", source, " → ",
               target});
    else if (p.update && old_lists(p, false, target))
        p.say({"  置き換え (上書きを尋ねます): ", source, " → ", target});
    else
        p.say({"  ｺﾋﾟｰ: ", source, " → ", target});
    if (platform::is_file(target) && !names_one_file(source, target))
        p.say({quiet_replaces_file(p, source, target) ? "    /quiet では置き換える (ﾊﾟｯｹｰｼﾞが書いたままのﾌｧｲﾙ)"
                                              : "    /quiet では残す (利用者のﾌｧｲﾙか、書き換えられたﾌｧｲﾙ)"});
    if (macros && !p.update) {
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
    char companion[kPathBuffer];
    p.package.companion_program_path(companion);
    bool made = false;
    if (p.copies_named) {
        char folder[kPathBuffer];
        copy_folder_part(folder, p.package_copy);
        made = p.folders.exists(folder);
    }
    // Run from its own uninstall folder, the package's files are their own copies.
    const char* originals[] = {companion, p.package.path()};
    const char* copies[] = {p.program_copy, p.package_copy};
    for (int i = 0; i < 2; ++i)
        if (made && names_one_file(originals[i], copies[i]))
            p.say({"  ｱﾝｲﾝｽﾄｰﾙ用にｺﾋﾟｰしない (同じﾌｧｲﾙ): ", copies[i]});
        else
            p.say({"  ｱﾝｲﾝｽﾄｰﾙ用にｺﾋﾟｰ: ", copies[i], made ? "" : " (ﾌｫﾙﾀﾞがないので失敗します)"});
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
    // The entries go as soon as the uninstall is agreed to, whatever the
    // answer about the files and however many users still have them.
    p.say({"ｱﾝｲﾝｽﾄｰﾙ (利用者がｱﾝｲﾝｽﾄｰﾙに同意したとき):"});
    const SectionReader macros = p.package.section(kSectionInstallMacros);
    int macro_count = count_entries(macros);
    for (int n = 1; n <= macro_count; ++n) {
        char title[kTitleBuffer];
        p.package.read_value(kSectionInstallMacros, entry_keys(std::uint32_t(n)).title, "", title,
                             sizeof title);
        p.say({"  ﾒﾆｭｰから外す: 「", title, "」"});
    }
    p.say({"ﾌｧｲﾙとﾌｫﾙﾀﾞの削除 (最後の利用者がﾌｧｲﾙの削除に同意したとき):"});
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

// "ﾒｲﾝﾒﾆｭｰ" or "ｸﾞﾙｰﾌﾟ 2「name」" for the group of a slot.
void name_place(const ByteString& groups, int slot, char (&out)[64]) {
    int group = (slot - 1) / kSlotsPerGroup;
    if (group == kMainMenuGroup) {
        copy_text(out, "ﾒｲﾝﾒﾆｭｰ");
        return;
    }
    char name[kGroupNameField] = {};
    std::size_t at = (std::size_t(group) - 1) * kGroupNameField;
    for (std::size_t i = 0; i + 1 < kGroupNameField && at + i < groups.length; ++i) name[i] = char(groups.bytes[at + i]);
    char digit[2] = {char('0' + group), '\0'};
    join_texts(out, {"ｸﾞﾙｰﾌﾟ ", digit, "「", name, "」"});
}

// Every slot that holds something, in slot order. The list is one the plan
// built: 80 complete pairs.
void say_menu(const Plan& p, const ByteString& list, const ByteString& groups) {
    std::size_t at = 0;
    bool any = false;
    for (int slot = 1; slot <= kSlotCount && at < list.length; ++slot) {
        const char* path = reinterpret_cast<const char*>(list.bytes + at);
        at += text_length(path) + 1;
        const char* title = at < list.length ? reinterpret_cast<const char*>(list.bytes + at) : "";
        at += text_length(title) + 1;
        if (!path[0] && !title[0]) continue;
        char number[kDecimalBuffer], place[64];
        format_decimal(number, std::uint32_t(slot));
        name_place(groups, slot, place);
        p.say({"    ｽﾛｯﾄ ", number, " (", place, "): 「", title, "」 (", path, ")"});
        any = true;
    }
    if (!any) p.say({"    (空)"});
}

// The menu as the old version's install leaves an empty one, and the slots
// its record then holds.
bool first_install_menu(const Plan& p, const VersionEntries& before, ByteString& list, ByteString& groups,
                        std::array<unsigned, 10>& recorded) {
    if (!byte_string_fill(list, kMacroListStrings, 0) || !byte_string_fill(groups, kGroupNameTableLength, 0))
        return false;
    char choice[kInstallToMainGroupBuffer], name[kGroupNameBuffer];
    p.old.read_install_to_main_group(choice);
    p.old.read_group_name(name);
    SlotChoice first = choose_menu_slots(list, groups, before.count, choice);
    if (first.group == kNoRoomGroup) return true;
    for (int n = 1; n <= before.count; ++n) {
        int slot = first.slots[std::size_t(n - 1)];
        if (before.paths[n - 1][0] && insert_menu_entry(list, slot, before.paths[n - 1], before.titles[n - 1]))
            recorded[std::size_t(n - 1)] = unsigned(slot);
    }
    if (first.group != kMainMenuGroup) set_group_name(groups, first.group, name);
    return true;
}

// The update's menu and record, after its copies, as SETUP.EXE works them
// out (follow_update, follow_group_name).
void plan_updated_menu(Plan& p, const VersionEntries& before, const VersionEntries& after, ByteString& list,
                       ByteString& groups, const std::array<unsigned, 10>& recorded) {
    p.say({"  ﾒﾆｭｰ (更新の前。空のﾒﾆｭｰに前の版をｲﾝｽﾄｰﾙしたとして):"});
    say_menu(p, list, groups);
    p.slots = follow_update(list, recorded, before.entries, before.count, after.entries, after.count);
    char old_name[kGroupNameBuffer], new_name[kGroupNameBuffer];
    p.old.read_group_name(old_name);
    p.package.read_group_name(new_name);
    follow_group_name(groups, p.slots.group, old_name, new_name);
    p.say({"  ﾒﾆｭｰ (更新の後):"});
    say_menu(p, list, groups);
    for (int n = 1; n <= kMaxEntries; ++n) {
        char number[kDecimalBuffer], slot[kDecimalBuffer];
        format_decimal(number, std::uint32_t(n));
        int at = p.slots.slots[std::size_t(n - 1)];
        format_decimal(slot, std::uint32_t(at));
        if (at != 0)
            p.say({"  記録: ﾏｸﾛ ", number, " → ｽﾛｯﾄ ", slot});
        else if (n <= after.count)
            p.say({"  ﾒﾆｭｰに入らない: ﾏｸﾛ ", number, " 「", after.titles[n - 1], "」 (",
                   p.slots.group == kNoRoomGroup ? "前の版がﾒﾆｭｰに入っていない" : "ｸﾞﾙｰﾌﾟに空きがない",
                   ")。記録しない"});
        else if (recorded[std::size_t(n - 1)] != 0)
            p.say({"  記録から消す: ﾏｸﾛ ", number, " (新しい版にない)"});
    }
    char version[kDecimalBuffer];
    format_decimal(version, p.package.macro_version());
    p.say({"  記録: MacroVersion ", version});
}

// True when one of the new version's lists names `target`: its copies, or
// (`removal`) [UnInstall Files] too.
bool new_version_lists(const Plan& p, const char* target, bool removal) {
    bool listed = false;
    for (const char* section : {kSectionInstallMacros, kSectionInstallFiles})
        walk_copied_entries(p.package.section(section), p.source_folder, p.sources(), [&](const CopiedEntry& entry) {
            listed = listed || (entry.target.usable() && same_place(entry.target.path, target));
            return !listed;
        });
    if (listed || !removal) return listed;
    walk_removal_entries(p.package.section(kSectionUninstallFiles),
                         [&](const SectionReader& entries, const char* file_key, const char* path_key) {
                             EntryTarget listed_target;
                             resolve_expanded_target(entries, file_key, path_key, p.sources(), listed_target);
                             listed = listed || (listed_target.usable() && same_place(listed_target.path, target));
                         });
    return listed;
}

// The old version's files that the new version does not copy, which the
// update leaves where they are; with `removal`, those that no uninstall
// after it removes either.
void plan_old_leftovers(const Plan& p, const char* how, bool removal) {
    char old_folder[kPathBuffer];
    p.old.read_folder(old_folder);
    for (const char* section : {kSectionInstallMacros, kSectionInstallFiles})
        walk_copied_entries(p.old.section(section), old_folder, p.sources(), [&](const CopiedEntry& entry) {
            if (entry.target.usable() && !new_version_lists(p, entry.target.path, removal)) p.say({how, entry.target.path});
            return true;
        });
}

// The uninstall after the update: the entries in the slots now recorded,
// the group name when the group is left empty, and the new version's lists.
void plan_update_uninstall(const Plan& p, ByteString& list, ByteString& groups, const VersionEntries& after) {
    p.say({"ｱﾝｲﾝｽﾄｰﾙ (更新のあと、利用者がｱﾝｲﾝｽﾄｰﾙに同意したとき):"});
    for (int n = 1; n <= after.count; ++n) {
        int slot = p.slots.slots[std::size_t(n - 1)];
        if (slot == 0) continue;
        remove_menu_entry(list, slot, after.paths[n - 1], after.titles[n - 1]);
        p.say({"  ﾒﾆｭｰから外す: 「", after.titles[n - 1], "」"});
    }
    char name[kGroupNameBuffer];
    p.package.read_group_name(name);
    int group = group_of_slot(unsigned(p.slots.slots[0]));
    if (group != 0 && clear_group_name(groups, list, group, name)) p.say({"  ｸﾞﾙｰﾌﾟ名を消す: 「", name, "」"});
    p.say({"ﾌｧｲﾙとﾌｫﾙﾀﾞの削除 (最後の利用者がﾌｧｲﾙの削除に同意したとき):"});
    for (const char* section : {kSectionInstallMacros, kSectionInstallFiles}) {
        const SectionReader entries = p.package.section(section);
        walk_copied_entries(entries, p.source_folder, p.sources(), [&](const CopiedEntry& entry) {
            if (!entry.target.usable()) return true;
            if (entries.read_int(entry.keys.option, 0) != 0)
                p.say({"  残す: ", entry.target.path});
            else if (old_lists(p, true, entry.target.path))
                p.say({"  削除: ", entry.target.path, " (更新で上書きしなかったときは利用者のﾌｧｲﾙとして残す)"});
            else
                p.say({"  削除: ", entry.target.path});
            return true;
        });
    }
    walk_removal_entries(p.package.section(kSectionUninstallFiles),
                         [&](const SectionReader& entries, const char* file_key, const char* path_key) {
                             EntryTarget target;
                             resolve_expanded_target(entries, file_key, path_key, p.sources(), target);
                             if (target.usable()) p.say({"  削除: ", target.path});
                         });
    plan_old_leftovers(p, "  残す (新しい版が挙げていない前の版のﾌｧｲﾙ): ", true);
    for (int i = p.listed_count - 1; i >= 0; --i) p.say({"  空なら削除: ", p.listed[i]});
    p.say({"  削除: ", p.package_copy});
    p.say({"  残す: ", p.program_copy, " (利用者が手で削除します)"});
}

// What keeps the old version's copy from being the one the update replaces:
// null when the run is an update of it.
const char* not_an_update(const Plan& p, const char* old_copy) {
    char old_name[kInternalNameBuffer], new_name[kInternalNameBuffer];
    p.old.read_internal_name(old_name);
    p.package.read_internal_name(new_name);
    if (text_length(new_name) == 0 || !equal_ignoring_ascii_case(old_name, new_name))
        return "InternalName が前の版と違うので、別のﾊﾟｯｹｰｼﾞとして初めてｲﾝｽﾄｰﾙされます。";
    if (!same_place(old_copy, p.package_copy))
        return "UnInstallInfoPath が前の版と違うので、前の版の SETUP.ZMS のｺﾋﾟｰが見つからず、初めてのｲﾝｽﾄｰﾙになります。";
    std::uint32_t from = p.old.macro_version(), to = p.package.macro_version();
    if (from == 0 || to == 0) return "MacroVersion が 0 か数でないので、SETUP.EXE は受け付けません。";
    if (from == to) return "MacroVersion が前の版と同じなので、更新ではなくｱﾝｲﾝｽﾄｰﾙになります。";
    if (from > to) return "MacroVersion が前の版より小さいので、SETUP.EXE は更新を断ります。";
    return nullptr;
}

void start_plan(Plan& p, const char* package_path, const PlanFolders& folders, PlanLine line, void* context) {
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
}

bool takes_package(const char* path) { return platform::is_file(path) && has_package_extension(path); }

}  // namespace

bool write_install_plan(const char* package_path, const PlanFolders& folders, PlanLine line,
                        void* context) {
    if (!takes_package(package_path)) return false;
    static Plan storage;  // zero-filled, so it takes no room in the program file
    Plan& p = *new (&storage) Plan();
    start_plan(p, package_path, folders, line, context);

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

UpdatePlan write_update_plan(const char* old_path, const char* package_path, const PlanFolders& folders,
                             PlanLine line, void* context) {
    if (!takes_package(package_path)) return UpdatePlan::not_a_package;
    if (!takes_package(old_path)) return UpdatePlan::old_not_a_package;
    static Plan storage;
    Plan& p = *new (&storage) Plan();
    start_plan(p, package_path, folders, line, context);
    p.update = true;
    p.old = Package(old_path);
    p.old_users = p.old.read_users_entries();

    p.say({"更新の計画: ", p.package.path()});
    p.say({"前の版: ", p.old.path()});
    const char* how = folders.given ? " (指定)" : " (仮定)";
    p.say({"ｴﾃﾞｨﾀのﾌｫﾙﾀﾞ: ", folders.editor, how});
    p.say({"ﾏｸﾛﾌｫﾙﾀﾞ: ", folders.macro, how});
    p.say({""});

    // The old version's copy where it lies after its install: where the new
    // version looks for it.
    char info[kPathBuffer], old_copy[kPathBuffer] = "";
    p.old.read_uninstall_info_folder(info);
    uninstall_copy_path(info, p.sources(), p.package.path(), old_copy);
    if (const char* why = not_an_update(p, old_copy)) {
        p.say({"更新になりません: ", why});
        return UpdatePlan::written;
    }
    // The folders the old version made are there already.
    walk_made_folders(p.old.section(kSectionMakeDirectory), [&](const char*, char (&value)[kPathBuffer]) {
        char folder[kPathBuffer], parent[kPathBuffer];
        if (!made_folder_path(value, p.sources(), folder)) return;
        copy_folder_part(parent, folder);
        if (p.folders.exists(parent)) p.folders.add_made(folder);
    });
    static VersionEntries before, after;
    read_version_entries(p.old, before);
    read_version_entries(p.package, after);
    ByteString list, groups;
    std::array<unsigned, 10> recorded{};
    if (!first_install_menu(p, before, list, groups, recorded)) return UpdatePlan::written;

    char from[kDecimalBuffer], to[kDecimalBuffer];
    format_decimal(from, p.old.macro_version());
    format_decimal(to, p.package.macro_version());
    p.say({"更新 (MacroVersion ", from, " から ", to, " へ。前の版がｲﾝｽﾄｰﾙされていて、すべて上書きするとき):"});
    plan_made_folders(p);
    bool complete = plan_copies(p, kSectionInstallMacros, true) && plan_copies(p, kSectionInstallFiles, false);
    bool uninstallable = false;
    if (complete) {
        plan_old_leftovers(p, "  そのまま残る (新しい版にない): ", false);
        plan_updated_menu(p, before, after, list, groups, recorded);
        uninstallable = plan_uninstall_copies(p);
        plan_launch(p);
    }
    p.say({""});
    if (!complete)
        p.say({"ｱﾝｲﾝｽﾄｰﾙ: 更新が途中で止まります。ﾒﾆｭｰと記録は前の版のまま、ｺﾋﾟｰ済みのﾌｧｲﾙは新しい版のものです。"});
    else if (!uninstallable)
        p.say({"ｱﾝｲﾝｽﾄｰﾙ: SETUP.ZMS のｺﾋﾟｰが残らないので、ｱﾝｲﾝｽﾄｰﾙはできません。"});
    else
        plan_update_uninstall(p, list, groups, after);
    return UpdatePlan::written;
}

}  // namespace zmscheck
