#include "registration/menu_slots.h"

#include <cstdlib>
#include <cstring>

#include "base/cp932_text.h"

namespace setup {

namespace {

// A position in a menu list. Every step is bounded by the list's length:
// the stored value may hold anything, and a string the list does not reach
// reads as empty, as it would once the list has been completed.
struct ListCursor {
    const unsigned char* bytes;
    std::size_t length;
    std::size_t at = 0;
};

ListCursor list_cursor(const ByteString& list) { return {list.bytes, list.length}; }

// Offset of the zero byte that ends the string at `from`, or the length when
// the list ends first.
std::size_t terminator_at(const ListCursor& c, std::size_t from) {
    if (from >= c.length) return c.length;
    const void* zero = std::memchr(c.bytes + from, 0, c.length - from);
    return zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - c.bytes)
                : c.length;
}

// Past the end of the list the cursor stays at the length.
void skip_strings(ListCursor& c, int count) {
    for (int i = 0; i < count && c.at < c.length; ++i) {
        std::size_t end = terminator_at(c, c.at);
        c.at = end < c.length ? end + 1 : c.length;
    }
}

bool at_empty_string(const ListCursor& c) { return c.at >= c.length || c.bytes[c.at] == 0; }

// Both strings of the slot under the cursor empty; leaves the cursor on the next slot.
bool take_empty_slot(ListCursor& c) {
    bool empty = at_empty_string(c);
    skip_strings(c, 1);
    empty = at_empty_string(c) && empty;
    skip_strings(c, 1);
    return empty;
}

// The cursor on the path of slot s (1..80).
ListCursor slot_cursor(const ByteString& list, int slot) {
    ListCursor c = list_cursor(list);
    skip_strings(c, 2 * (slot - 1));
    return c;
}

constexpr bool valid_slot(int slot) { return slot >= 1 && slot <= kSlotCount; }
constexpr bool has_name_field(int group) { return group >= 1 && group <= kGroupCount; }

constexpr std::size_t group_field_offset(int group) {
    return static_cast<std::size_t>(group - 1) * kGroupNameField;
}

// Byte i of group g's field; bytes past the table read as zero, as they
// would once the table has been completed.
unsigned char group_field_byte(const ByteString& groups, int group, std::size_t i) {
    std::size_t at = group_field_offset(group) + i;
    return at < groups.length ? groups.bytes[at] : 0;
}

// The main-menu slots for all n macros, or false when the menu has too few free.
bool choose_main_menu_slots(const ByteString& list, int macro_count, SlotChoice& choice) {
    ListCursor c = list_cursor(list);
    int placed = 0;
    for (int slot = 1; slot <= kSlotsPerGroup && placed < macro_count; ++slot) {
        if (take_empty_slot(c)) choice.slots[placed++] = slot;
    }
    return placed == macro_count;
}

}  // namespace

bool complete_macro_list(ByteString& list) {
    ListCursor c = list_cursor(list);
    int terminated = 0;
    while (terminated < kMacroListStrings && c.at < c.length) {
        std::size_t end = terminator_at(c, c.at);
        if (end == c.length) break;  // an unterminated last string
        c.at = end + 1;
        ++terminated;
    }
    if (terminated == kMacroListStrings) return true;
    // One zero byte per missing string; an unterminated last string takes the
    // first of them as its own terminator.
    std::size_t missing = static_cast<std::size_t>(kMacroListStrings - terminated);
    auto* bytes = static_cast<unsigned char*>(std::malloc(list.length + missing));
    if (!bytes) return false;
    if (list.length) std::memcpy(bytes, list.bytes, list.length);
    std::memset(bytes + list.length, 0, missing);
    byte_string_adopt(list, bytes, list.length + missing);
    return true;
}

bool complete_group_name_table(ByteString& table) {
    if (table.length >= kGroupNameTableLength) return true;
    auto* bytes = static_cast<unsigned char*>(std::malloc(kGroupNameTableLength));
    if (!bytes) return false;
    if (table.length) std::memcpy(bytes, table.bytes, table.length);
    std::memset(bytes + table.length, 0, kGroupNameTableLength - table.length);
    byte_string_adopt(table, bytes, kGroupNameTableLength);
    return true;
}

bool macro_list_all_empty(const ByteString& list) {
    std::size_t n = list.length < kMacroListStrings ? list.length : kMacroListStrings;
    for (std::size_t i = 0; i < n; ++i) {
        if (list.bytes[i] != 0) return false;
    }
    return true;
}

SlotChoice choose_menu_slots(const ByteString& list, const ByteString& groups,
                             int macro_count, const char* install_to_main_group) {
    SlotChoice choice;
    if (macro_count < 1 || macro_count > static_cast<int>(choice.slots.size())) return choice;

    if (equal_ignoring_ascii_case(install_to_main_group, "yes") &&
        choose_main_menu_slots(list, macro_count, choice)) {
        choice.group = kMainMenuGroup;
        return choice;
    }
    // Never spread over the main menu and a group.
    choice.slots.fill(0);
    for (int group = 1; group <= kGroupCount; ++group) {
        if (group_field_byte(groups, group, 0) == 0 && group_slots_empty(list, group)) {
            choice.group = group;
            for (int n = 1; n <= macro_count; ++n) choice.slots[n - 1] = kSlotsPerGroup * group + n;
            break;
        }
    }
    return choice;
}

bool group_slots_empty(const ByteString& list, int group) {
    if (group < kMainMenuGroup || group > kGroupCount) return false;
    ListCursor c = slot_cursor(list, kSlotsPerGroup * group + 1);
    for (int i = 0; i < kSlotsPerGroup; ++i) {
        if (!take_empty_slot(c)) return false;
    }
    return true;
}

bool insert_menu_entry(ByteString& list, int slot, const char* path, const char* title) {
    if (!valid_slot(slot)) return false;
    ListCursor c = slot_cursor(list, slot);
    std::size_t o = c.at;
    // Both zero bytes of the empty slot must be in the list.
    if (o + 1 >= list.length || list.bytes[o] != 0 || list.bytes[o + 1] != 0) return false;

    std::size_t p = std::strlen(path);
    std::size_t t = std::strlen(title);
    std::size_t new_length = list.length + p + t;
    auto* bytes = static_cast<unsigned char*>(std::malloc(new_length));
    if (!bytes) return false;
    unsigned char* out = bytes;
    std::memcpy(out, list.bytes, o);
    out += o;
    std::memcpy(out, path, p + 1);
    out += p + 1;
    std::memcpy(out, title, t + 1);
    out += t + 1;
    std::memcpy(out, list.bytes + o + 2, list.length - o - 2);
    byte_string_adopt(list, bytes, new_length);
    return true;
}

bool remove_menu_entry(ByteString& list, int slot, const char* path, const char* title) {
    if (!valid_slot(slot)) return false;
    ListCursor c = slot_cursor(list, slot);
    std::size_t o = c.at;
    std::size_t path_end = terminator_at(c, o);
    if (path_end == list.length) return false;  // the list does not reach this slot
    std::size_t p = path_end - o;
    if (p != std::strlen(path) || std::memcmp(list.bytes + o, path, p) != 0) return false;
    std::size_t e = terminator_at(c, path_end + 1);
    if (e == list.length) return false;
    std::size_t t = e - (path_end + 1);
    if (t != std::strlen(title) || std::memcmp(list.bytes + path_end + 1, title, t) != 0) {
        return false;
    }

    // The path's place keeps one zero byte; the title's zero byte stays as
    // the empty title.
    std::size_t new_length = o + 1 + (list.length - e);
    auto* bytes = static_cast<unsigned char*>(std::malloc(new_length));
    if (!bytes) return false;
    std::memcpy(bytes, list.bytes, o);
    bytes[o] = 0;
    std::memcpy(bytes + o + 1, list.bytes + e, list.length - e);
    byte_string_adopt(list, bytes, new_length);
    return true;
}

void set_group_name(ByteString& groups, int group, const char* name) {
    if (!has_name_field(group)) return;
    std::size_t at = group_field_offset(group);
    if (at + kGroupNameField > groups.length) return;
    std::memset(groups.bytes + at, 0, kGroupNameField);
    // The field's last byte stays zero whatever the caller passes.
    for (std::size_t i = 0; i + 1 < kGroupNameField && name[i] != '\0'; ++i) {
        groups.bytes[at + i] = static_cast<unsigned char>(name[i]);
    }
}

bool clear_group_name(ByteString& groups, const ByteString& list, int group,
                      const char* package_group_name) {
    if (!has_name_field(group) || !group_slots_empty(list, group)) return false;
    // A field without a zero byte ends at its last byte: a name never runs
    // into the next group's field.
    for (std::size_t i = 0;; ++i) {
        unsigned char held = i < kGroupNameField ? group_field_byte(groups, group, i) : 0;
        if (held != static_cast<unsigned char>(package_group_name[i])) return false;
        if (held == 0) break;
    }
    std::size_t at = group_field_offset(group);
    if (at < groups.length) {
        std::size_t n = groups.length - at < kGroupNameField ? groups.length - at : kGroupNameField;
        std::memset(groups.bytes + at, 0, n);
    }
    return true;
}

int group_of_slot(unsigned slot) {
    if (slot <= static_cast<unsigned>(kSlotsPerGroup) || slot > static_cast<unsigned>(kSlotCount)) {
        return 0;
    }
    return static_cast<int>((slot - 1) / kSlotsPerGroup);
}

namespace {

bool takes_entry(const MenuEntry* entries, int count, int n) {
    return n <= count && entries[n - 1].path[0] != '\0';
}

// Empties `slot` when it holds the entry; false when it does not.
bool take_out(ByteString& list, int slot, const MenuEntry* entries, int count, int n) {
    return takes_entry(entries, count, n) &&
           remove_menu_entry(list, slot, entries[n - 1].path, entries[n - 1].title);
}

int first_free_slot(const ByteString& list, int group) {
    ListCursor c = slot_cursor(list, kSlotsPerGroup * group + 1);
    for (int i = 1; i <= kSlotsPerGroup; ++i) {
        if (take_empty_slot(c)) return kSlotsPerGroup * group + i;
    }
    return 0;
}

}  // namespace

SlotChoice follow_update(ByteString& list, const std::array<unsigned, 10>& recorded,
                         const MenuEntry* before, int before_count, const MenuEntry* after,
                         int after_count) {
    SlotChoice choice;
    for (unsigned slot : recorded) {
        if (valid_slot(static_cast<int>(slot))) {
            choice.group = static_cast<int>((slot - 1) / kSlotsPerGroup);
            break;
        }
    }
    if (choice.group == kNoRoomGroup) return choice;
    // Every slot still the package's is emptied first, so that one the new
    // version no longer fills is free for a macro that needs a place.
    std::array<int, 10> own{};
    for (int k = 1; k <= 10; ++k) {
        int slot = static_cast<int>(recorded[k - 1]);
        if (!valid_slot(slot)) continue;
        if (take_out(list, slot, before, before_count, k) ||
            take_out(list, slot, after, after_count, k))
            own[k - 1] = slot;
    }
    int count = after_count < 10 ? after_count : 10;
    for (int n = 1; n <= count; ++n) {
        if (own[n - 1] == 0 || !takes_entry(after, after_count, n)) continue;
        if (insert_menu_entry(list, own[n - 1], after[n - 1].path, after[n - 1].title))
            choice.slots[n - 1] = own[n - 1];
    }
    for (int n = 1; n <= count; ++n) {
        if (choice.slots[n - 1] != 0 || !takes_entry(after, after_count, n)) continue;
        int slot = first_free_slot(list, choice.group);
        if (slot != 0 && insert_menu_entry(list, slot, after[n - 1].path, after[n - 1].title))
            choice.slots[n - 1] = slot;
    }
    return choice;
}

bool follow_group_name(ByteString& groups, int group, const char* before, const char* after) {
    if (!has_name_field(group)) return false;
    std::size_t i = 0;
    for (;; ++i) {
        unsigned char held = i < kGroupNameField ? group_field_byte(groups, group, i) : 0;
        if (held != static_cast<unsigned char>(before[i])) return false;
        if (held == 0) break;
    }
    if (std::strcmp(before, after) == 0) return false;
    set_group_name(groups, group, after);
    return true;
}

}  // namespace setup
