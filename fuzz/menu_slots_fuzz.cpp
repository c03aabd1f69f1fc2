// Drives the menu list and group name edits over arbitrary stored bytes, as
// the registry may hand them over, and checks each result against a plain
// reading of the bytes: a list split at its zero bytes, a table cut in fields.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "registration/menu_slots.h"

namespace {

using setup::ByteString;
using setup::kGroupNameField;
constexpr auto kStrings = static_cast<std::size_t>(setup::kMacroListStrings);

std::string str(const ByteString& s) { return {reinterpret_cast<const char*>(s.bytes), s.length}; }

struct Bytes {
    ByteString s;
    explicit Bytes(const std::string& b) {
        CHECK(setup::byte_string_assign(s, b.data(), b.size()));
    }
};

// Stored bytes as they come, or in a form that lets a short input reach far
// slots and fields: low bytes made zero, low bytes standing for runs of zero
// bytes, each byte followed by `unit` - 1 zero bytes, each byte `unit` times,
// or the bytes repeated up to the longest length.
std::string stored_bytes(FuzzedDataProvider& in, std::size_t max_input, std::size_t max,
                         std::size_t unit) {
    int form = in.ConsumeIntegralInRange<int>(0, 5);
    std::string b = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, max_input));
    if (form == 0) return b;
    std::string out;
    if (form == 5) {
        for (std::size_t i = 0; !b.empty() && i < max; ++i) out += b[i % b.size()];
        return out;
    }
    for (char c : b) {
        auto u = static_cast<unsigned char>(c);
        if (form == 1) {
            out += u < 0xA0 ? '\0' : c;
        } else if (form == 2) {
            out.append(u < 0x40 ? u : 1, u < 0x40 ? '\0' : c);
        } else if (form == 3) {
            out += c;
            out.append(unit - 1, '\0');
        } else {
            out.append(unit, c);
        }
    }
    return out.substr(0, max);
}

// A text of up to `max` bytes, cut at its first zero byte as a C text is;
// sometimes one byte repeated, so that long texts come cheaply.
std::string text(FuzzedDataProvider& in, std::size_t max) {
    std::string t;
    if (in.ConsumeBool()) {
        t.assign(in.ConsumeIntegralInRange<std::size_t>(0, max), in.ConsumeIntegral<char>());
    } else {
        t = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, max));
    }
    return t.substr(0, t.find('\0'));
}

// Views into the list bytes read: they live as long as those bytes.
struct Strings {
    std::string_view path, title;
    bool present = false;  // both strings terminated inside the list
    bool empty() const { return path.empty() && title.empty(); }
};
using Menu = std::array<Strings, setup::kSlotCount + 1>;  // slots at [1..80]

// The 80 slots of a list: strings split at every zero byte, a missing one empty.
Menu read_menu(std::string_view list) {
    Menu menu{};
    const char* bytes = list.data();
    std::size_t at = 0;
    for (int k = 0; k < setup::kMacroListStrings; ++k) {
        const void* zero =
            at < list.size() ? std::memchr(bytes + at, 0, list.size() - at) : nullptr;
        std::size_t end = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes)
                               : list.size();
        Strings& slot = menu[k / 2 + 1];
        if (k % 2 == 0) {
            slot.path = {bytes + at, end - at};
            slot.present = zero != nullptr;
        } else {
            slot.title = {bytes + at, end - at};
            slot.present = slot.present && zero != nullptr;
        }
        at = zero ? end + 1 : list.size();
    }
    return menu;
}

bool valid_slot(int slot) { return slot >= 1 && slot <= setup::kSlotCount; }
bool valid_group(int group) { return group >= 1 && group <= setup::kGroupCount; }

std::size_t field_at(int group) { return kGroupNameField * static_cast<std::size_t>(group - 1); }

// Group g's name: its field's bytes up to the first zero byte, the field's
// end, or the table's end.
std::string held_name(const std::string& table, int group) {
    std::size_t at = field_at(group);
    if (at >= table.size()) return {};
    std::string field = table.substr(at, kGroupNameField);
    return field.substr(0, field.find('\0'));
}

// The same name read on to the first zero byte of the table.
std::string held_name_unbounded(const std::string& table, int group) {
    std::size_t at = field_at(group);
    if (at >= table.size()) return {};
    std::string rest = table.substr(at);
    return rest.substr(0, rest.find('\0'));
}

bool slots_empty(const Menu& menu, int group) {
    if (group < setup::kMainMenuGroup || group > setup::kGroupCount) return false;
    for (int s = 10 * group + 1; s <= 10 * group + 10; ++s) {
        if (!menu[s].empty()) return false;
    }
    return true;
}

// Inserts at slot s: it goes in exactly when the slot is in the list and
// empty, the list grows by the texts, and taking the pair out again (unless
// `keep`) gives back the bytes.
bool checked_insert(ByteString& list, int slot, const std::string& path, const std::string& title,
                    bool keep) {
    const std::string before = str(list);
    const Menu was = read_menu(before);
    bool takes = valid_slot(slot) && was[slot].present && was[slot].empty();
    bool in = setup::insert_menu_entry(list, slot, path.c_str(), title.c_str());
    const std::string after = str(list);
    CHECK(in == takes);
    if (!in) {
        CHECK(after == before);
        return false;
    }
    CHECK(after.size() == before.size() + path.size() + title.size());
    const Menu now = read_menu(after);
    CHECK(now[slot].present && now[slot].path == path && now[slot].title == title);
    for (int s = 1; s <= setup::kSlotCount; ++s) {
        if (s != slot) CHECK(now[s].path == was[s].path && now[s].title == was[s].title);
    }
    if (!keep) {
        CHECK(setup::remove_menu_entry(list, slot, path.c_str(), title.c_str()));
        CHECK(str(list) == before);
    }
    return true;
}

// Removes at slot s: it comes out exactly when the slot holds that pair, the
// list shrinks by the texts, and putting the pair back gives back the bytes.
bool checked_remove(ByteString& list, int slot, const std::string& path, const std::string& title,
                    bool keep_out) {
    const std::string before = str(list);
    Strings held = valid_slot(slot) ? read_menu(before)[slot] : Strings{};
    bool out = setup::remove_menu_entry(list, slot, path.c_str(), title.c_str());
    const std::string after = str(list);
    CHECK(out == (held.present && held.path == path && held.title == title));
    if (!out) {
        CHECK(after == before);
        return false;
    }
    CHECK(after.size() + path.size() + title.size() == before.size());
    Menu now = read_menu(after);
    CHECK(now[slot].present && now[slot].empty());
    CHECK(setup::insert_menu_entry(list, slot, path.c_str(), title.c_str()));
    CHECK(str(list) == before);
    if (keep_out) CHECK(setup::remove_menu_entry(list, slot, path.c_str(), title.c_str()));
    return true;
}

void checked_set(ByteString& groups, int group, const std::string& name) {
    const std::string before = str(groups);
    setup::set_group_name(groups, group, name.c_str());
    const std::string after = str(groups);
    std::string want = before;
    if (valid_group(group) && field_at(group) + kGroupNameField <= before.size()) {
        std::string field = name.substr(0, kGroupNameField - 1);
        field.resize(kGroupNameField, '\0');
        want.replace(field_at(group), kGroupNameField, field);
    }
    CHECK(after == want);
}

bool checked_clear(ByteString& groups, const ByteString& list, int group, const std::string& name) {
    const std::string before = str(groups);
    bool cleared = setup::clear_group_name(groups, list, group, name.c_str());
    const std::string after = str(groups);
    const std::string list_bytes = str(list);
    bool want = valid_group(group) && slots_empty(read_menu(list_bytes), group) &&
                held_name(before, group) == name;
    CHECK(cleared == want);
    std::string blanked = before;
    if (cleared && field_at(group) < before.size()) {
        std::size_t n = std::min(kGroupNameField, before.size() - field_at(group));
        blanked.replace(field_at(group), n, n, '\0');
    }
    CHECK(after == blanked);
    return cleared;
}

// The choice against the plain reading: the main menu when asked for and all
// n fit, else the first unnamed group with ten empty slots, else no room.
void check_choice(const setup::SlotChoice& c, const std::string& list_bytes,
                  const std::string& groups, int n, bool to_main) {
    const Menu list = read_menu(list_bytes);
    int want = setup::kNoRoomGroup;
    if (n >= 1 && n <= 10) {
        int free_main = 0;
        for (int s = 1; s <= setup::kSlotsPerGroup; ++s) free_main += list[s].empty();
        if (to_main && free_main >= n) want = setup::kMainMenuGroup;
        for (int g = 1; g <= setup::kGroupCount && want == setup::kNoRoomGroup; ++g) {
            bool named = field_at(g) < groups.size() && groups[field_at(g)] != '\0';
            if (!named && slots_empty(list, g)) want = g;
        }
    }
    CHECK(c.group == want);
    int last = 0;
    for (int i = 0; i < 10; ++i) {
        int s = c.slots[i];
        if (i >= n || c.group == setup::kNoRoomGroup) {
            CHECK(s == 0);
            continue;
        }
        CHECK(s > last);  // one slot per macro, in the macros' order
        CHECK(s > setup::kSlotsPerGroup * c.group && s <= setup::kSlotsPerGroup * (c.group + 1));
        CHECK(list[s].empty());
        if (c.group != setup::kMainMenuGroup) CHECK(s == setup::kSlotsPerGroup * c.group + i + 1);
        last = s;
    }
}

// Walks over a list as stored answer as over its completed copy.
void check_walks_as_completed(const ByteString& list, const ByteString& groups, int n,
                              const char* to_main) {
    Bytes full(str(list));
    Bytes full_groups(str(groups));
    CHECK(setup::complete_macro_list(full.s));
    CHECK(setup::complete_group_name_table(full_groups.s));
    for (int g = -1; g <= setup::kNoRoomGroup + 1; ++g) {
        CHECK(setup::group_slots_empty(list, g) == setup::group_slots_empty(full.s, g));
    }
    CHECK(setup::macro_list_all_empty(list) == setup::macro_list_all_empty(full.s));
    setup::SlotChoice a = setup::choose_menu_slots(list, groups, n, to_main);
    setup::SlotChoice b = setup::choose_menu_slots(full.s, full_groups.s, n, to_main);
    CHECK(a.group == b.group && a.slots == b.slots);
}

// The decisions of the edit sequence: taken from the input while it lasts,
// then from a generator seeded with the input, so that short inputs still
// drive a sequence of edits.
struct Choices {
    FuzzedDataProvider& in;
    std::uint64_t state;
    int range(int lo, int hi) {
        if (in.remaining_bytes() > 0) return in.ConsumeIntegralInRange<int>(lo, hi);
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return lo + static_cast<int>(state % static_cast<std::uint64_t>(hi - lo + 1));
    }
    bool flag() { return range(0, 1) == 1; }
};

std::uint64_t seed_of(const std::uint8_t* data, std::size_t size) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h | 1;
}

// A slot for the next edit: any number (also out of range), one of the
// chosen slots, or a slot that holds something.
int pick_slot(Choices& in, const ByteString& list, const setup::SlotChoice& choice) {
    switch (in.range(0, 2)) {
        case 0:
            return in.range(-2, 83);
        case 1:
            return choice.slots[static_cast<std::size_t>(in.range(0, 9))];
        default: {
            const std::string bytes = str(list);
            const Menu menu = read_menu(bytes);
            int taken[setup::kSlotCount];
            int count = 0;
            for (int s = 1; s <= setup::kSlotCount; ++s) {
                if (!menu[s].empty()) taken[count++] = s;
            }
            return count ? taken[in.range(0, count - 1)] : 1;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string stored_list = stored_bytes(in, 255, 4000, 2);
    const std::string stored_groups = stored_bytes(in, 255, 260, kGroupNameField);
    const int n = in.ConsumeIntegralInRange<int>(-1, 11);
    // The reader hands over at most three characters in a 4-byte buffer.
    static constexpr const char* kToMain[] = {"yes", "YES", "Yes", "yEs", "no", "y", "1", ""};
    char to_main[4] = {};
    std::size_t pick_to_main = in.ConsumeIntegralInRange<std::size_t>(0, std::size(kToMain));
    const std::string to_main_text =
        pick_to_main < std::size(kToMain) ? kToMain[pick_to_main] : in.ConsumeBytesAsString(3);
    std::memcpy(to_main, to_main_text.data(), to_main_text.size());
    const bool says_yes = (to_main[0] | 0x20) == 'y' && (to_main[1] | 0x20) == 'e' &&
                          (to_main[2] | 0x20) == 's';
    std::string paths[3], titles[3];
    for (int i = 0; i < 3; ++i) {
        paths[i] = text(in, 300);
        titles[i] = text(in, 255);
    }
    const std::string group_name = text(in, 40);

    Bytes raw_list(stored_list);
    Bytes raw_groups(stored_groups);
    Bytes list(stored_list);
    Bytes groups(stored_groups);
    CHECK(setup::complete_macro_list(list.s));
    CHECK(setup::complete_group_name_table(groups.s));

    // Completion appends zero bytes only, and a completed list stays as it is.
    const std::string completed = str(list.s);
    CHECK(completed.compare(0, stored_list.size(), stored_list) == 0);
    CHECK(completed.find_first_not_of('\0', stored_list.size()) == std::string::npos);
    CHECK(completed.size() - stored_list.size() <= kStrings);
    const Menu completed_menu = read_menu(completed);
    CHECK(completed_menu[setup::kSlotCount].present);
    CHECK(setup::complete_macro_list(list.s) && str(list.s) == completed);
    const std::string completed_groups = str(groups.s);
    CHECK(completed_groups.size() == std::max(stored_groups.size(), setup::kGroupNameTableLength));
    CHECK(completed_groups.compare(0, stored_groups.size(), stored_groups) == 0);
    CHECK(completed_groups.find_first_not_of('\0', stored_groups.size()) == std::string::npos);

    check_walks_as_completed(raw_list.s, raw_groups.s, n, to_main);
    for (int g = -1; g <= setup::kNoRoomGroup + 1; ++g) {
        CHECK(setup::group_slots_empty(list.s, g) == slots_empty(completed_menu, g));
    }
    CHECK(setup::macro_list_all_empty(list.s) ==
          (completed.find_first_not_of('\0') >= kStrings));
    const setup::SlotChoice choice = setup::choose_menu_slots(list.s, groups.s, n, to_main);
    check_choice(choice, completed, completed_groups, n, says_yes);

    // The install and the uninstall: every chosen slot takes its macro, the
    // group gets its name, and taking all out again restores both lists.
    if (choice.group != setup::kNoRoomGroup) {
        for (int i = 0; i < n; ++i) {
            CHECK(checked_insert(list.s, choice.slots[i], paths[i % 3], titles[i % 3], true));
        }
        checked_set(groups.s, choice.group, group_name);
        for (int i = n - 1; i >= 0; --i) {
            CHECK(checked_remove(list.s, choice.slots[i], paths[i % 3], titles[i % 3], true));
        }
        CHECK(str(list.s) == completed);
        if (choice.group != setup::kMainMenuGroup) {
            bool fits = group_name.size() < kGroupNameField;
            CHECK(checked_clear(groups.s, list.s, choice.group, group_name) == fits);
        }
    }

    // Then a sequence of edits, on the completed lists or on the stored ones.
    Choices pick_next{in, seed_of(data, size)};
    for (int op = 0; op < 32 || in.remaining_bytes() > 0; ++op) {
        bool on_raw = pick_next.flag();
        ByteString& l = on_raw ? raw_list.s : list.s;
        ByteString& t = on_raw ? raw_groups.s : groups.s;
        int pick = pick_next.range(0, 2);
        switch (pick_next.range(0, 4)) {
            case 0:
                checked_insert(l, pick_slot(pick_next, l, choice), paths[pick], titles[pick],
                               pick_next.flag());
                break;
            case 1: {
                int slot = pick_slot(pick_next, l, choice);
                if (pick_next.flag() && valid_slot(slot)) {
                    // The pair the slot holds, as an uninstall would name it,
                    // or one that differs from it by a last byte.
                    const std::string bytes = str(l);
                    const Strings held = read_menu(bytes)[slot];
                    std::string path(held.path), title(held.title);
                    std::string& changed = pick_next.flag() ? path : title;
                    switch (pick_next.range(0, 2)) {
                        case 0: break;
                        case 1: changed += static_cast<char>(pick_next.range(1, 255)); break;
                        default: if (!changed.empty()) changed.pop_back(); break;
                    }
                    checked_remove(l, slot, path, title, pick_next.flag());
                } else {
                    checked_remove(l, slot, paths[pick], titles[pick], pick_next.flag());
                }
                break;
            }
            case 2:
                checked_set(t, pick_next.range(-1, 9), pick ? group_name : paths[0]);
                break;
            case 3: {
                int g = pick_next.range(-1, 9);
                std::string name = group_name;
                if (valid_group(g) && pick == 1) name = held_name(str(t), g);
                if (valid_group(g) && pick == 2) name = held_name_unbounded(str(t), g);
                checked_clear(t, l, g, name);
                break;
            }
            default: {
                int count = pick_next.range(-1, 11);
                check_choice(setup::choose_menu_slots(l, t, count, to_main), str(l), str(t), count,
                             says_yes);
                if (on_raw) check_walks_as_completed(l, t, count, to_main);
                break;
            }
        }
        // Edits of a completed list keep it complete.
        if (!on_raw) {
            std::string before = str(list.s);
            CHECK(setup::complete_macro_list(list.s) && str(list.s) == before);
        }
    }
    return 0;
}
