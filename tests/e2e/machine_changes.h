// What a run changed on the machine, held against a list of the changes it
// says it made (the test build's change trace, the run's log): the files
// and keys a run may touch, their state before and after, and what differs
// without a change listed for it.
//
// The rule, as the machine shows only a run's net effect:
// - every file, folder, key and value that differs after the run is the
//   subject of a change listed as made (a value or a sub key of a deleted
//   key goes with it);
// - every subject of a change made is, after the run, as the list's last
//   change to it leaves it: there after a copy, a move to it, a write or a
//   creation; gone after a deletion, a removal or a move away. A subject the
//   run left as it found it is one it made and removed again (a temporary
//   copy) or one it wrote with what it already held (a key created that was
//   there is opened; the program copy written again with the same bytes).
#pragma once

#include <cwctype>
#include <set>
#include <sstream>

#include "tests/e2e/scenario.h"

namespace e2e {

// Paths and key names as Windows compares them: without regard to case,
// one backslash between parts, none at the end.
inline std::string comparable(const std::string& cp932) {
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

inline std::vector<TraceLine> read_trace(const std::string& path) {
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

class MachineChanges : public Scenario {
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

}  // namespace e2e
