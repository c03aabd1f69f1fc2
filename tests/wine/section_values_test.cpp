// A section read once and indexed, against the system's own read of each key:
// for a table of package files with the traps of the profile format, every
// key, several defaults and buffer sizes, the same bytes in the whole buffer
// and the same result, for text and for numbers.
//
// Narrow literals become code page 932 (-fexec-charset), as in the program.
#include "package/section_values.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "package/package.h"
#include "platform/profile.h"
#include "tests/common/called_from.h"

namespace {

using namespace std::string_literals;

// Writes each case's bytes to one temporary file, collects candidate keys from the same bytes, and
// puts each key to both the system's profile calls and the code under test. The first pass queries
// an index built from a section's text and leaves out names that is_plain_profile_name refuses;
// the second goes through Package's reader and leaves out none. Both sides depend on the same
// file, so it has to be written, and the system's cached copy dropped, before any key is read. A
// second test covers a path with no file behind it.
struct PackageCase {
    const char* what;
    std::string bytes;
    // Keeps long files affordable: each key that passes the name check costs 54 string reads per
    // section on each side.
    int named_lines = 40;  // lines whose names are read
};

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Comes to more than 100,000 bytes, with lines from 29 to 35 bytes long. The closing [T] makes the
// long section end at a header instead of at the end of the file.
std::string long_section() {
    std::string s = "[S]\r\n";
    for (int k = 1; k <= 3000; ++k)
        s += "FileName" + std::to_string(k) + "=\\macrodir\\folder" + std::to_string(k) + "\r\n";
    return s + "[T]\r\nA=after\r\n";
}

// Two bytes in code page 932, so a buffer can end inside the character: the 259 usable bytes of a
// 260-byte buffer hold 129 of them and half of the next. It has to stay above kCases, whose
// entries read it while globals are initialized in order of definition.
const std::string a = "\x82\xA0";  // あ

// An entry with an embedded NUL needs the s suffix, because a plain literal converts to
// std::string only up to its first NUL. In the numbers entry the literal is split after \x02,
// since a hex escape also takes in the hex digits that follow it.
const PackageCase kCases[] = {
    {"quotes",
     "[S]\r\nA=\"quoted\"\r\nB='single'\r\nC=\"unbalanced\r\nD=\"\r\nE=\"\"\r\nF='\"mixed'\r\n"
     "G=\"a\"b\"\r\nH=' spaced '\r\nI=\"" + a + a + a + "\"\r\nJ=x\"y\"\r\n"},
    {"blanks",
     "[S]\r\n  Name1  =  value with blanks  \r\n\tTab\t=\tx\t\r\nN2= \r\nN3 =\r\n"
     "N4=\x81\x40v\x81\x40\r\n  Inner Blank = a  b \r\n\x81\x40Wide=w\r\n"},
    {"repeated keys and case",
     "[S]\r\nkey=first\r\nKEY=second\r\nKey=third\r\nfilename1=a\r\nFILENAME1=b\r\n"
     "Path1=p\r\nPATH1=\r\n"},
    {"repeated keys with blanks and without values",
     "[S]\r\nFileName1 = a.mac\r\nFileName1\r\n Path1\t=\t\\macrodir\\ \r\nPATH1 = other\r\n"
     "\tMacroTitle1 =  t  \r\nmacrotitle1\r\n"},
    {"keys without an equals sign",
     "[S]\r\nK1\r\nK1=later\r\nK2=x\r\nK2\r\nK3   \r\n[T]\r\nA\r\n"},
    {"comments",
     "[S]\r\n;K1=comment\r\nK1=real\r\n; K2=c\r\n#K3=hash\r\n  ;K4=indented\r\nK4=four\r\n"},
    {"repeated sections",
     "[S]\r\nA=1\r\n[T]\r\nA=t\r\n[s]\r\nA=2\r\nB=only-in-second\r\n[S]\r\nC=third\r\n"},
    {"empty values and values over the buffer",
     "[S]\r\nE=\r\nLong=" + std::string(300, 'x') + "\r\nDb=" + repeated(a, 200) +
         "\r\nMix=a" + repeated(a, 10) + "\r\nKana=\xB1\xB2\xB3\xB4\xB5\xB6\xB7\r\n"},
    {"section names with blanks",
     "[ S ]\r\nA=1\r\n  [S]  \r\nB=2\r\n[S] trailing\r\nC=3\r\n"},
    {"line ends", "[S]\nA=b=c\rB=2\r\n\r\nC=3\n\nD=4"},
    {"bytes outside code page 932",
     "[S]\r\nA=x\x82\r\nB=\x80\xA0\xFD\r\nC=\x81\x20z\r\nD=\xB1\xB2\r\nE=\x82\r\n"
     "F=\xFF\xFE\r\nG=\x81\r\n"},
    {"numbers",
     "[S]\r\nI1=42\r\nI2=-7\r\nI3= +8\r\nI4=0x1F\r\nI5=0X1F\r\nI6=0b101\r\nI7=0o17\r\n"
     "I8=12abc\r\nI9=abc\r\nI10=99999999999\r\nI11=\"15\"\r\nI12=\r\n"
     "I13=000000000000000000000000000001\r\nI14=-0x10\r\nI15=\x01\x02" "12\r\nI16=0x\r\n"
     "I17=4294967295\r\nI18=-2147483649\r\nI19=1 2\r\nI20='-3'\r\nI21=\"\"\r\nI22=\x82\x4F\r\n"
     "I23=\"00000000000000000000000000012\"\r\nI24=\"0000000000000000000000000012\"\r\n"
     "I25=\"000000000000000000000000000012\"\r\nI26=-\"3\"\r\n"},
    {"UTF-8 with its mark", "\xEF\xBB\xBF[S]\r\nA=\xE3\x81\x82\xE3\x81\x84\r\nB=plain\r\n"},
    {"empty names and keys before any section", "Top=0\r\n[S]\r\n=noname\r\nA=1\r\n = x\r\n"},
    {"NUL bytes", "[S]\r\nA=x\0y\r\nB\0C=2\r\nD=4\r\n"s},
    {"a section longer than the first buffer", long_section(), 4},
    {"no such section", "[T]\r\nA=1\r\n"},
    {"empty file", ""},
};

// GetTempPathA's result ends in a backslash, so the name can follow directly. The full path
// matters: the profile functions look for a bare file name in the Windows directory.
std::string temp_file(const char* name) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    return std::string(temp) + name;
}

void write_bytes(const std::string& path, const std::string& bytes,
                 Caller where = Caller::current()) {
    const CalledFrom called_from(where);
    // CREATE_ALWAYS empties the file left by the previous case, so a shorter case keeps no tail of
    // a longer one.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr));
    CloseHandle(h);
}

// Every name the first lines of the file could give, each also in upper and
// lower case, and names that are in no file or far down a long one.
std::set<std::string> keys_of(const std::string& bytes, int lines) {
    std::set<std::string> keys{"A", "B", "missing", "FileName1", "FileName3000", "FileName3001"};
    std::size_t at = 0;
    for (int line_number = 0; at < bytes.size() && line_number < lines; ++line_number) {
        // Either byte ends a piece, so a CR LF pair leaves an empty piece between its two bytes.
        // That piece counts towards `lines` but adds no key: a limit of 4 reads "[S]" and
        // "FileName1".
        std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        // Without an equals sign find gives npos and the whole line becomes the name, so "K2" and
        // even "[S]" are asked for as keys.
        std::string name = line.substr(0, line.find('='));
        std::size_t first = name.find_first_not_of(" \t");
        std::size_t last = name.find_last_not_of(" \t");
        // A name that is empty or all blanks, as in "=noname", adds nothing.
        if (first != std::string::npos) {
            name = name.substr(first, last - first + 1);
            keys.insert(name);
            std::string upper = name, lower = name;
            // Changes ASCII letters only, byte by byte; the set drops the copies that come out
            // equal to the name.
            for (char& c : upper) c = char(c >= 'a' && c <= 'z' ? c - 32 : c);
            for (char& c : lower) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
            keys.insert(upper);
            keys.insert(lower);
        }
        at = end + 1;
    }
    return keys;
}

std::string shown(const char* bytes, std::size_t n) {
    std::string out;
    char hex[8];
    for (std::size_t i = 0; i < n; ++i) {
        // The cast stops sign extension: where char is signed, \xFF would otherwise print as
        // FFFFFFFF and overrun hex. As it is, each byte takes three characters and a terminator.
        wsprintfA(hex, "%02X ", unsigned(static_cast<unsigned char>(bytes[i])));
        out += hex;
    }
    return out;
}

TEST(SectionValues, AnswerAsTheSystemReadsEachKey) {
    const std::string file = temp_file("section_values_test.zms");
    const char* sections[] = {"S", "s", "T", " S ", "missing"};
    const char* fallbacks[] = {"", "dflt", "d  ", "\"qd\"", "   ", "\x82\xA0\x82\xA2"};
    // Size 1 has room for the terminator alone. The four-byte double-byte default just fits in 5
    // and is cut inside its second character by 4.
    const std::size_t sizes[] = {1, 2, 3, 4, 5, 8, 31, 260, 1000};
    const int numbers[] = {0, -3, 77};
    int compared = 0;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        write_bytes(file, c.bytes);
        // The system's cached copy is dropped, so every file is read afresh.
        platform::write_private_profile_string(nullptr, nullptr, nullptr, file.c_str());
        std::set<std::string> keys = keys_of(c.bytes, c.named_lines);
        for (const char* section : sections) {
            // The index is compared for plain names only; the reader loop further down also asks
            // for the others, such as " S ".
            if (!setup::is_plain_profile_name(section)) continue;
            SCOPED_TRACE(std::string("section [") + section + "]");
            platform::ProfileSectionText text;
            ASSERT_TRUE(platform::get_private_profile_section(section, file.c_str(), text));
            setup::SectionValues values;
            // Built once per section and then used for all its keys, while the system goes back to
            // the file name on each call.
            ASSERT_TRUE(setup::section_values_build(values, text.data(), text.size()));
            for (const std::string& key : keys) {
                if (!setup::is_plain_profile_name(key.c_str())) continue;
                SCOPED_TRACE("key " + key);
                for (const char* fallback : fallbacks)
                    for (std::size_t size : sizes) {
                        // Different fill bytes make the comparison cover the bytes behind the
                        // terminator too: one that either side left alone would show as 40 against
                        // 23.
                        std::string system(size, '@'), ours(size, '#');
                        unsigned want = platform::get_private_profile_string(
                            section, key.c_str(), fallback, system.data(), size, file.c_str());
                        unsigned got = setup::section_values_string(values, key.c_str(), fallback,
                                                                    ours.data(), size);
                        // A mismatch ends the whole test, so the traces and this message have to
                        // identify the case, section, key, default and size.
                        ASSERT_EQ(got, want) << "fallback " << fallback << ", size " << size;
                        ASSERT_EQ(shown(ours.data(), size), shown(system.data(), size))
                            << "fallback " << fallback << ", size " << size;
                        ++compared;
                    }
                // Results are compared as unsigned values, so the default -3 comes back as
                // 4294967293.
                for (int number : numbers) {
                    unsigned want = platform::get_private_profile_int(section, key.c_str(), number,
                                                                      file.c_str());
                    ASSERT_EQ(setup::section_values_int(values, key.c_str(), number), want)
                        << "fallback " << number;
                }
            }
            setup::section_values_release(values);
        }
        // The reader the program uses: the index where it answers, the
        // system's per-key read for names with blanks, comments and the like.
        for (const char* section : sections) {
            SCOPED_TRACE(std::string("reader of [") + section + "]");
            // The Package is a temporary that is gone after this statement, so the reader has to
            // work without it.
            const setup::SectionReader reader = setup::Package(file.c_str()).section(section);
            for (const std::string& key : keys)
                for (std::size_t size : {std::size_t(5), std::size_t(260)}) {
                    SCOPED_TRACE("key " + key);
                    std::string system(size, '@'), ours(size, '#');
                    unsigned want = platform::get_private_profile_string(
                        section, key.c_str(), "dflt", system.data(), size, file.c_str());
                    ASSERT_EQ(reader.read_string(key.c_str(), "dflt", ours.data(), size), want);
                    ASSERT_EQ(shown(ours.data(), size), shown(system.data(), size));
                    ASSERT_EQ(reader.read_int(key.c_str(), 9),
                              platform::get_private_profile_int(section, key.c_str(), 9,
                                                                file.c_str()));
                }
        }
    }
    DeleteFileA(file.c_str());
    // Guards against a run that compares next to nothing, for instance because the name check
    // refuses too much. At 54 comparisons per key and section, it takes at least 186 such pairs.
    EXPECT_GT(compared, 10000);
}

// A file that is not there reads like one without the section.
TEST(SectionValues, AMissingFileGivesAnEmptySection) {
    const std::string file = temp_file("section_values_missing.zms");
    // Removes a file that an earlier run may have left under this name; the result does not
    // matter.
    DeleteFileA(file.c_str());
    platform::ProfileSectionText text;
    ASSERT_TRUE(platform::get_private_profile_section("S", file.c_str(), text));
    EXPECT_EQ(text.size(), 0u);
    setup::SectionValues values;
    // Building from zero bytes has to succeed and give an index that answers with the defaults.
    ASSERT_TRUE(setup::section_values_build(values, text.data(), text.size()));
    char out[8];
    // The returned length leaves out the terminator.
    EXPECT_EQ(setup::section_values_string(values, "A", "dflt", out, sizeof out), 4u);
    EXPECT_STREQ(out, "dflt");
    EXPECT_EQ(setup::section_values_int(values, "A", 5), 5u);
}

}  // namespace
