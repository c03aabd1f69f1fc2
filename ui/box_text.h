// The text of a message box laid out for the room the box has: the system
// widens a box to its longest unbroken line and heightens it to all its
// lines, so a long path or a long list would carry it, and its buttons, off
// the screen. A path stays as it is where the system can wrap it between
// its folders within the screen; otherwise it is shortened in its middle to
// one line. A list of files names their common folder once, then the names,
// one a line each and never wrapped, as many as the box can hold, then how
// many more there are.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>

namespace setup {

// The width of `length` bytes of text on one line, in the box's font.
using LineWidth = int (*)(const char* text, std::size_t length, void* context);

struct BoxRoom {
    int line_width;  // the widest a line may be that is not wrapped: the box wraps there
    int path_width;  // the widest a path may make the box, unwrapped
    int lines;       // the most lines of text the box holds on the screen
    LineWidth width_of;
    void* context;
};

// A piece of the text: fixed words, one path (shown on one line with the
// words around it), or a list of files, one path a line each ending with a
// line feed (a line "..." stands for those that did not fit the list),
// `count` of them in all, with `more` (or nothing) after the count of those
// not shown.
struct BoxPart {
    enum Kind { words, path, list } kind;
    const char* text;
    int count = 0;
    const char* more = nullptr;
};
constexpr BoxPart box_words(const char* text) { return {BoxPart::words, text}; }
constexpr BoxPart box_path(const char* path) { return {BoxPart::path, path}; }
constexpr BoxPart box_list(const char* lines, int count, const char* more = nullptr) {
    return {BoxPart::list, lines, count, more};
}

// Room for the longest fixed texts, a shortened path or two and a list.
constexpr std::size_t kBoxTextBuffer = 4096;

// Writes the parts in order into `out`; false (with as much as fit) when
// they do not fit it.
bool compose_box_text(std::span<char> out, std::initializer_list<BoxPart> parts,
                      const BoxRoom& room);

}  // namespace setup
