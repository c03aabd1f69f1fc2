#include "registration/menu_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace setup {
namespace {

using namespace std::string_literals;

// An owned copy of test bytes in the program's own string type.
struct Bytes {
    ByteString s;
    explicit Bytes(const std::string& b) { EXPECT_TRUE(byte_string_assign(s, b.data(), b.size())); }
    std::string str() const { return {reinterpret_cast<const char*>(s.bytes), s.length}; }
};

using Entry = std::pair<std::string, std::string>;  // path, title
using Slots = std::map<int, Entry>;

// A menu list of 80 slots with the given entries, then the editor's own bytes.
std::string menu(const Slots& slots, const std::string& tail = "") {
    std::string out;
    for (int s = 1; s <= kSlotCount; ++s) {
        auto it = slots.find(s);
        if (it == slots.end()) {
            out.append(2, '\0');
        } else {
            out += it->second.first + '\0' + it->second.second + '\0';
        }
    }
    return out + tail;
}

// Slots from..to filled, except those in `free`.
Slots filled(int from, int to, std::vector<int> free = {}) {
    Slots slots;
    for (int s = from; s <= to; ++s) {
        if (std::find(free.begin(), free.end(), s) == free.end()) {
            slots[s] = {"m" + std::to_string(s) + ".mac", "t" + std::to_string(s)};
        }
    }
    return slots;
}

Slots merge(Slots a, const Slots& b) {
    a.insert(b.begin(), b.end());
    return a;
}

std::string group_names(const std::map<int, std::string>& names) {
    std::string table(kGroupNameTableLength, '\0');
    for (const auto& [g, name] : names) table.replace(kGroupNameField * (g - 1), name.size(), name);
    return table;
}

std::vector<int> used_slots(const SlotChoice& c, int n) {
    return {c.slots.begin(), c.slots.begin() + n};
}

// Groups 1 to 3 in use through their first slot, their last slot, all ten;
// with groups 4 to 7 named, every group is taken.
const Slots kGroups1To3Used = merge(filled(11, 11), merge(filled(30, 30), filled(31, 40)));
const std::map<int, std::string> kGroups4To7Named = {{4, "D"}, {5, "E"}, {6, "F"}, {7, "G"}};

TEST(ChooseMenuSlots, PicksMainMenuOrFirstFreeGroup) {
    struct Case {
        const char* what;
        Slots list;
        std::map<int, std::string> names;
        int n;
        const char* to_main;
        int group;
        std::vector<int> slots;
    };
    const Case cases[] = {
        {"empty menu, yes", {}, {}, 3, "yes", 0, {1, 2, 3}},
        {"YES", {}, {}, 1, "YES", 0, {1}},
        {"Yes", {}, {}, 1, "Yes", 0, {1}},
        {"no", {}, {}, 2, "no", 1, {11, 12}},
        {"y", {}, {}, 1, "y", 1, {11}},
        {"1", {}, {}, 1, "1", 1, {11}},
        {"empty text", {}, {}, 1, "", 1, {11}},
        {"free main slots apart", filled(1, 10, {3, 7}), {}, 2, "yes", 0, {3, 7}},
        {"all ten main slots", {}, {}, 10, "yes", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"too few main slots: whole package into a group", filled(1, 10, {4}), {}, 2, "yes", 1,
         {11, 12}},
        {"title without path is taken in the main menu",
         merge(filled(1, 10, {2, 5}), {{2, {"", "t"}}}), {}, 1, "yes", 0, {5}},
        {"title without path makes a group taken", {{20, {"", "t"}}}, {}, 1, "no", 2, {21}},
        {"path without title makes a group taken", {{15, {"p", ""}}}, {}, 1, "no", 2, {21}},
        {"used-unnamed, named-empty, then free", {{13, {"x.mac", "X"}}}, {{2, "Tools"}}, 2, "no",
         3, {31, 32}},
        {"neighbours' slots do not take group 1", merge(filled(1, 10), filled(21, 21)), {}, 1,
         "yes", 1, {11}},
        {"only group 7 free", kGroups1To3Used, {{4, "D"}, {5, "E"}, {6, "F"}}, 10, "no", 7,
         {71, 72, 73, 74, 75, 76, 77, 78, 79, 80}},
        {"slot 80 takes group 7", merge(kGroups1To3Used, {{80, {"", "t"}}}),
         {{4, "D"}, {5, "E"}, {6, "F"}}, 1, "no", 8, {}},
        {"every group taken", kGroups1To3Used, kGroups4To7Named, 1, "no", 8, {}},
        {"every group taken, main too full", merge(filled(1, 10, {6}), kGroups1To3Used),
         kGroups4To7Named, 2, "yes", 8, {}},
        {"no macros", {}, {}, 0, "yes", 8, {}},
        {"more than ten macros", {}, {}, 11, "no", 8, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes list(menu(c.list));
        Bytes names(group_names(c.names));
        SlotChoice got = choose_menu_slots(list.s, names.s, c.n, c.to_main);
        EXPECT_EQ(got.group, c.group);
        int n = static_cast<int>(c.slots.size());
        EXPECT_EQ(used_slots(got, n), c.slots);
        for (int i = n; i < 10; ++i) EXPECT_EQ(got.slots[i], 0) << "macro " << i + 1;
    }
}

TEST(GroupSlotsEmpty, LooksAtItsOwnTenSlotsOnly) {
    struct Case {
        Slots list;
        int group;
        bool empty;
    };
    const Case cases[] = {
        {filled(11, 80), 0, true},   {filled(10, 10), 0, false},
        {filled(10, 10), 1, true},   {filled(21, 21), 1, true},
        {filled(11, 11), 1, false},  {{{80, {"", "t"}}}, 7, false},
        {filled(1, 70), 7, true},    {{}, -1, false},
        {{}, 8, false},
    };
    for (const auto& c : cases) {
        Bytes list(menu(c.list));
        EXPECT_EQ(group_slots_empty(list.s, c.group), c.empty) << "group " << c.group;
    }
}

TEST(InsertMenuEntry, PutsPairIntoEmptySlotKeepingEverythingElse) {
    Bytes list(std::string(160, '\0'));
    ASSERT_TRUE(insert_menu_entry(list.s, 1, "a\\b.m", "T"));
    EXPECT_EQ(list.str(), "a\\b.m\0T\0"s + std::string(158, '\0'));
    EXPECT_EQ(list.s.length, 166u);

    // Slot 80, between a filled neighbour and the editor's own trailing bytes.
    const std::string tail = "\x01\xff" "ed\0it"s;
    Bytes last(menu(filled(79, 79), tail));
    ASSERT_TRUE(insert_menu_entry(last.s, 80, "\x83\x5c.mac", "\x83\x5c"));
    EXPECT_EQ(last.str(), menu(merge(filled(79, 79), {{80, {"\x83\x5c.mac", "\x83\x5c"}}}), tail));
}

TEST(InsertMenuEntry, RefusesSlotThatIsTakenOrOutOfRange) {
    const std::string before = menu({{5, {"", "t"}}, {6, {"p", ""}}, {7, {"p", "t"}}}, "x");
    for (int slot : {5, 6, 7, 0, -1, 81}) {
        Bytes list(before);
        EXPECT_FALSE(insert_menu_entry(list.s, slot, "new.mac", "New")) << "slot " << slot;
        EXPECT_EQ(list.str(), before) << "slot " << slot;
    }
}

TEST(MenuEntry, InsertThenRemoveGivesBackTheBytes) {
    struct Case {
        std::string list;
        int slot;
        Entry entry;
    };
    const Case cases[] = {
        {menu({}), 1, {"a.mac", "A"}},
        {menu(filled(1, 9)), 10, {"\x83\x5c\\x.mac", "\x83\x5c\x83\x5c"}},
        {menu(merge(filled(10, 10), filled(12, 12))), 11, {"b.mac", ""}},
        {menu(filled(1, 79), "\x81\x40tail"), 80, {"c.mac", "C"}},
        {menu({}, "\0\0\0"s), 80, {"", "only title"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        Bytes list(c.list);
        const auto& [path, title] = c.entry;
        ASSERT_TRUE(insert_menu_entry(list.s, c.slot, path.c_str(), title.c_str()));
        EXPECT_EQ(list.s.length, c.list.size() + path.size() + title.size());
        ASSERT_TRUE(remove_menu_entry(list.s, c.slot, path.c_str(), title.c_str()));
        EXPECT_EQ(list.str(), c.list);
    }
}

TEST(RemoveMenuEntry, LeavesListWhenPairDiffers) {
    const std::string before = menu({{3, {"dir\\x.mac", "Title"}}, {4, {"y.mac", "Y"}}}, "z");
    struct Case {
        int slot;
        const char* path;
        const char* title;
    };
    const Case cases[] = {
        {3, "dir\\x.mac", "Other"}, {3, "dir\\x.mac", "Titl"}, {3, "dir\\x.mac", "Titles"},
        {3, "dir\\x.ma", "Title"},  {3, "DIR\\x.mac", "Title"}, {3, "dir\\x.mac", "title"},
        {3, "y.mac", "Y"},          {2, "dir\\x.mac", "Title"}, {0, "", ""},
        {81, "", ""},
    };
    for (const auto& c : cases) {
        Bytes list(before);
        EXPECT_FALSE(remove_menu_entry(list.s, c.slot, c.path, c.title))
            << c.slot << " " << c.path << " " << c.title;
        EXPECT_EQ(list.str(), before);
    }
    Bytes list(before);
    ASSERT_TRUE(remove_menu_entry(list.s, 4, "y.mac", "Y"));
    EXPECT_EQ(list.str(), menu({{3, {"dir\\x.mac", "Title"}}}, "z"));
}

TEST(SetGroupName, RewritesWholeFieldOfThatGroupOnly) {
    const std::string thirty = "\x83\x5c" + std::string(28, 'n');
    std::string before = group_names({{2, "B"}, {3, std::string(30, 'o')}, {4, "D"}}) + "extra";
    Bytes table(before);

    set_group_name(table.s, 3, thirty.c_str());
    std::string want = before;
    want.replace(62, 30, thirty);
    EXPECT_EQ(table.str(), want);

    set_group_name(table.s, 3, "ab");
    want.replace(62, 31, "ab" + std::string(29, '\0'));
    EXPECT_EQ(table.str(), want);

    // A name longer than a field must not reach the next one.
    set_group_name(table.s, 3, std::string(40, 'L').c_str());
    want.replace(62, 31, std::string(30, 'L') + '\0');
    EXPECT_EQ(table.str(), want);

    set_group_name(table.s, 3, "");
    want.replace(62, 31, std::string(31, '\0'));
    EXPECT_EQ(table.str(), want);

    for (int g : {0, 8, -1}) set_group_name(table.s, g, "bad");
    EXPECT_EQ(table.str(), want);

    // A field beyond a short table is not written.
    Bytes short_table(std::string(40, '\0'));
    set_group_name(short_table.s, 1, "one");
    set_group_name(short_table.s, 2, "two");
    EXPECT_EQ(short_table.str(), "one" + std::string(37, '\0'));
}

TEST(ClearGroupName, BlanksOnlyAnEmptyGroupUnderThePackagesName) {
    const std::string names = group_names({{1, "Mine"}, {2, "Tools"}, {7, std::string(30, 'z')}});
    struct Case {
        const char* what;
        Slots list;
        int group;
        std::string package_name;
        bool cleared;
    };
    const Case cases[] = {
        {"empty and named so", {}, 2, "Tools", true},
        {"thirty-byte name", {}, 7, std::string(30, 'z'), true},
        {"another entry still in the group", {{30, {"other.mac", "O"}}}, 2, "Tools", false},
        {"a title alone still in the group", {{11, {"", "O"}}}, 1, "Mine", false},
        {"entry in the next group does not count", {{21, {"other.mac", "O"}}}, 1, "Mine", true},
        {"name renamed since", {}, 2, "Tool", false},
        {"longer package name", {}, 2, "Toolsx", false},
        {"case differs", {}, 2, "tools", false},
        {"unnamed group and no package name", {}, 3, "", true},
        {"group 0", {}, 0, "", false},
        {"group 8", {}, 8, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes table(names);
        Bytes list(menu(c.list));
        EXPECT_EQ(clear_group_name(table.s, list.s, c.group, c.package_name.c_str()), c.cleared);
        std::string want = names;
        if (c.cleared) want.replace(31 * (c.group - 1), 31, std::string(31, '\0'));
        EXPECT_EQ(table.str(), want);
    }

    // A field with no zero byte holds a 31-byte name that no package name reaches.
    std::string full = std::string(31, 'q') + "next";
    Bytes table(full + std::string(kGroupNameTableLength - full.size(), '\0'));
    Bytes list(menu({}));
    EXPECT_FALSE(clear_group_name(table.s, list.s, 1, std::string(30, 'q').c_str()));
    EXPECT_FALSE(clear_group_name(table.s, list.s, 1, (std::string(31, 'q') + "next").c_str()));
}

TEST(FollowUpdate, EachMacroTakesItsOwnSlotOrAFreeOneOfTheGroup) {
    const Entry a{"a.mac", "A"}, b{"b.mac", "B"}, c{"c.mac", "C"}, b2{"b2.mac", "B2"},
        d{"d.mac", "D"};
    const Entry users{"b.mac", "my B"};
    struct Case {
        const char* what;
        Slots list;                   // before the update
        std::vector<unsigned> recorded;
        std::vector<Entry> before, after;
        Slots want;
        std::vector<int> slots;       // of the new version's macros
        int group;
    };
    const Case cases[] = {
        {"same macros stay where they are", {{21, a}, {22, b}}, {21, 22}, {a, b}, {a, b},
         {{21, a}, {22, b}}, {21, 22}, 2},
        {"renamed into its slot, dropped emptied", {{21, a}, {22, b}, {23, c}}, {21, 22, 23},
         {a, b, c}, {a, b2}, {{21, a}, {22, b2}}, {21, 22}, 2},
        {"an added macro takes the first free slot", {{21, a}, {22, b}, {23, {"x", "X"}}},
         {21, 22}, {a, b}, {a, b, d}, {{21, a}, {22, b}, {23, {"x", "X"}}, {24, d}},
         {21, 22, 24}, 2},
        {"a slot the user changed stays, its macro moves", {{21, a}, {22, users}}, {21, 22},
         {a, b}, {a, b}, {{21, a}, {22, users}, {23, b}}, {21, 23}, 2},
        {"a slot a dropped macro left is free again", {{21, a}, {22, users}, {23, c}},
         {21, 22, 23}, {a, b, c}, {a, b}, {{21, a}, {22, users}, {23, b}}, {21, 23}, 2},
        {"no room in the group: not in the menu", merge(filled(22, 30), {{21, a}}),
         {21}, {a}, {a, d}, merge(filled(22, 30), {{21, a}}), {21, 0}, 2},
        {"main menu", {{1, {"own", "O"}}, {4, a}}, {4}, {a}, {a, d},
         {{1, {"own", "O"}}, {2, d}, {4, a}}, {4, 2}, 0},
        {"a rerun after the menu was written", {{21, a}, {22, b2}}, {21, 22}, {a, b, c}, {a, b2},
         {{21, a}, {22, b2}}, {21, 22}, 2},
        {"nothing recorded: files only", {{21, a}}, {}, {a}, {a}, {{21, a}}, {0}, kNoRoomGroup},
        {"the group of the first slot recorded", {{32, b}}, {0, 32}, {a, b}, {a, b},
         {{31, a}, {32, b}}, {31, 32}, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Bytes list(menu(k.list));
        std::array<unsigned, 10> recorded{};
        std::copy(k.recorded.begin(), k.recorded.end(), recorded.begin());
        std::vector<MenuEntry> before, after;
        for (const Entry& e : k.before) before.push_back({e.first.c_str(), e.second.c_str()});
        for (const Entry& e : k.after) after.push_back({e.first.c_str(), e.second.c_str()});
        SlotChoice got = follow_update(list.s, recorded, before.data(), int(before.size()),
                                       after.data(), int(after.size()));
        EXPECT_EQ(list.str(), menu(k.want));
        EXPECT_EQ(got.group, k.group);
        EXPECT_EQ(used_slots(got, int(k.slots.size())), k.slots);
    }
}

TEST(FollowGroupName, FollowsTheVersionWhileTheGroupBearsTheOldName) {
    struct Case {
        const char* what;
        int group;
        const char* before;
        const char* after;
        std::map<int, std::string> want;
    };
    const Case cases[] = {
        {"renamed by the version", 2, "Tools", "Tools 2", {{2, "Tools 2"}}},
        {"renamed by the user", 2, "Tool", "Tools 2", {{2, "Tools"}}},
        {"main menu", 0, "", "Tools 2", {{2, "Tools"}}},
        {"unchanged", 2, "Tools", "Tools", {{2, "Tools"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes table(group_names({{2, "Tools"}}));
        follow_group_name(table.s, c.group, c.before, c.after);
        EXPECT_EQ(table.str(), group_names(c.want));
    }
}

TEST(GroupOfSlot, MainMenuAndOutOfRangeHaveNoGroup) {
    const std::pair<unsigned, int> cases[] = {{0, 0},  {1, 0},  {10, 0}, {11, 1},      {20, 1},
                                               {21, 2}, {71, 7}, {80, 7}, {81, 0}, {UINT_MAX, 0}};
    for (auto [slot, group] : cases) EXPECT_EQ(group_of_slot(slot), group) << "slot " << slot;
}

TEST(CompleteMacroList, AppendsMissingTerminatorsAndKeepsEditorBytes) {
    const std::string full = menu(filled(80, 80));
    const std::pair<std::string, std::string> cases[] = {
        {"", std::string(160, '\0')},
        {"\0\0"s, std::string(160, '\0')},
        {"abc", "abc" + std::string(160, '\0')},
        {"a\0b"s, "a\0b"s + std::string(159, '\0')},
        {"p\0t\0"s, "p\0t\0"s + std::string(158, '\0')},
        {full.substr(0, full.size() - 1), full},
        {std::string(160, '\0'), std::string(160, '\0')},
        {full + "ed", full + "ed"},
        {full + "\0\x83"s, full + "\0\x83"s},
    };
    for (const auto& [stored, completed] : cases) {
        Bytes list(stored);
        ASSERT_TRUE(complete_macro_list(list.s));
        EXPECT_EQ(list.str(), completed) << "stored length " << stored.size();
    }
}

TEST(CompleteGroupNameTable, PadsShortTableOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {"", std::string(217, '\0')},
        {"Tools", "Tools" + std::string(212, '\0')},
        {std::string(217, 'x'), std::string(217, 'x')},
        {std::string(220, 'x'), std::string(220, 'x')},
    };
    for (const auto& [stored, completed] : cases) {
        Bytes table(stored);
        ASSERT_TRUE(complete_group_name_table(table.s));
        EXPECT_EQ(table.str(), completed);
    }
}

TEST(MacroListAllEmpty, LooksAtTheFirst160BytesOnly) {
    const std::pair<std::string, bool> cases[] = {
        {std::string(160, '\0'), true},
        {std::string(160, '\0') + "editor", true},
        {menu({{80, {"", "t"}}}), false},
        {menu({{1, {"p", ""}}}), false},
        {"\0\0"s, true},
        {"a", false},
    };
    for (const auto& [list_bytes, empty] : cases) {
        Bytes list(list_bytes);
        EXPECT_EQ(macro_list_all_empty(list.s), empty) << "length " << list_bytes.size();
    }
}

// Lists as stored, before completion: walks read missing strings as empty,
// and edits leave slots alone that the bytes do not reach.
TEST(UncompletedList, WalksAsCompletedAndEditsOnlyWhatIsThere) {
    const std::string stored[] = {"", "\0\0"s, "x", std::string(21, '\0'), "\0\0\0\0p\0t"s,
                                  std::string(22, '\0') + "q"};
    for (const auto& raw : stored) {
        SCOPED_TRACE(raw.size());
        Bytes list(raw);
        Bytes completed(raw);
        ASSERT_TRUE(complete_macro_list(completed.s));
        Bytes names(std::string(31, '\0') + "N");  // group 2 named, the rest missing
        for (const char* to_main : {"yes", "no"}) {
            for (int n : {1, 2, 10}) {
                SlotChoice a = choose_menu_slots(list.s, names.s, n, to_main);
                SlotChoice b = choose_menu_slots(completed.s, names.s, n, to_main);
                EXPECT_EQ(a.group, b.group);
                EXPECT_EQ(a.slots, b.slots);
            }
        }
        for (int g = 0; g <= kGroupCount; ++g) {
            EXPECT_EQ(group_slots_empty(list.s, g), group_slots_empty(completed.s, g));
        }
        EXPECT_EQ(macro_list_all_empty(list.s), macro_list_all_empty(completed.s));
    }

    Bytes list("\0\0\0\0p\0t"s);  // slots 1 and 2 empty, slot 3's title unterminated
    EXPECT_FALSE(insert_menu_entry(list.s, 3, "a", "b"));
    EXPECT_FALSE(insert_menu_entry(list.s, 4, "a", "b"));
    EXPECT_FALSE(remove_menu_entry(list.s, 3, "p", "t"));
    EXPECT_EQ(list.str(), "\0\0\0\0p\0t"s);
    ASSERT_TRUE(insert_menu_entry(list.s, 2, "a", "b"));
    EXPECT_EQ(list.str(), "\0\0a\0b\0p\0t"s);

    Bytes one_zero("\0"s);  // slot 1's title is missing
    EXPECT_FALSE(insert_menu_entry(one_zero.s, 1, "a", "b"));
    EXPECT_EQ(one_zero.str(), "\0"s);
}

}  // namespace
}  // namespace setup
