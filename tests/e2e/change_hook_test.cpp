// The change hook tells every change a run makes, and nothing it does not:
// SETUP_CUT.EXE writes each change its hook is told to a trace file
// (SETUP_CHANGE_TRACE, platform/win32/cut_points.h), and the trace of an
// install, an update and an uninstall is held against what the rig sees
// change in the files and the registry the run may touch.
//
// The rule, as the machine shows only a run's net effect:
// - every file, folder, key and value that differs after the run is the
//   subject of a change the hook was told was made (a value or a sub key of
//   a deleted key goes with it);
// - every subject of a change made is, after the run, as the trace's last
//   change to it leaves it: there after a copy, a move to it, a write or a
//   creation; gone after a deletion, a removal or a move away. A subject the
//   run left as it found it is one it made and removed again (a temporary
//   copy) or one it wrote with what it already held (a key created that was
//   there is opened; the program copy written again with the same bytes).
#include "tests/e2e/scenario.h"

#include <cwctype>
#include <set>
#include <sstream>

namespace e2e {
namespace {

const std::string kName = "ﾌｯｸ ﾃｽﾄ";

std::string zms(const std::string& version) {
    return "[Zentrope Macro Setup]\r\nSetupVersion=30\r\nSetupName=" + kName +
           "\r\nInternalName=HookPack\r\nMacroVersion=" + version +
           "\r\nUnInstallInfoPath=\\macrodir\\Pack\\\r\n"
           "[Install Macros]\r\nFileName1=one.mac\r\nMacroTitle1=一つ目\r\n"
           "FileName2=two.mac\r\nPath2=\\macrodir\\Pack\\\r\nMacroTitle2=二つ目\r\n"
           "[Install Files]\r\nFileName1=readme.txt\r\nPath1=\\macrodir\\Pack\\\r\n"
           "FileName2=log.txt\r\nPath2=\\macrodir\\Pack\\Data\\\r\n"
           "[UnInstall Files]\r\nFileName1=cache.dat\r\nPath1=\\macrodir\\Pack\\Data\\\r\n"
           "[Make Directory]\r\n1=\\macrodir\\Pack\r\n2=\\macrodir\\Pack\\Data\r\n"
           "[Group]\r\nInstallToMainGroup=no\r\nGroupName=ﾌｯｸ\r\n";
}

// Paths and key names as Windows compares them: without regard to case,
// one backslash between parts, none at the end.
std::string comparable(const std::string& cp932) {
    std::wstring w = widen(cp932);
    std::wstring out;
    for (wchar_t c : w) {
        if (c == L'\\' && !out.empty() && out.back() == L'\\') continue;
        out += wchar_t(std::towlower(c));
    }
    while (!out.empty() && out.back() == L'\\') out.pop_back();
    return narrow(out);
}

struct TraceLine {
    std::string kind, subject, detail;
    unsigned long error = 0;
};

std::vector<TraceLine> read_trace(const std::string& path) {
    std::vector<TraceLine> lines;
    std::istringstream in(file_exists(path) ? read_file(path) : "");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        TraceLine t;
        std::istringstream fields(line);
        std::string error;
        std::getline(fields, t.kind, '\t');
        std::getline(fields, t.subject, '\t');
        std::getline(fields, t.detail, '\t');
        std::getline(fields, error, '\t');
        t.error = std::stoul(error);
        lines.push_back(t);
    }
    return lines;
}

class ChangeHook : public Scenario {
protected:
    // Everything a run may change, by comparable name: a file's bytes and
    // attributes, a folder, a key, a value's type and bytes.
    using State = std::map<std::string, std::string>;

    // Where a run may change anything: the test's folder and these keys.
    std::vector<std::string> watched() const {
        return {comparable(root_), comparable("HKCU\\Software\\Pelquorin"),
                comparable("HKCU\\Software\\Wexly"), comparable(std::string("HKLM\\") + kUninstallKey),
                comparable(std::string("HKCU\\") + kUserUninstallList)};
    }

    State state() const {
        State s;
        for (const auto& [path, content] : snapshot_files(root_)) {
            DWORD attributes = GetFileAttributesW(widen(path).c_str());
            s[comparable(path)] = content + "|" + std::to_string(attributes);
        }
        RegSnapshot registry = snapshot_registry();
        snapshot_key(HKEY_CURRENT_USER, "HKCU\\", kUserUninstallList, registry);
        for (const auto& [name, value] : registry)
            s[comparable(name)] = std::to_string(value.type) + "|" + value.data;
        return s;
    }

    std::string trace_path() const { return root_ + ".trace"; }

    // One run agreeing to everything with the trace on; the trace's lines.
    std::vector<TraceLine> traced_run(const std::string& folder, State& before, State& after) {
        DeleteFileA(trace_path().c_str());
        before = state();
        SetEnvironmentVariableA("SETUP_CHANGE_TRACE", trace_path().c_str());
        RunOptions o;
        o.program = folder + "\\SETUP.EXE";
        o.working_folder = folder;
        RunResult r = run_program(o, agree_to_everything);
        SetEnvironmentVariableA("SETUP_CHANGE_TRACE", nullptr);
        EXPECT_FALSE(r.timed_out) << r.transcript();
        EXPECT_EQ(r.exit_code, 0u) << r.transcript();
        after = state();
        return read_trace(trace_path());
    }

    // What differs between the machine's two states and is not explained by
    // the trace, one line each; empty when the trace is the run's changes.
    std::string unexplained(const std::vector<TraceLine>& trace, const State& before,
                            const State& after) const {
        const std::vector<std::string> places = watched();
        auto below = [](const std::string& name, const std::string& place) {
            return name == place || name.rfind(place + "\\", 0) == 0;
        };
        auto is_watched = [&](const std::string& name) {
            for (const std::string& place : places)
                if (below(name, place)) return true;
            return false;
        };
        // A key opened on the way to a watched one (Software\Wexly made below HKCU).
        auto above_watched = [&](const std::string& name) {
            for (const std::string& place : places)
                if (place.rfind(name + "\\", 0) == 0) return true;
            return false;
        };
        // The trace's last word on each subject of a change made: there or gone.
        std::map<std::string, bool> there;
        std::vector<std::string> deleted_keys;
        for (const TraceLine& t : trace) {
            if (t.error != 0) continue;
            std::string subject = comparable(t.subject);
            bool gone = t.kind == "file_deleted" || t.kind == "folder_removed" ||
                        t.kind == "key_deleted" || t.kind == "value_deleted";
            if (t.kind == "file_moved" || t.kind == "file_replaced") there[comparable(t.detail)] = false;
            if (t.kind == "key_created") {
                // Every missing key along the path below the parent is made.
                for (std::size_t at = comparable(t.detail).size() + 1;
                     (at = subject.find('\\', at)) != std::string::npos; ++at)
                    if (is_watched(subject.substr(0, at))) there[subject.substr(0, at)] = true;
                if (!is_watched(subject) && above_watched(subject)) continue;
            }
            if (t.kind == "key_deleted") {
                for (auto& [name, is_there] : there)
                    if (name.rfind(subject + "\\", 0) == 0) is_there = false;
                deleted_keys.push_back(subject + "\\");
            }
            there[subject] = !gone;
        }
        std::string out;
        std::set<std::string> names;
        for (const auto& [name, value] : before) names.insert(name);
        for (const auto& [name, value] : after) names.insert(name);
        for (const std::string& name : names) {
            auto b = before.find(name), a = after.find(name);
            bool changed = (b == before.end()) != (a == after.end()) ||
                           (b != before.end() && a != after.end() && b->second != a->second);
            if (!changed || there.count(name)) continue;
            bool under_deleted_key = false;
            for (const std::string& key : deleted_keys)
                under_deleted_key = under_deleted_key || name.rfind(key, 0) == 0;
            if (!under_deleted_key) out += "changed without the hook: " + to_utf8(name) + "\n";
        }
        for (const auto& [name, is_there] : there) {
            if (!is_watched(name))
                out += "hooked outside what the rig watches: " + to_utf8(name) + "\n";
            else if (is_there != (after.count(name) != 0))
                out += std::string(is_there ? "hooked as there, but gone: " : "hooked as gone, but there: ") +
                       to_utf8(name) + "\n";
        }
        return out;
    }

    static std::set<std::string> kinds(const std::vector<TraceLine>& trace) {
        std::set<std::string> out;
        for (const TraceLine& t : trace)
            if (t.error == 0) out.insert(t.kind);
        return out;
    }
};

TEST_F(ChangeHook, AnInstallAnUpdateAndAnUninstallChangeWhatTheHookIsTold) {
    std::string exe = rig_paths().setup_exe;
    std::string cut_exe = exe.substr(0, exe.rfind('\\') + 1) + "SETUP_CUT.EXE";
    ASSERT_TRUE(file_exists(cut_exe)) << cut_exe;
    std::string macros = editor_ + "\\MACRO";
    install_editor_with_macro_folder(macros);
    set_value(HKEY_CURRENT_USER, kAssignKey, "Amacro", REG_BINARY,
              macro_list_with({{1, {"user.mac", "私の"}}}));
    write_file(macros + "\\user.mac", "mine");
    std::string folders[2];
    for (int i = 0; i < 2; ++i) {
        std::string v = std::to_string(3 + i);
        folders[i] = write_package("v" + v, zms(v));
        copy_file(cut_exe, folders[i] + "\\SETUP.EXE");
        for (const char* n : {"one.mac", "two.mac", "readme.txt", "log.txt"})
            write_file(folders[i] + "\\" + n, std::string(3000, v[0]) + n);
    }
    struct Step {
        const char* name;
        std::string folder;
        std::set<std::string> kinds;  // of changes made, at least
    } steps[] = {
        {"install", folders[0], {"file_copied", "folder_made", "key_created", "value_set", "profile_written"}},
        {"update", folders[1], {"file_copied", "value_set"}},
        {"uninstall", macros + "\\Pack", {"file_deleted", "folder_removed", "key_deleted", "value_set"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        State before, after;
        std::vector<TraceLine> trace = traced_run(step.folder, before, after);
        EXPECT_NE(before, after);
        EXPECT_EQ(unexplained(trace, before, after), "") << read_file(trace_path());
        std::set<std::string> made = kinds(trace);
        for (const std::string& kind : step.kinds) EXPECT_TRUE(made.count(kind)) << kind;
    }
    EXPECT_FALSE(file_exists(macros + "\\Pack\\SETUP.ZMS"));
}

}  // namespace
}  // namespace e2e
