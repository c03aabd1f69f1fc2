// The resources of the built SETUP.EXE, checked from their raw bytes: the
// dialog templates 101 to 106 (the four message dialogs, the progress window
// and the overwrite confirmation), the side pictures 102 and 103, the program
// icon, the manifest and the version information.
//
// SETUP.EXE is loaded as a data file from the Windows path in the environment
// variable SETUP_EXE_PATH; without it every test is skipped.
//
// Texts in the tables are UTF-8 in this file; the compiler turns narrow
// literals into code page 932 (-fexec-charset=CP932), and the templates hold
// UTF-16, so expected texts are converted with MultiByteToWideChar(932).

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "tests/common/called_from.h"

namespace {

constexpr WORD kLangJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);  // 1041
// In a dialog template a standard window class can be stored as a number instead of a name; these
// are the numbers for buttons and static controls.
constexpr WORD kAtomButton = 0x0080;
constexpr WORD kAtomStatic = 0x0082;
constexpr DWORD kChildVisible = WS_CHILD | WS_VISIBLE;
// Compared as a whole, so an extra or missing bit fails the test. DS_SETFONT also means that the
// template carries a font size and name, which parse_dialog() then reads.
constexpr DWORD kMessageDialogStyle =
    WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
constexpr const char* kProgramTitle = "Zentropeﾏｸﾛ ｾｯﾄｱｯﾌﾟ";
constexpr const char* kDialogFont = "ＭＳ Ｐゴシック";

// Converts in two calls, the first to learn the length. Because the input length is given as -1,
// the count includes the terminating zero, which is cut off at the end: "&OK" gives 4 and a string
// of 3, and "" gives 1 and an empty string.
std::wstring from_cp932(const char* text) {
    int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    // Bytes that aren't valid in the code page give a visible marker, so the comparison fails with
    // a readable text and not with an empty string that could match an empty title.
    if (n <= 0) return L"<not code page 932>";
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, text, -1, &out[0], n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// ---------------------------------------------------------------------------
// The module and its raw resources
// ---------------------------------------------------------------------------

HMODULE g_module = nullptr;
// Tells "not tried yet" from "tried and failed", both of which leave g_module null, so that a
// failed load isn't repeated for each test.
bool g_tried = false;

// Loads the program on the first call and keeps it loaded, because the pointers in RawResource
// lead into the loaded module. The helpers below use g_module directly and so rely on this having
// run; the fixture's SetUp sees to that.
HMODULE setup_module() {
    if (!g_tried) {
        g_tried = true;
        char path[MAX_PATH * 2];
        DWORD n = GetEnvironmentVariableA("SETUP_EXE_PATH", path, sizeof path);
        // On success the result is the length without the terminator; if the buffer is too small
        // it is the size needed, which is at least sizeof path. Unset and overlong values
        // therefore both leave the module null.
        if (n > 0 && n < sizeof path)
            g_module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    return g_module;
}

// Only asks whether there is a value, so a tiny buffer will do: for "C:\\a.exe" the call returns
// the 9 bytes it would need, which is still above 0. A variable set to nothing returns 0 and
// counts as not given.
bool setup_path_given() {
    char path[4];
    return GetEnvironmentVariableA("SETUP_EXE_PATH", path, sizeof path) > 0;
}

// A view into the loaded module, not a copy, so there is nothing to free. Null data means that the
// resource wasn't found or couldn't be loaded.
struct RawResource {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Accepts the null handle of a failed search, so the two finders can pass on their result
// unchecked and callers need to test only data.
RawResource load_raw(HRSRC found) {
    RawResource r;
    if (!found) return r;
    HGLOBAL loaded = LoadResource(g_module, found);
    if (!loaded) return r;
    r.data = static_cast<const uint8_t*>(LockResource(loaded));
    r.size = SizeofResource(g_module, found);
    return r;
}

// Asks for one exact language. FindResourceExA takes the type before the name, while FindResourceA
// below takes the name first.
RawResource find_raw(LPCSTR type, int id, WORD language) {
    return load_raw(FindResourceExA(g_module, type, MAKEINTRESOURCEA(id), language));
}

// Leaves the choice of language to the system's own search order, for resources whose language
// isn't under test.
RawResource find_raw_any_language(LPCSTR type, int id) {
    return load_raw(FindResourceA(g_module, MAKEINTRESOURCEA(id), type));
}

BOOL CALLBACK collect_language(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR param) {
    // The parameter is the address of the vector in languages_of(), which outlives the
    // enumeration. Returning TRUE keeps the enumeration going; FALSE would stop it at the first
    // language.
    reinterpret_cast<std::vector<WORD>*>(param)->push_back(language);
    return TRUE;
}

// Empty if the resource doesn't exist, since the callback then isn't called.
std::vector<WORD> languages_of(LPCSTR type, int id) {
    std::vector<WORD> out;
    EnumResourceLanguagesA(g_module, type, MAKEINTRESOURCEA(id), collect_language,
                           reinterpret_cast<LONG_PTR>(&out));
    return out;
}

BOOL CALLBACK count_name(HMODULE, LPCSTR, LPSTR, LONG_PTR param) {
    ++*reinterpret_cast<int*>(param);
    return TRUE;
}

// Counts names, not language versions: a resource present in two languages under one id counts
// once.
int count_names(LPCSTR type) {
    int n = 0;
    EnumResourceNamesA(g_module, type, count_name, reinterpret_cast<LONG_PTR>(&n));
    return n;
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping or failing in SetUp keeps the test body from running, so the bodies can use
        // g_module without checking it.
        if (!setup_path_given()) GTEST_SKIP() << "SETUP_EXE_PATH is not set";
        ASSERT_NE(setup_module(), nullptr)
            << "LoadLibraryExA(SETUP_EXE_PATH, LOAD_LIBRARY_AS_DATAFILE) failed";
    }
};

// ---------------------------------------------------------------------------
// Dialog template reader (DLGTEMPLATE, and DLGTEMPLATEEX for completeness)
// ---------------------------------------------------------------------------

struct SzOrOrd {
    // A template field that is either a number or a text. With is_ordinal false and an empty text
    // the field is absent, as for a dialog without a menu.
    bool is_ordinal = false;
    WORD ordinal = 0;
    std::wstring text;
};

struct Control {
    // help_id exists only in the extended format and stays 0 for a plain template.
    DWORD style = 0, exstyle = 0, help_id = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    SzOrOrd window_class, title;
    WORD extra_bytes = 0;
};

struct Dialog {
    bool extended = false;
    DWORD style = 0, exstyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    SzOrOrd menu, window_class, caption;
    // False when the style announces no font; point_size and font then keep their defaults.
    bool has_font = false;
    WORD point_size = 0;
    std::wstring font;
    std::vector<Control> controls;
};

// Reads little-endian fields from a byte range without running past its end. The first read that
// doesn't fit turns ok() false for good, and from then on reads give 0 and the position stands
// still. A caller can therefore read a whole row of fields and check once at the end.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    size_t offset() const { return pos_; }

    WORD word() {
        WORD v = 0;
        // Copied with memcpy because the position need not be aligned for the type. The comma puts
        // the advance under the same condition, so a failed read doesn't move the position.
        if (need(2)) std::memcpy(&v, data_ + pos_, 2), pos_ += 2;
        return v;
    }
    DWORD dword() {
        DWORD v = 0;
        if (need(4)) std::memcpy(&v, data_ + pos_, 4), pos_ += 4;
        return v;
    }
    int16_t short_() { return static_cast<int16_t>(word()); }
    uint8_t byte() {
        uint8_t v = 0;
        if (need(1)) v = data_[pos_++];
        return v;
    }
    // Reads up to and including the zero word; the terminator is consumed but not returned. The
    // end of the data also ends the string, so an unterminated one can't loop forever.
    std::wstring string() {
        std::wstring s;
        for (;;) {
            WORD c = word();
            if (!ok_ || c == 0) break;
            s.push_back(static_cast<wchar_t>(c));
        }
        return s;
    }
    // The first word decides: 0xFFFF means that a number follows, 0 means an empty field, and
    // anything else is already the first character of a text. FFFF 0080 thus gives ordinal 0x80,
    // the button class.
    SzOrOrd sz_or_ord() {
        SzOrOrd r;
        WORD first = word();
        if (first == 0xFFFF) {
            r.is_ordinal = true;
            r.ordinal = word();
        } else if (first != 0) {
            // The first character has been consumed by the test above, so it is put back before
            // the rest is read.
            r.text.push_back(static_cast<wchar_t>(first));
            r.text += string();
        }
        return r;
    }
    void skip(size_t n) {
        if (need(n)) pos_ += n;
    }
    // Measured from the start of the resource. At position 50 with a step of 4 the remainder is 2,
    // so 2 bytes are skipped; at 52 nothing is.
    void align(size_t to) {
        size_t rem = pos_ % to;
        if (rem) skip(to - rem);
    }

private:
    bool need(size_t n) {
        // Compares with the bytes that are left instead of adding n to the position, so a large n
        // can't overflow the sum.
        if (!ok_ || size_ - pos_ < n || pos_ > size_) ok_ = false;
        return ok_;
    }
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Reads both template formats into one structure. The result is true only if the data held the
// complete header and all announced controls; after false, out may be partly filled.
bool parse_dialog(const RawResource& raw, Dialog& out) {
    // 18 bytes is the fixed part of a plain template: two DWORDs, the control count, and four
    // 16-bit coordinates.
    if (!raw.data || raw.size < 18) return false;
    Reader r(raw.data, raw.size);
    WORD count = 0;
    // Version 1 followed by 0xFFFF marks the extended format. A plain template has its style in
    // these four bytes.
    if (raw.data[0] == 1 && raw.data[1] == 0 && raw.data[2] == 0xFF && raw.data[3] == 0xFF) {
        out.extended = true;
        r.word();  // dlgVer
        r.word();  // signature
        r.dword(); // helpID
        // The two formats store style and extended style in opposite order, here and again for
        // each control.
        out.exstyle = r.dword();
        out.style = r.dword();
    } else {
        out.style = r.dword();
        out.exstyle = r.dword();
    }
    count = r.word();
    out.x = r.short_();
    out.y = r.short_();
    out.cx = r.short_();
    out.cy = r.short_();
    out.menu = r.sz_or_ord();
    out.window_class = r.sz_or_ord();
    out.caption = r.sz_or_ord();
    // The font fields are present only if the style says so. Reading them regardless would swallow
    // the start of the first control, and not reading them would take the font for a control.
    if (out.style & (DS_SETFONT | DS_FIXEDSYS)) {
        out.has_font = true;
        out.point_size = r.word();
        if (out.extended) {
            r.word();  // weight
            r.byte();  // italic
            r.byte();  // charset
        }
        out.font = r.string();
    }
    for (WORD i = 0; i < count && r.ok(); ++i) {
        // Each control starts on a 4-byte boundary, but the texts before it can have any length,
        // so up to 3 bytes of padding are passed over first.
        r.align(4);
        Control c;
        if (out.extended) {
            c.help_id = r.dword();
            c.exstyle = r.dword();
            c.style = r.dword();
        } else {
            c.style = r.dword();
            c.exstyle = r.dword();
        }
        c.x = r.short_();
        c.y = r.short_();
        c.cx = r.short_();
        c.cy = r.short_();
        // The id is 32 bits wide in the extended format and 16 in the plain one, where -1
        // therefore arrives as 65535.
        c.id = out.extended ? r.dword() : r.word();
        c.window_class = r.sz_or_ord();
        c.title = r.sz_or_ord();
        c.extra_bytes = r.word();
        // The creation data isn't kept, but it has to be stepped over to reach the next control.
        r.skip(c.extra_bytes);
        out.controls.push_back(c);
    }
    // Both halves are needed: a control cut off by the end of the data is still added to the list,
    // so the count alone could match, and ok() catches it.
    return r.ok() && out.controls.size() == count;
}

// ---------------------------------------------------------------------------
// Expected templates
// ---------------------------------------------------------------------------

struct ExpectedControl {
    // May be -1 for a control without an id of its own; check_control() compares the low 16 bits
    // only.
    int id;
    WORD class_atom;          // 0: the class is the name below
    const char* class_name;   // compared without regard to case
    DWORD style;              // the complete style, WS_CHILD | WS_VISIBLE included
    DWORD exstyle;
    int x, y, cx, cy;
    const char* text;         // nullptr: the title is the ordinal below
    WORD title_ordinal;
};

// Has no position, because the dialogs' x and y aren't compared.
struct ExpectedDialog {
    int id;
    DWORD style;
    int cx, cy;
    const char* caption;
    std::vector<ExpectedControl> controls;
};

// The stored style holds WS_CHILD and WS_VISIBLE too, so the constants spell out the full value
// and can be compared for equality.
constexpr DWORD kDefPush = kChildVisible | BS_DEFPUSHBUTTON | WS_TABSTOP;
constexpr DWORD kPush = kChildVisible | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kFrame = kChildVisible | SS_BLACKFRAME | SS_SUNKEN;
constexpr DWORD kGroupText = kChildVisible | SS_LEFT | WS_GROUP;
constexpr DWORD kPlainText = kChildVisible | SS_LEFT;
constexpr DWORD kPicture = kChildVisible | SS_BITMAP | SS_REALSIZEIMAGE | SS_SUNKEN;
constexpr DWORD kIcon = kChildVisible | SS_ICON | SS_REALSIZEIMAGE;

// The order of the controls is part of the expectation, since they are compared by index. Without
// a Cancel button, OK moves from x = 116 to 167, the place Cancel would have; either way the last
// button ends at 167 + 46 = 213, where the separator line (7 + 206) and the text (42 + 171) end as
// well.
std::vector<ExpectedControl> message_controls(bool with_cancel, WORD bitmap) {
    std::vector<ExpectedControl> c;
    c.push_back({IDOK, kAtomButton, nullptr, kDefPush, 0, with_cancel ? 116 : 167, 150, 46, 13,
                 "&OK", 0});
    if (with_cancel)
        c.push_back({IDCANCEL, kAtomButton, nullptr, kPush, 0, 167, 150, 46, 13, "ｷｬﾝｾﾙ(&C)", 0});
    c.push_back({IDC_SEPARATOR, kAtomStatic, nullptr, kFrame, 0, 7, 145, 206, 1, "", 0});
    c.push_back({IDC_MESSAGE_TEXT, kAtomStatic, nullptr, kGroupText, 0, 42, 7, 171, 132, "", 0});
    // Its title is the number of the bitmap to show, so the text is null and the ordinal is
    // compared instead.
    c.push_back({-1, kAtomStatic, nullptr, kPicture, 0, 7, 7, 33, 135, nullptr, bitmap});
    return c;
}

std::vector<ExpectedDialog> expected_dialogs() {
    std::vector<ExpectedDialog> d;
    d.push_back({IDD_SETUP_QUESTION, kMessageDialogStyle, 220, 167, kProgramTitle,
                 message_controls(true, IDB_SETUP_SIDE)});
    d.push_back({IDD_SETUP_NOTICE, kMessageDialogStyle, 220, 167, kProgramTitle,
                 message_controls(false, IDB_SETUP_SIDE)});
    d.push_back({IDD_UNINSTALL_QUESTION, kMessageDialogStyle, 220, 167, kProgramTitle,
                 message_controls(true, IDB_UNINSTALL_SIDE)});
    d.push_back({IDD_UNINSTALL_NOTICE, kMessageDialogStyle, 220, 167, kProgramTitle,
                 message_controls(false, IDB_UNINSTALL_SIDE)});
    // The texts here are those stored in the template. The bar is the one control given by class
    // name, as the common controls have no number.
    d.push_back({IDD_PROGRESS, kMessageDialogStyle, 200, 100, kProgramTitle, {
        {IDC_PROGRESS_HEADING, kAtomStatic, nullptr, kPlainText, 0, 7, 7, 186, 14,
         "ﾌｧｲﾙのｺﾋﾟｰ中です...", 0},
        {IDC_PROGRESS_TARGET, kAtomStatic, nullptr, kPlainText, 0, 7, 34, 186, 21, "", 0},
        {IDC_PROGRESS_STATUS, kAtomStatic, nullptr, kPlainText, 0, 7, 58, 186, 12,
         "0 / 0  0% 完了", 0},
        {IDC_PROGRESS_BAR, 0, "msctls_progress32", kChildVisible, WS_EX_CLIENTEDGE,
         7, 74, 186, 10, "Progress1", 0},
    }});
    // The only dialog with a system menu. Its four buttons stand in one row with gaps of 3 units
    // (38 + 50 = 88, next at 91), and the last ends at 210 + 50 = 260, 7 short of the width.
    d.push_back({IDD_OVERWRITE, kMessageDialogStyle | WS_SYSMENU, 267, 135,
                 "Zentropeﾏｸﾛ ｾｯﾄｱｯﾌﾟ - ﾌｧｲﾙの上書きの確認", {
        {IDYES, kAtomButton, nullptr, kDefPush, 0, 38, 113, 50, 15, "はい(&Y)", 0},
        {IDC_OVERWRITE_ALL, kAtomButton, nullptr, kPush, 0, 91, 113, 63, 15, "すべて上書き(&A)", 0},
        {IDNO, kAtomButton, nullptr, kPush, 0, 157, 113, 50, 15, "いいえ(&N)", 0},
        {IDCANCEL, kAtomButton, nullptr, kPush, 0, 210, 113, 50, 15, "ｷｬﾝｾﾙ", 0},
        {IDC_OVERWRITE_SYMBOL, kAtomStatic, nullptr, kIcon, 0, 7, 7, 18, 20, "", 0},
        {IDC_OVERWRITE_EXISTS, kAtomStatic, nullptr, kGroupText, 0, 40, 7, 220, 20, "", 0},
        {IDC_OVERWRITE_CURRENT, kAtomStatic, nullptr, kGroupText, 0, 40, 30, 63, 9, "現在のﾌｧｲﾙ", 0},
        {IDC_OVERWRITE_NEW_INFO, kAtomStatic, nullptr, kGroupText, 0, 80, 85, 180, 19, "", 0},
        {IDC_OVERWRITE_QUESTION, kAtomStatic, nullptr, kGroupText, 0, 40, 68, 220, 11,
         "に次の新しいﾌｧｲﾙを上書きしますか？", 0},
        {IDC_OVERWRITE_OLD_ICON, kAtomStatic, nullptr, kIcon, 0, 50, 43, 18, 20, "", 0},
        {IDC_OVERWRITE_NEW_ICON, kAtomStatic, nullptr, kIcon, 0, 50, 84, 18, 20, "", 0},
        {IDC_OVERWRITE_OLD_INFO, kAtomStatic, nullptr, kGroupText, 0, 80, 44, 180, 19, "", 0},
    }});
    return d;
}

// Makes a field readable in failure messages whatever the console's code page: printable ASCII
// stays as it is, and other characters become their code, so "ﾏ" is shown as \\xFF8F.
std::string describe(const SzOrOrd& v) {
    if (v.is_ordinal) return "ordinal " + std::to_string(v.ordinal);
    std::string s = "\"";
    for (wchar_t c : v.text) {
        if (c >= 0x20 && c < 0x7F) {
            s.push_back(static_cast<char>(c));
        } else {
            // Each escape takes 6 characters and a terminator, well within the buffer.
            char buf[12];
            wsprintfA(buf, "\\x%04X", static_cast<unsigned>(c));
            s += buf;
        }
    }
    return s + "\"";
}

// Uses EXPECT throughout, so a control that differs in several ways reports all of them in one
// run.
void check_control(const ExpectedControl& want, const Control& got,
                   Caller where = Caller::current()) {
    const CalledFrom called_from(where);
    // Both sides are cut to 16 bits, so that an expected -1 equals the 65535 read from a plain
    // template.
    EXPECT_EQ(static_cast<WORD>(got.id), static_cast<WORD>(want.id));
    if (want.class_atom) {
        EXPECT_TRUE(got.window_class.is_ordinal && got.window_class.ordinal == want.class_atom)
            << "class " << describe(got.window_class) << ", expected atom " << want.class_atom;
    } else {
        std::wstring name = from_cp932(want.class_name);
        // Window class names don't depend on case, so a different spelling of the same class is
        // accepted.
        EXPECT_TRUE(!got.window_class.is_ordinal &&
                    lstrcmpiW(got.window_class.text.c_str(), name.c_str()) == 0)
            << "class " << describe(got.window_class) << ", expected " << want.class_name;
    }
    EXPECT_EQ(got.style, want.style) << std::hex << "style 0x" << got.style
                                     << ", expected 0x" << want.style;
    EXPECT_EQ(got.exstyle, want.exstyle);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.cx, want.cx);
    EXPECT_EQ(got.cy, want.cy);
    // A null text means that the title must be an ordinal; an empty text means a title that is
    // present as text but empty. The two aren't interchangeable.
    if (want.text) {
        EXPECT_FALSE(got.title.is_ordinal) << "title " << describe(got.title);
        EXPECT_EQ(got.title.text, from_cp932(want.text)) << "title " << describe(got.title);
    } else {
        EXPECT_TRUE(got.title.is_ordinal && got.title.ordinal == want.title_ordinal)
            << "title " << describe(got.title) << ", expected ordinal " << want.title_ordinal;
    }
    EXPECT_EQ(got.extra_bytes, 0);
    EXPECT_EQ(got.help_id, 0u);
}

TEST_F(ResourcesTest, DialogTemplatesHoldTheirExactLayout) {
    for (const ExpectedDialog& want : expected_dialogs()) {
        SCOPED_TRACE("dialog template " + std::to_string(want.id));
        // Compares the whole list, so a second language version fails as well as a missing
        // Japanese one.
        EXPECT_EQ(languages_of(RT_DIALOG, want.id), std::vector<WORD>{kLangJapanese})
            << "the template exists in Japanese (1041) only";
        Dialog got;
        // Fatal, because the checks below would otherwise report a long row of differences from an
        // empty structure.
        ASSERT_TRUE(parse_dialog(find_raw(RT_DIALOG, want.id, kLangJapanese), got))
            << "template missing in language 1041 or malformed";
        EXPECT_EQ(got.style, want.style) << std::hex << "style 0x" << got.style
                                         << ", expected 0x" << want.style;
        EXPECT_EQ(got.exstyle, 0u);
        EXPECT_EQ(got.cx, want.cx);
        EXPECT_EQ(got.cy, want.cy);
        EXPECT_TRUE(!got.menu.is_ordinal && got.menu.text.empty()) << "no menu";
        EXPECT_TRUE(!got.window_class.is_ordinal && got.window_class.text.empty())
            << "the standard dialog class";
        EXPECT_FALSE(got.caption.is_ordinal);
        EXPECT_EQ(got.caption.text, from_cp932(want.caption)) << describe(got.caption);
        EXPECT_TRUE(got.has_font);
        EXPECT_EQ(got.point_size, 9);
        EXPECT_EQ(got.font, from_cp932(kDialogFont));
        // Must be fatal: the loop below indexes got.controls by the expected count.
        ASSERT_EQ(got.controls.size(), want.controls.size());
        for (size_t i = 0; i < want.controls.size(); ++i) {
            SCOPED_TRACE("control #" + std::to_string(i) + " (id " +
                         std::to_string(want.controls[i].id) + ")");
            check_control(want.controls[i], got.controls[i]);
        }
    }
}

// Repeats one bit of the style comparison without using the table of expected dialogs, so a wrong
// value in that table can't hide a changed system menu.
TEST_F(ResourcesTest, MessageDialogsHaveNoSystemMenuAndTheOverwriteDialogHasOne) {
    for (int id : {IDD_SETUP_QUESTION, IDD_SETUP_NOTICE, IDD_PROGRESS, IDD_UNINSTALL_QUESTION,
                   IDD_UNINSTALL_NOTICE}) {
        Dialog got;
        ASSERT_TRUE(parse_dialog(find_raw(RT_DIALOG, id, kLangJapanese), got)) << id;
        EXPECT_EQ(got.style & WS_SYSMENU, 0u) << id;
    }
    Dialog overwrite;
    ASSERT_TRUE(parse_dialog(find_raw(RT_DIALOG, IDD_OVERWRITE, kLangJapanese), overwrite));
    EXPECT_NE(overwrite.style & WS_SYSMENU, 0u);
}

// ---------------------------------------------------------------------------
// Side pictures
// ---------------------------------------------------------------------------

struct Rgb {
    // Red first, unlike the bitmap's palette, where blue comes first; read_side_picture() swaps
    // them.
    uint8_t r, g, b;
};

// The order counts, because pixels are stored as indices into it. Light grey is entry 7 and dark
// grey entry 8.
constexpr Rgb kStandardPalette[16] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

// A COLORREF has red in its lowest byte, so entry 1, dark red, becomes 0x00000080. The index must
// be from 0 to 15.
COLORREF colorref_of(int index) {
    const Rgb& c = kStandardPalette[index];
    return RGB(c.r, c.g, c.b);
}

// The pixels may be used only if ok is true; after an early return the vector is empty and at()
// would read outside it.
struct SidePicture {
    bool ok = false;
    BITMAPINFOHEADER header{};
    Rgb palette[16]{};
    std::vector<int> pixels;  // palette indices, top row first
    int at(int x, int y) const { return pixels[static_cast<size_t>(y * kSideWidth + x)]; }
};

// Unpacks the bitmap into one palette index per pixel. The size checked is the 40-byte header, 16
// palette entries of 4 bytes and 4,000 bytes of pixels: 40 + 64 + 4000 = 4104.
SidePicture read_side_picture(int id) {
    SidePicture p;
    RawResource raw = find_raw_any_language(RT_BITMAP, id);
    if (!raw.data || raw.size != 4104) return p;
    std::memcpy(&p.header, raw.data, sizeof p.header);
    for (int i = 0; i < 16; ++i) {
        const uint8_t* q = raw.data + 40 + 4 * i;  // RGBQUAD: blue, green, red, reserved
        p.palette[i] = {q[2], q[1], q[0]};
        if (q[3] != 0) return p;
    }
    const uint8_t* bits = raw.data + 40 + 64;
    // 40 pixels of 4 bits are 20 bytes, already a multiple of 4, so the rows carry no padding.
    const int stride = 20;
    p.pixels.resize(kSideWidth * kSideHeight);
    for (int y = 0; y < kSideHeight; ++y) {
        // With 200 rows, y = 0 reads the stored row 199, the last one in the data.
        const uint8_t* row = bits + (kSideHeight - 1 - y) * stride;  // bottom-up rows
        for (int x = 0; x < kSideWidth; ++x) {
            uint8_t b = row[x / 2];
            // Two pixels share a byte, the left one in the high half: 0x7F is index 7 followed by
            // index 15.
            p.pixels[static_cast<size_t>(y * kSideWidth + x)] = (x % 2 == 0) ? (b >> 4) : (b & 15);
        }
    }
    p.ok = true;
    return p;
}

// The right and lower bounds are exclusive, so the block covers exactly kSideMarkW times
// kSideMarkH pixels, the number the comparison test counts on.
bool inside_mark(int x, int y) {
    return x >= kSideMarkX && x < kSideMarkX + kSideMarkW && y >= kSideMarkY &&
           y < kSideMarkY + kSideMarkH;
}

TEST_F(ResourcesTest, SidePicturesAre40By200With16Colours) {
    for (int id : {IDB_SETUP_SIDE, IDB_UNINSTALL_SIDE}) {
        SCOPED_TRACE("bitmap " + std::to_string(id));
        // Looked up directly first, so that a missing bitmap and one of the wrong size give
        // different messages; read_side_picture() reports both just as not ok.
        HRSRC found = FindResourceA(g_module, MAKEINTRESOURCEA(id), RT_BITMAP);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(SizeofResource(g_module, found), 4104u);
        SidePicture p = read_side_picture(id);
        ASSERT_TRUE(p.ok) << "bitmap of 4,104 bytes with a well-formed palette";
        EXPECT_EQ(p.header.biSize, 40u);
        EXPECT_EQ(p.header.biWidth, 40);
        EXPECT_EQ(p.header.biHeight, 200) << "bottom-up, 200 rows";
        EXPECT_EQ(p.header.biPlanes, 1);
        EXPECT_EQ(p.header.biBitCount, 4);
        EXPECT_EQ(p.header.biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_EQ(p.header.biSizeImage, 4000u);
        // For a 4-bit bitmap, 0 means the full 16 colours, so both values describe the same
        // palette.
        EXPECT_TRUE(p.header.biClrUsed == 0 || p.header.biClrUsed == 16) << p.header.biClrUsed;
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(p.palette[i].r, kStandardPalette[i].r) << "palette entry " << i;
            EXPECT_EQ(p.palette[i].g, kStandardPalette[i].g) << "palette entry " << i;
            EXPECT_EQ(p.palette[i].b, kStandardPalette[i].b) << "palette entry " << i;
        }
    }
}

TEST_F(ResourcesTest, SidePicturesDifferOnlyInsideTheMarkBlock) {
    // The constants that the end-to-end driver samples.
    static_assert(kSideMarkW >= 16 && kSideMarkH >= 16, "the mark block is at least 16 x 16");
    // Checked at compile time, because a block reaching over the edge would make the pixel counts
    // below meaningless.
    static_assert(kSideMarkX >= 0 && kSideMarkX + kSideMarkW <= kSideWidth, "inside the picture");
    static_assert(kSideMarkY >= 0 && kSideMarkY + kSideMarkH <= kSideHeight, "inside the picture");
    // Each mark colour is defined twice, as a palette index and as a colour value; this keeps the
    // two in step.
    EXPECT_EQ(colorref_of(kSetupMarkPaletteIndex), static_cast<COLORREF>(kSetupMarkColor));
    EXPECT_EQ(colorref_of(kUninstallMarkPaletteIndex), static_cast<COLORREF>(kUninstallMarkColor));
    EXPECT_NE(kSetupMarkColor, kUninstallMarkColor);

    SidePicture setup = read_side_picture(IDB_SETUP_SIDE);
    SidePicture uninstall = read_side_picture(IDB_UNINSTALL_SIDE);
    ASSERT_TRUE(setup.ok);
    ASSERT_TRUE(uninstall.ok);

    // Counted first and checked after the loops, since a check per pixel could print up to 8,000
    // failures.
    int differing = 0, stray_outside = 0, wrong_inside = 0, mark_colour_elsewhere = 0;
    for (int y = 0; y < kSideHeight; ++y) {
        for (int x = 0; x < kSideWidth; ++x) {
            int a = setup.at(x, y), b = uninstall.at(x, y);
            if (a != b) ++differing;
            if (inside_mark(x, y)) {
                if (a != kSetupMarkPaletteIndex || b != kUninstallMarkPaletteIndex) ++wrong_inside;
            } else {
                // Differences outside the block are counted apart from the total, so the messages
                // show where the pictures went wrong.
                if (a != b) ++stray_outside;
                // Neither mark colour occurs outside the block, in either picture.
                for (int v : {a, b})
                    if (v == kSetupMarkPaletteIndex || v == kUninstallMarkPaletteIndex)
                        ++mark_colour_elsewhere;
            }
        }
    }
    EXPECT_GT(differing, 0) << "the two pictures differ";
    EXPECT_EQ(differing, kSideMarkW * kSideMarkH) << "they differ in every pixel of the block";
    EXPECT_EQ(stray_outside, 0) << "they differ nowhere outside the block";
    EXPECT_EQ(wrong_inside, 0) << "the block is solid in each picture's mark colour";
    EXPECT_EQ(mark_colour_elsewhere, 0) << "the mark colours occur only inside the block";
}

// ---------------------------------------------------------------------------
// Icon, manifest, version information
// ---------------------------------------------------------------------------

#pragma pack(push, 2)
struct GroupIconDir {
    // These layouts match the bytes in the resource, hence the packing to 2: an entry takes 14
    // bytes there, but the compiler would pad it to 16 by default, and the second entry on would
    // be read from the wrong place.
    WORD reserved, type, count;
};
struct GroupIconEntry {
    BYTE width, height, colors, reserved;
    WORD planes, bit_count;
    DWORD bytes;
    // The number of the RT_ICON resource that holds the image; the group itself contains no
    // pixels.
    WORD id;
};
#pragma pack(pop)

TEST_F(ResourcesTest, TheProgramIconIsTheOnlyIconGroup) {
    EXPECT_EQ(count_names(RT_GROUP_ICON), 1);
    RawResource group = find_raw_any_language(RT_GROUP_ICON, IDI_PROGRAM);
    ASSERT_NE(group.data, nullptr);
    ASSERT_GE(group.size, sizeof(GroupIconDir));
    GroupIconDir dir;
    std::memcpy(&dir, group.data, sizeof dir);
    EXPECT_EQ(dir.reserved, 0);
    EXPECT_EQ(dir.type, 1);
    // Fatal, because it also guards the loop: count comes from the data, and the entries are read
    // without another check. Five images, for example, need 6 + 5 * 14 = 76 bytes.
    ASSERT_EQ(group.size, sizeof(GroupIconDir) + dir.count * sizeof(GroupIconEntry));
    std::vector<int> sizes;
    for (WORD i = 0; i < dir.count; ++i) {
        GroupIconEntry e;
        std::memcpy(&e, group.data + sizeof dir + i * sizeof e, sizeof e);
        SCOPED_TRACE("icon image " + std::to_string(e.id));
        // The field is one byte, so 256 doesn't fit and is stored as 0.
        int size = e.width == 0 ? 256 : e.width;
        EXPECT_EQ(e.height, e.width);
        EXPECT_EQ(e.bit_count, 32) << "32-bit colour with an alpha channel";
        RawResource image = find_raw_any_language(RT_ICON, e.id);
        ASSERT_NE(image.data, nullptr);
        EXPECT_EQ(image.size, e.bytes);
        // A DIB of the size named, or a PNG.
        bool png = image.size > 8 && std::memcmp(image.data, "\x89PNG", 4) == 0;
        if (!png) {
            BITMAPINFOHEADER header;
            // Keeps the copy below from reading past a truncated image.
            ASSERT_GE(image.size, sizeof header);
            std::memcpy(&header, image.data, sizeof header);
            // The height isn't compared with size, because an icon's DIB counts the colour picture
            // and the mask together in it.
            EXPECT_EQ(header.biWidth, size);
            EXPECT_EQ(header.biBitCount, 32);
        }
        // The system reads it at its own size.
        HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(image.data), image.size, TRUE,
                                              0x00030000, size, size, LR_DEFAULTCOLOR);
        ASSERT_NE(icon, nullptr) << (png ? "PNG" : "DIB") << " of " << size;
        ICONINFO info{};
        // GetIconInfo creates copies of the bitmaps that belong to the caller, which is why they
        // are deleted below along with the icon.
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP shape{};
        // An icon without a colour bitmap has only the mask, which then supplies the size.
        GetObject(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof shape, &shape);
        EXPECT_EQ(shape.bmWidth, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
        sizes.push_back(size);
    }
    // The caption's and the desktop's sizes at 100 %, 150 % and 200 %, and the largest view.
    for (int size : {16, 24, 32, 48, 256})
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), size), sizes.end()) << size << " x " << size;
    // Compares the number of RT_ICON resources in the module with the number listed in the group,
    // so an image that no group entry accounts for makes the totals differ.
    EXPECT_EQ(count_names(RT_ICON), dir.count) << "no icon images outside the group";
}

TEST_F(ResourcesTest, TheManifestRunsAsInvokerWithCommonControls6) {
    // 24 is the resource type of manifests, and id 1 is the one the system uses for a program.
    EXPECT_EQ(count_names(MAKEINTRESOURCEA(24)), 1);
    EXPECT_EQ(languages_of(MAKEINTRESOURCEA(24), 1).size(), 1u) << "a single manifest";
    RawResource raw = find_raw_any_language(MAKEINTRESOURCEA(24), 1);
    ASSERT_NE(raw.data, nullptr);
    // Built with an explicit length, because resource data doesn't have to end in a zero.
    std::string text(reinterpret_cast<const char*>(raw.data), raw.size);
    // These are plain text searches, not XML parsing, so a change of quotes or spacing in the
    // manifest fails them even if its meaning stays the same.
    EXPECT_NE(text.find("level=\"asInvoker\""), std::string::npos);
    EXPECT_NE(text.find("uiAccess=\"false\""), std::string::npos);
    EXPECT_NE(text.find("name=\"Microsoft.Windows.Common-Controls\""), std::string::npos);
    EXPECT_NE(text.find("version=\"6.0.0.0\""), std::string::npos);
    EXPECT_NE(text.find("publicKeyToken=\"6595b64144ccf1df\""), std::string::npos);
    // Scaled by the system and drawn at the display's own resolution: per
    // monitor, version 2 where there is one, the older forms elsewhere.
    EXPECT_NE(text.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
    EXPECT_NE(text.find("xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\""), std::string::npos);
    EXPECT_NE(text.find(">true/pm</dpiAware>"), std::string::npos);
    EXPECT_NE(text.find("xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\""), std::string::npos);
    EXPECT_TRUE(text.find("processorArchitecture=\"x86\"") != std::string::npos ||
                text.find("processorArchitecture=\"*\"") != std::string::npos);
}

// A system the manifest does not name treats the program as one written for
// Vista: it gets that system's older behaviour, and a version of 6.2 at most.
TEST_F(ResourcesTest, TheManifestNamesEverySystemFromVistaTo11) {
    RawResource raw = find_raw_any_language(MAKEINTRESOURCEA(24), 1);
    ASSERT_NE(raw.data, nullptr);
    std::string text(reinterpret_cast<const char*>(raw.data), raw.size);
    std::size_t begin = text.find("<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">");
    std::size_t end = text.find("</compatibility>");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // Cut out so that an id is accepted only inside the compatibility element and not somewhere
    // else in the manifest.
    std::string section = text.substr(begin, end - begin);
    for (const char* id : {"{e2011457-1546-43c5-a5fe-008deee3d3f0}",   // Vista
                           "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",   // 7
                           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",   // 8
                           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",   // 8.1
                           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})  // 10 and 11
        EXPECT_NE(section.find(std::string("<supportedOS Id=\"") + id + "\"/>"), std::string::npos)
            << id;
}

// Looks for the characters without a terminator, so a longer text that contains them matches too.
// The search moves in steps of 2 bytes because UTF-16 texts start at even offsets; "041103a4" is
// compared as 16 bytes.
bool contains_utf16(const RawResource& raw, const std::wstring& s) {
    size_t bytes = s.size() * 2;
    // Also protects the loop from a resource shorter than the text.
    if (!raw.data || raw.size < bytes) return false;
    for (size_t i = 0; i + bytes <= raw.size; i += 2)
        if (std::memcmp(raw.data + i, s.data(), bytes) == 0) return true;
    return false;
}

TEST_F(ResourcesTest, VersionInformationNamesTheProductAndVersion031) {
    RawResource raw = find_raw_any_language(RT_VERSION, 1);
    ASSERT_NE(raw.data, nullptr);
    VS_FIXEDFILEINFO fixed{};
    bool found = false;
    // The fixed block sits on a 4-byte boundary behind a header with a text in it, so it is found
    // by its signature and not by a fixed offset. The bound makes sure that a complete block fits
    // where the signature is found.
    for (size_t i = 0; i + sizeof fixed <= raw.size; i += 4) {
        DWORD signature;
        std::memcpy(&signature, raw.data + i, 4);
        if (signature == 0xFEEF04BD) {
            std::memcpy(&fixed, raw.data + i, sizeof fixed);
            found = true;
            break;
        }
    }
    ASSERT_TRUE(found) << "VS_FIXEDFILEINFO";
    // MAKELONG takes the low word first, so the minor number is passed before the major one: major
    // 1 and minor 2 would give 0x00010002.
    EXPECT_EQ(fixed.dwFileVersionMS, static_cast<DWORD>(MAKELONG(SETUP_VERSION_MINOR, SETUP_VERSION_MAJOR)));
    EXPECT_EQ(fixed.dwFileVersionLS, 0u);
    EXPECT_EQ(fixed.dwProductVersionMS, static_cast<DWORD>(MAKELONG(SETUP_VERSION_MINOR, SETUP_VERSION_MAJOR)));
    EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_TRUE(contains_utf16(raw, from_cp932(kProgramTitle))) << "ProductName";
    EXPECT_TRUE(contains_utf16(raw, L"" SETUP_VERSION_TEXT));
    // The name of the text block, made of language and code page in hexadecimal: 0x0411 is 1041
    // and 0x03A4 is 932.
    EXPECT_TRUE(contains_utf16(raw, L"041103a4")) << "Japanese, code page 932";
}

}  // namespace
