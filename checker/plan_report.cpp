/*
 * Turns a package description file into readable lines telling what an install would do and what a
 * later uninstall would undo, handing each line to the caller's callback. One Plan carries the
 * state: folders to be made are walked first, because the copy steps accept a target only in an
 * assumed root or a folder recorded by then. A copy that cannot succeed ends the install part, and
 * the uninstall part follows only when the install completes and its own copies have a folder to
 * go to. Source files are looked up on disk, while target folders are judged from the plan alone.
 */
#include "checker/plan_report.h"

#include "checker/package_checks.h"

#include "base/cp932_text.h"
#include "package/entry_paths.h"
#include "package/package.h"
#include "package/path_rules.h"
#include "platform/files.h"

namespace zmscheck {

using namespace setup;

namespace {

// Stands in for a system folder query in FolderSources, so paths expand to the assumed folder
// whatever machine runs the plan. Gives the text length, or 0 when the copy fails.
unsigned assumed_windows(char* out, std::size_t size) {
    return copy_text({out, size}, kAssumedWindowsFolder) ? unsigned(text_length(out)) : 0;
}
unsigned assumed_system(char* out, std::size_t size) {
    return copy_text({out, size}, kAssumedSystemFolder) ? unsigned(text_length(out)) : 0;
}

// What the plan knows while it walks the install: the folders there are.
struct Plan {
    Package package;
    char source_folder[kPathBuffer];
    FolderSources sources;
    // Taken as present before the install starts, without looking at the disk.
    const char* roots[4];
    char made[64][kPathBuffer];
    int made_count;
    char listed[64][kPathBuffer];  // every folder of the list, made or not: the uninstall tries them all
    int listed_count;
    PlanLine line;
    void* context;

    // The parts are joined into one line; when they don't fit the buffer, a fixed notice goes out
    // instead, so the callback still gets a line.
    void say(std::initializer_list<const char*> parts) const {
        char text[3 * kPathBuffer + 200];
        if (!join_texts(text, parts)) copy_text(text, "  (長すぎて表示できません)");
        line(text, context);
    }
    // Compares text only. A folder that happens to exist on this machine but is neither a root nor
    // planned so far counts as absent.
    bool exists_at_install(const char* folder) const {
        for (const char* root : roots)
            if (same_path_text(folder, root)) return true;
        for (int i = 0; i < made_count; ++i)
            if (same_path_text(folder, made[i])) return true;
        return false;
    }
};

// Expansion works on a copy, so the failure message can still show the value as written in the
// package.
void plan_made_folder(Plan& p, char (&value)[kPathBuffer]) {
    char folder[kPathBuffer];
    copy_text(folder, value);
    if (!expand_with_folders(folder, p.sources, true)) {
        p.say({"  ﾌｫﾙﾀﾞを作れない (ﾊﾟｽが長すぎる): ", value});
        return;
    }
    // With the backslash left on, the part before it would be the folder itself, and the parent
    // test below would look for the very folder being made.
    if (ends_with_backslash(folder)) folder[text_length(folder) - 1] = '\0';
    // Recorded before the parent test, so the uninstall also tries folders the install could not
    // make.
    if (p.listed_count < 64) copy_text(p.listed[p.listed_count++], folder);
    char parent[kPathBuffer];
    copy_folder_part(parent, folder);
    // Only one level is made at a time, so list order matters: MACRO\A\B listed ahead of MACRO\A
    // is reported as lacking its parent.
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
    const SectionReader entries = p.package.section(section);
    int count = count_entries(entries);
    // Entries are numbered from 1, and the number selects the key names.
    for (int n = 1; n <= count; ++n) {
        const EntryKeys keys = entry_keys(std::uint32_t(n));
        char source[kPathBuffer], target[kPathBuffer];
        if (resolve_source_path(entries, keys.file, p.source_folder, source) != EntryStatus::resolved ||
            resolve_target_path(entries, keys.file, keys.path, target) != EntryStatus::resolved) {
            p.say({"  中断: [", section, "] ", keys.file, " のﾊﾟｽが長すぎます。"});
            return false;
        }
        // Expansion rewrites target in place; the menu line needs the path as it was before that.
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
            p.package.read_value(kSectionInstallMacros, keys.title, "", title, sizeof title);
            p.say({"  ﾒﾆｭｰに入れる: 「", title, "」 (", menu_path, ")"});
        }
    }
    return true;
}

void plan_removed_entry(Plan& p, const SectionReader& entries, const char* file_key,
                        const char* path_key) {
    char target[kPathBuffer];
    if (resolve_target_path(entries, file_key, path_key, target) == EntryStatus::resolved &&
        expand_with_folders(target, p.sources, true))
        p.say({"  削除: ", target});
}

// The entries the install copied: removed unless their UnInstallOption keeps them.
void plan_install_section_removal(Plan& p, const char* section) {
    // A missing option reads as 0, which means removal; any other number, such as 1, keeps the
    // file. Entries whose target cannot be resolved or expanded are passed over silently.
    const SectionReader entries = p.package.section(section);
    int count = count_entries(entries);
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

// False means only that the path is not a file or lacks the package extension. An install that
// would stop partway still gives true, since its plan was written.
bool write_install_plan(const char* package_path, const PlanFolders& folders, PlanLine line,
                        void* context) {
    if (!platform::is_file(package_path) || !has_package_extension(package_path)) return false;
    // Shared by all calls and reset at the start of each, so calls must not overlap; the line
    // callback must not start another plan.
    static Plan p;
    p = Plan{};
    p.package = Package(package_path);
    p.package.read_folder(p.source_folder);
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
    walk_made_folders(p.package.section(kSectionMakeDirectory),
                      [&](const char*, char (&value)[kPathBuffer]) { plan_made_folder(p, value); });
    // When a macro copy stops the install, the second section is not walked at all.
    bool complete = plan_copies(p, kSectionInstallMacros, true) && plan_copies(p, kSectionInstallFiles, false);

    char info[kPathBuffer];
    p.package.read_uninstall_info_folder(info);
    // The companion program comes first, the package file second. Both start empty, so the lines
    // below have valid text to print even if expansion or joining fails.
    char copies[2][kPathBuffer] = {};
    bool info_made = false;
    if (complete) {
        char companion[kPathBuffer];
        p.package.companion_program_path(companion);
        // No separator is put between folder and name, so info has to end with a backslash
        // already.
        if (expand_with_folders(info, p.sources, true) &&
            join_texts(copies[0], {info, after_last_backslash(companion)}) &&
            join_texts(copies[1], {info, after_last_backslash(package_path)})) {
            char folder[kPathBuffer];
            // Both copies go to the same folder, so testing one of them is enough.
            copy_folder_part(folder, copies[1]);
            info_made = p.exists_at_install(folder);
        }
        for (const char* copy : copies)
            p.say({"  ｱﾝｲﾝｽﾄｰﾙ用にｺﾋﾟｰ: ", copy, info_made ? "" : " (ﾌｫﾙﾀﾞがないので失敗します)"});

        char choice[kInstallToMainGroupBuffer], group[kGroupNameBuffer];
        p.package.read_install_to_main_group(choice);
        p.package.read_group_name(group);
        // Case does not matter, so "YES" chooses the main menu; any other value, blank included,
        // chooses a group.
        if (equal_ignoring_ascii_case(choice, "yes"))
            p.say({"  ﾒﾆｭｰの場所: ﾒｲﾝﾒﾆｭｰ (全部が入る空きがなければ、空いているｸﾞﾙｰﾌﾟ「", group, "」)"});
        else
            p.say({"  ﾒﾆｭｰの場所: 空いているｸﾞﾙｰﾌﾟ「", group, "」"});
        p.say({"  (ﾒﾆｭｰにもｸﾞﾙｰﾌﾟにも空きがなければ、利用者に確かめてﾌｧｲﾙのｺﾋﾟｰだけを行います)"});

        LaunchValues launch;
        p.package.read_launch_values(launch);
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
    const SectionReader macros = p.package.section(kSectionInstallMacros);
    int macro_count = count_entries(macros);
    // Each macro leaves the menu, even one whose file is kept by its option.
    for (int n = 1; n <= macro_count; ++n) {
        char title[kTitleBuffer];
        p.package.read_value(kSectionInstallMacros, entry_keys(std::uint32_t(n)).title, "", title,
                             sizeof title);
        p.say({"  ﾒﾆｭｰから外す: 「", title, "」"});
    }
    plan_install_section_removal(p, kSectionInstallMacros);
    plan_install_section_removal(p, kSectionInstallFiles);
    walk_removal_entries(p.package.section(kSectionUninstallFiles),
                         [&](const SectionReader& entries, const char* file_key, const char* path_key) {
                             plan_removed_entry(p, entries, file_key, path_key);
                         });
    // Backwards, so that subfolders go before their parents: with MACRO\A listed first and
    // MACRO\A\B second, B is tried first and A can be empty by its turn.
    for (int i = p.listed_count - 1; i >= 0; --i) p.say({"  空なら削除: ", p.listed[i]});
    p.say({"  削除: ", copies[1]});
    p.say({"  残す: ", copies[0], " (利用者が手で削除します)"});
    return true;
}

}  // namespace zmscheck
