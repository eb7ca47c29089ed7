// Setup's string rules: mode by file name, the distribution names, destination checks,
// bounded joins and the chooser's result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SetupRules.h"

namespace {

// Each path is split at its last backslash and only the name after it decides the mode, without
// regard to case: "setup.exe" installs, "tavounin.exe" uninstalls, and a name that merely contains
// or extends one of them gives None. A path with no backslash yields no name at all, and a
// trailing backslash yields an empty name, which maps to None.
TEST(SetupMode, ByTheFileNameAfterTheLastBackslash) {
    struct Case { const char* path; bool hasName; SetupMode mode; };
    const Case kCases[] = {
        {"C:\\dist\\setup.exe", true, SetupMode::Install},
        {"C:\\dist\\SETUP.EXE", true, SetupMode::Install},
        {"C:\\dist\\Setup.exe", true, SetupMode::Install},
        {"C:\\WINDOWS\\tavounin.exe", true, SetupMode::Uninstall},
        {"C:\\WINDOWS\\TAVOUNIN.EXE", true, SetupMode::Uninstall},
        {"C:\\dist\\other.exe", true, SetupMode::None},
        {"C:\\dist\\setup.exe.bak", true, SetupMode::None},
        {"C:\\dist\\xsetup.exe", true, SetupMode::None},
        {"C:\\setup.exe\\", true, SetupMode::None},  // a folder of that name, no file
        {"setup.exe", false, SetupMode::None},
    };
    for (const Case& c : kCases) {
        std::string_view name;
        bool hasName = FileNameOfPath(c.path, name);
        EXPECT_EQ(hasName, c.hasName) << c.path;
        // When no name was found, SetupModeOf is not called and None is expected, so the last case
        // checks only that FileNameOfPath refused it.
        EXPECT_EQ(hasName ? SetupModeOf(name) : SetupMode::None, c.mode) << c.path;
    }
}

// The pattern is the index in kDistributionNames of the name the given one begins with, ignoring
// case, or -1, while IsDistributionName needs the whole name. "Order.txt.d" begins with entry 6
// and so gets pattern 6 but is not exact. "Readme.tx" is shorter than entry 1, so it matches
// nothing.
TEST(DistributionNames, PatternsMatchByBeginningButDeletionOnlyExactNames) {
    struct Case { const char* name; int pattern; bool exact; };
    const Case kCases[] = {
        {"File_id.diz", 0, true},
        {"README.TXT", 1, true},
        {"Readme.txt.bak", 1, false},   // copied by the pattern, never deleted
        {"Order.txt.d", 6, false},
        {"Setup.exe.manifest", 7, false},
        {"Tavomain.exe", 8, true},
        {"tavomain.exe.map", 8, false},
        {"Readme.tx", -1, false},
        {"Notes.txt", -1, false},
        {"", -1, false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(DistributionPatternOf(c.name), c.pattern) << c.name;
        EXPECT_EQ(IsDistributionName(c.name), c.exact) << c.name;
    }
    // The count ties the list to the indexes 0 through 8 that the cases above use.
    EXPECT_EQ(kDistributionNames.size(), 9u);
    for (const char* name : kDistributionNames) {
        EXPECT_LE(std::string(name).size(), kLongestInstalledName) << name;
    }
}

// Each entry ends with a NUL and one more NUL closes the list, so two 7-character entries give 7 +
// 1 + 7 + 1 + 1 = 17 bytes. The expected strings are built with explicit lengths because they hold
// NULs.
TEST(ShellFileList, EveryEntryTerminatedAndTheListClosedByAnEmptyOne) {
    EXPECT_EQ(ShellFileList({"C:\\a\\x*", "C:\\a\\y*"}),
              std::string("C:\\a\\x*\0C:\\a\\y*\0\0", 17));
    EXPECT_EQ(ShellFileList({}), std::string("\0", 1));
}

// Only the space character is stripped, and only at the ends: tabs survive, inner double blanks
// stay, and a string of spaces alone becomes empty.
TEST(TrimSpaces, OnlyBlanksAtEitherEnd) {
    struct Case { const char* in; const char* want; };
    const Case kCases[] = {
        {"  C:\\Program Files\\Tavolink  ", "C:\\Program Files\\Tavolink"},
        {"C:\\My  Folder", "C:\\My  Folder"},
        {"\tC:\\x\t", "\tC:\\x\t"},
        {"     ", ""},
        {"", ""},
        {" a", "a"},
    };
    for (const Case& c : kCases) {
        std::string text = c.in;
        TrimSpaces(text);
        EXPECT_EQ(text, c.want) << "[" << c.in << "]";
    }
}

TEST(JoinPath, BoundedByTheTwoHundredSixtyCharacterBuffer) {
    std::string out = "untouched";
    EXPECT_TRUE(JoinPath("C:\\Tavolink", "Tavomain.exe", out));
    EXPECT_EQ(out, "C:\\Tavolink\\Tavomain.exe");
    // A folder that already ends in a backslash gets no second one.
    EXPECT_TRUE(JoinPath("C:\\", "Tavolink.lnk", out));
    EXPECT_EQ(out, "C:\\Tavolink.lnk");

    // Joining "x" adds a backslash and one character, 257 + 2 = 259, which with the terminator
    // fills 260 exactly. "xy" would need 261, so that join fails.
    std::string folder = "C:\\" + std::string(254, 'a');  // 257 characters
    EXPECT_TRUE(JoinPath(folder, "x", out));              // 259 and the terminator
    EXPECT_EQ(out.size(), 259u);
    out = "untouched";
    EXPECT_FALSE(JoinPath(folder, "xy", out));
    // A failed join leaves the output as it was.
    EXPECT_EQ(out, "untouched");
    EXPECT_FALSE(JoinPath(std::string(300, 'a'), "b", out));
}

// The last component is cut off. When a bare drive would remain, its backslash is kept ("C:\x"
// gives "C:\"), while a UNC share ends without one. A path without a backslash comes back
// unchanged.
TEST(FolderOfPath, CutsTheDummyNameAndKeepsARootWhole) {
    struct Case { const char* in; const char* want; };
    const Case kCases[] = {
        {"C:\\Program Files\\x", "C:\\Program Files"},
        {"E:\\Tavolink\\Setup.exe", "E:\\Tavolink"},
        {"C:\\x", "C:\\"},
        {"d:\\x", "d:\\"},
        {"\\\\server\\share\\x", "\\\\server\\share"},
        {"x", "x"},
    };
    for (const Case& c : kCases) EXPECT_EQ(FolderOfPath(c.in), c.want) << c.in;
}

// Names are compared without regard to case and with trailing backslashes ignored, even doubled
// ones, so "C:\program files\\" counts as Program Files. A folder below a protected one is
// accepted. A drive root, "c:" included, and a share root are refused. "C:\" plus
// kMaxDestinationLength - 3 letters is exactly the limit and passes, and one letter more is
// TooLong.
TEST(CheckDestination, RefusesRootsTheSystemsFoldersAndTheDistribution) {
    ProtectedFolders folders{"C:\\windows", "C:\\windows\\system32", "C:\\Program Files",
                             "D:\\Tavolink 1.0"};
    struct Case { std::string path; DestinationCheck want; };
    const Case kCases[] = {
        {"C:\\Program Files\\Tavolink", DestinationCheck::Ok},
        {"C:\\windows\\Tavolink", DestinationCheck::Ok},
        {"C:\\", DestinationCheck::DriveRoot},
        {"c:", DestinationCheck::DriveRoot},
        {"\\\\server\\share\\", DestinationCheck::DriveRoot},
        {"\\\\server\\share\\Tavolink", DestinationCheck::Ok},
        {"C:\\WINDOWS", DestinationCheck::ProtectedFolder},
        {"c:\\windows\\", DestinationCheck::ProtectedFolder},
        {"C:\\Windows\\System32", DestinationCheck::ProtectedFolder},
        {"C:\\program files\\\\", DestinationCheck::ProtectedFolder},
        {"d:\\tavolink 1.0", DestinationCheck::ProtectedFolder},
        {"C:\\" + std::string(kMaxDestinationLength - 3, 'a'), DestinationCheck::Ok},
        {"C:\\" + std::string(kMaxDestinationLength - 2, 'a'), DestinationCheck::TooLong},
    };
    for (const Case& c : kCases) EXPECT_EQ(CheckDestination(c.path, folders), c.want) << c.path;

    // Unknown folders protect nothing, and an empty one never equals a path.
    EXPECT_EQ(CheckDestination("C:\\windows", ProtectedFolders{}), DestinationCheck::Ok);
}

// Each folder from the first one below the root down to the full path is listed, shortest first,
// with the trailing backslash dropped. A root alone gives nothing, and for a UNC path the share is
// the root.
TEST(FolderChain, EveryFolderBelowTheRootInCreationOrder) {
    using Chain = std::vector<std::string>;
    EXPECT_EQ(FolderChain("C:\\a\\b c\\d\\"), (Chain{"C:\\a", "C:\\a\\b c", "C:\\a\\b c\\d"}));
    EXPECT_EQ(FolderChain("C:\\"), Chain{});
    EXPECT_EQ(FolderChain("\\\\srv\\share\\a"), Chain{"\\\\srv\\share\\a"});
}

// Only the component after the last backslash is compared with Tavomain.exe, ignoring case, and a
// bare name without a backslash is refused. A link name needs ".lnk", in any case, at its very
// end, with at least one character before it.
TEST(ProgramShortcuts, TargetByLastComponentAndLinksByExtension) {
    EXPECT_TRUE(IsProgramTarget("C:\\PROGRA~1\\TAVOLINK\\TAVOMAIN.EXE"));
    EXPECT_TRUE(IsProgramTarget("D:\\elsewhere\\tavomain.exe"));
    EXPECT_FALSE(IsProgramTarget("C:\\Tavolink\\Tavomain.exe.bak"));
    EXPECT_FALSE(IsProgramTarget("C:\\Tavomain.exe\\notepad.exe"));
    EXPECT_FALSE(IsProgramTarget("Tavomain.exe"));  // a link whose path could not be read
    EXPECT_TRUE(HasLinkExtension("- Tavolink -.LNK"));
    EXPECT_FALSE(HasLinkExtension("Tavolink.lnk.txt"));
    EXPECT_FALSE(HasLinkExtension(".lnk"));
}

// 1000 and 2000 are kept, and every other value, 0 included, maps to 1000. A value that itself
// holds "%s" is inserted as plain text, and a text without a placeholder is returned unchanged.
TEST(SetupTexts, LanguagesWithoutTextsFallBackToEnglish) {
    EXPECT_EQ(TextLanguageBase(1000), 1000);
    EXPECT_EQ(TextLanguageBase(2000), 2000);
    EXPECT_EQ(TextLanguageBase(3000), 1000);
    EXPECT_EQ(TextLanguageBase(0), 1000);
    EXPECT_EQ(FillPlaceholder("\"%s\" uninstalled.", "Tavolink"), "\"Tavolink\" uninstalled.");
    EXPECT_EQ(FillPlaceholder("%s and %s", "%s"), "%s and %s");
    EXPECT_EQ(FillPlaceholder("no placeholder", "x"), "no placeholder");
}

}  // namespace
