// Favorites names and shortcut file rewrites: what a title becomes on disk, which names are
// refused, and which bytes of a shortcut file an address change touches.
#include <gtest/gtest.h>

#include <string>

#include "ErrorNumbers.h"
#include "FavoritesNames.h"
#include "ShortcutText.h"

namespace {

// Each case gives a title, its intended use and the name expected after cleaning.
struct NameCase {
    const char* title;
    NameUse use;
    const char* name;  // null: refused with error 19
};

const NameCase kNames[] = {
    {"a/b:c?", NameUse::Bookmark, "a_b_c_"},
    {"a/b:c?", NameUse::Folder, "a_b_c_"},
    {"\\/:*?\"<>|", NameUse::Bookmark, "_________"},
    {"..\\x", NameUse::Folder, "_._x"},  // stays in its parent, and is shown
    {"..\\x", NameUse::Bookmark, ".._x"},
    {"line\r\nbreak\ttab", NameUse::Bookmark, "line__break_tab"},
    {"Etc..", NameUse::Folder, "Etc"},
    {"Later ", NameUse::Folder, "Later"},
    {"Later . .", NameUse::Folder, "Later"},
    {".NET", NameUse::Folder, "_NET"},
    {".NET", NameUse::Bookmark, ".NET"},
    {"Tom & Jerry", NameUse::Bookmark, "Tom & Jerry"},
    {"M\xC3\xBCnchen", NameUse::Folder, "M\xC3\xBCnchen"},
    {"", NameUse::Folder, nullptr},
    {"", NameUse::Bookmark, nullptr},
    {"...", NameUse::Folder, nullptr},
    {" ", NameUse::Folder, nullptr},
    {"NUL", NameUse::Folder, nullptr},
    {"com1", NameUse::Bookmark, nullptr},
    {"Aux.txt", NameUse::Folder, nullptr},
    {"lpt9 .x", NameUse::Bookmark, nullptr},
    {"CON ", NameUse::Folder, nullptr},
    {"CONSOLE", NameUse::Folder, "CONSOLE"},
    {"COM10", NameUse::Bookmark, "COM10"},
    {"COM0", NameUse::Bookmark, "COM0"},
    {"x.NUL", NameUse::Bookmark, "x.NUL"},
};

// MakeFavoritesName cleans the string in place and returns 0 or kInvalidArgumentError. The name is
// not checked after a refusal.
TEST(MakeFavoritesName, CleansTitlesAndRefusesWhatTheFileSystemWouldNotKeep) {
    for (const NameCase& c : kNames) {
        std::string name = c.title;
        int error = MakeFavoritesName(name, c.use);
        const char* use = c.use == NameUse::Folder ? "folder" : "bookmark";
        if (c.name) {
            EXPECT_EQ(error, 0) << use << " " << c.title;
            EXPECT_EQ(name, c.name) << use << " " << c.title;
        } else {
            EXPECT_EQ(error, kInvalidArgumentError) << use << " \"" << c.title << "\"";
        }
    }
}

// Each case pairs a description with a shortcut file's bytes before and after the rewrite.
struct RewriteCase {
    const char* what;
    const char* before;
    const char* after;
};

// The section header and the URL key match in any letter case with blanks around them. A matched
// line is rewritten as "URL=" plus the address and keeps its own line end. When the key is
// missing, it is inserted right after the header with CRLF. When the section is missing, it is
// appended, with CRLF added first if the last line has no line end. URL keys in other sections and
// a leading byte-order mark are kept as they are.
const RewriteCase kRewrites[] = {
    {"the value alone changes",
     "[InternetShortcut]\r\nURL=http://old/\r\n",
     "[InternetShortcut]\r\nURL=http://new/?a=1&b=2\r\n"},
    {"other keys and sections stay byte for byte",
     "[DEFAULT]\r\nBASEURL=http://old/\r\n[InternetShortcut]\r\nIconFile=x.ico\r\n"
     "url = http://old/\r\nHotKey=0\r\n[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n",
     "[DEFAULT]\r\nBASEURL=http://old/\r\n[InternetShortcut]\r\nIconFile=x.ico\r\n"
     "URL=http://new/?a=1&b=2\r\nHotKey=0\r\n[{000214A0-0000-0000-C000-000000000046}]\r\nProp3=19,2\r\n"},
    {"section and key in any case, blanks around",
     "  [internetshortcut]  \nIconIndex=1\n  Url  =x\n",
     "  [internetshortcut]  \nIconIndex=1\nURL=http://new/?a=1&b=2\n"},
    {"a URL key in another section is not the address",
     "[Other]\r\nURL=elsewhere\r\n[InternetShortcut]\r\nIconIndex=1\r\n[Next]\r\nURL=no\r\n",
     "[Other]\r\nURL=elsewhere\r\n[InternetShortcut]\r\nURL=http://new/?a=1&b=2\r\n"
     "IconIndex=1\r\n[Next]\r\nURL=no\r\n"},
    {"the key is added to a section that ends the file without a line end",
     "[InternetShortcut]",
     "[InternetShortcut]\r\nURL=http://new/?a=1&b=2\r\n"},
    {"the section is added at the end",
     "[Other]\nX=1",
     "[Other]\nX=1\r\n[InternetShortcut]\r\nURL=http://new/?a=1&b=2\r\n"},
    {"an empty file gets both",
     "",
     "[InternetShortcut]\r\nURL=http://new/?a=1&b=2\r\n"},
    {"a byte-order mark stays",
     "\xEF\xBB\xBF[InternetShortcut]\r\nURL=a\r\n",
     "\xEF\xBB\xBF[InternetShortcut]\r\nURL=http://new/?a=1&b=2\r\n"},
};

// The output starts as "untouched" and must equal the expected text exactly, which shows that the
// result replaces the output's contents rather than adding to them.
TEST(RewriteShortcutText, ReplacesOnlyTheAddressAndKeepsEveryOtherLine) {
    for (const RewriteCase& c : kRewrites) {
        std::string bytes = "untouched";
        ASSERT_TRUE(RewriteShortcutText(c.before, "http://new/?a=1&b=2", bytes)) << c.what;
        EXPECT_EQ(bytes, c.after) << c.what;
    }
}

// A CR or LF in the address could start a new key line in the file. Such an address makes the
// rewrite return false and leaves the output as it was.
TEST(RewriteShortcutText, RefusesAnAddressWithALineBreak) {
    for (const char* address : {"http://a/\r\nIconFile=evil", "a\nb", "a\rb"}) {
        std::string bytes = "untouched";
        EXPECT_FALSE(RewriteShortcutText("[InternetShortcut]\r\nURL=x\r\n", address, bytes));
        EXPECT_EQ(bytes, "untouched");
    }
}

}  // namespace
