// The editor's 80 macro menu slots: the choice of slots for a package and the
// byte-level edits of the menu list and the group names. Works on the bytes in
// memory only; reading and writing the registry values is settings_store's.
//
// The lists are completed when loaded, but every operation stays inside the
// buffer's length whatever the bytes are. Reading, a string the list does not
// reach is empty and a group name byte past the table is zero, so a walk over
// an uncompleted list answers as it would over the completed one. Editing, a
// slot or field that is not wholly in the buffer is left alone.
#pragma once

#include <array>
#include <cstddef>

#include "base/byte_string.h"

namespace setup {

constexpr int kSlotCount = 80;
constexpr int kSlotsPerGroup = 10;
constexpr int kMacroListStrings = 2 * kSlotCount;  // path and title per slot
constexpr int kGroupCount = 7;
constexpr std::size_t kGroupNameField = 31;  // 30 bytes of name and a NUL
constexpr std::size_t kGroupNameTableLength = kGroupCount * kGroupNameField;
constexpr int kMainMenuGroup = 0;
constexpr int kNoRoomGroup = 8;  // no place in the menu: files only

struct SlotChoice {
    int group = kNoRoomGroup;           // 0 main menu, 1..7 a group, 8 no room
    std::array<int, 10> slots{};        // slot of macro N at [N-1], 0 beyond n
                                        // and all 0 with group 8
};

// Completes a stored menu list so that every walk sees 80 pairs: terminators
// are appended for missing strings (and for an unterminated last string). The
// bytes the editor wrote are kept. False only when memory runs out.
bool complete_macro_list(ByteString& list);

// Fills a stored group name table shorter than 217 bytes up with zero bytes;
// a longer one keeps its extra bytes. False only when memory runs out.
bool complete_group_name_table(ByteString& table);

// True when all 80 slots are empty (the first 160 bytes are zero).
bool macro_list_all_empty(const ByteString& list);

// Slots for macros 1..n (n from 1 to 10; any other count finds no room): the
// main menu when `install_to_main_group` is "yes" in any ASCII case and all n
// fit there, otherwise the first n slots of the first unnamed group whose slots
// are all empty, otherwise group 8. A slot with an empty path but a title is
// taken.
SlotChoice choose_menu_slots(const ByteString& list, const ByteString& groups,
                             int macro_count, const char* install_to_main_group);

// True when the ten slots of group g (0 the main menu, 1..7) are empty; false
// for any other g.
bool group_slots_empty(const ByteString& list, int group);

// Puts (path, title) into empty slot s (1..80). False, list unchanged, when
// s is out of range, the slot is not empty or not in the list, or memory runs
// out.
bool insert_menu_entry(ByteString& list, int slot, const char* path, const char* title);

// Empties slot s when it holds exactly (path, title), byte for byte. True when
// removed; inserting and removing a pair gives back the bytes of before.
bool remove_menu_entry(ByteString& list, int slot, const char* path, const char* title);

// Stores a name of at most 30 bytes as group g (1..7); other g, and a field
// that is not wholly in the table, are ignored. Bytes past 30 are not copied.
void set_group_name(ByteString& groups, int group, const char* name);

// Blanks group g's name (1..7) when its ten slots are empty and the name
// equals `package_group_name`. True when it did; the name read from a field
// ends at the field's end even without a zero byte.
bool clear_group_name(ByteString& groups, const ByteString& list, int group,
                      const char* package_group_name);

// The group of a recorded first slot: 1..7 for slots 11..80, 0 otherwise.
int group_of_slot(unsigned slot);

// One macro's menu entry as a version of a package writes it. An empty path
// is no entry: nothing of it can be in the menu.
struct MenuEntry {
    const char* path = "";
    const char* title = "";
};

// What an update does with the menu. `recorded[k-1]` is the slot the record
// holds for macro k (0: none); `before` the entries of the version being
// replaced, `after` those of the new one (at most 10 each). A recorded slot
// is the package's while it holds its macro's entry of either version (the
// new one's: an update cut off after its menu write and run again), and is
// emptied. Macro N of the new version then goes into the slot of macro N
// when that was the package's, otherwise into the first free slot of the
// package's group (the group of the first recorded slot; the main menu for
// 1..10), or nowhere when there is none or nothing is recorded. Returns the
// new version's slots (`group` 8 when nothing was recorded).
SlotChoice follow_update(ByteString& list, const std::array<unsigned, 10>& recorded,
                         const MenuEntry* before, int before_count, const MenuEntry* after,
                         int after_count);

// The group name follows the version while the group still bears the old
// version's name; a name the user gave it stays. True when it changed.
bool follow_group_name(ByteString& groups, int group, const char* before, const char* after);

}  // namespace setup
