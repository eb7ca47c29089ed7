// Checks shared by the setup tests; see SetupChecks.h.
#include "SetupChecks.h"

#include <cstring>

const char kQuestionEnglish[] =
    "This will uninstall \"Tavolink\" \n\nAre you sure you want to proceed?";
// The string is split after each hex escape because a following letter that is a hex digit, like
// the "c" of "chten", would otherwise be read as part of the escape.
const char kQuestionGerman[] =
    "Wenn Sie fortfahren,\nwird \"Tavolink\" deinstalliert.\n\nSind Sie sicher, da\xDF Sie dies "
    "m\xF6" "chten?";

namespace {

// These are the files each installation must carry, compared byte for byte with the distribution's
// copies.
const char* const kNames[] = {"File_id.diz", "Readme.txt", "License.txt",
                              "Liesmich.txt", "Lizenz.txt", "Bestell.txt",
                              "Order.txt",   "Setup.exe",  "Tavomain.exe"};

// Cuts a registry string at its first NUL, so that a REG_SZ value read with its terminator
// compares as plain text.
std::string StringOf(const std::string& bytes) { return bytes.c_str(); }

// Lowercases a copy through CharLowerBuffA, so that one path can be found in another regardless of
// case.
std::string Lower(std::string text) {
    CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

}  // namespace

void ExpectInstalled(const std::string& destination, unsigned short language) {
    const TestWorld& w = World();
    for (const char* name : kNames) {
        std::string installed = ReadWholeFile(destination + "\\" + name);
        // Compared as a flag: a difference in a program file is not worth a hex dump.
        EXPECT_TRUE(installed == ReadWholeFile(w.dist + "\\" + name)) << name << " differs";
        // A file absent from both places would compare equal above, so absence is checked on its
        // own.
        EXPECT_NE(installed, "<missing>") << name;
    }
    std::string uninstaller = w.windows + "\\TAVOUNIN.EXE";
    EXPECT_TRUE(ReadWholeFile(uninstaller) == ReadWholeFile(w.dist + "\\Setup.exe"))
        << "the uninstaller is not Setup.exe";

    DWORD type = 0;
    std::string bytes;
    ASSERT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, kSettingsKey, kSettingsValue, type, bytes));
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    // The language is stored as four little-endian bytes: 1000 is 0x03E8, giving E8 03 00 00, and
    // 2000 is 0x07D0, giving D0 07 00 00.
    EXPECT_EQ(bytes, language == 2000 ? std::string("\xD0\x07\0\0", 4)
                                      : std::string("\xE8\x03\0\0", 4));
    ASSERT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName", type, bytes));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The length of 9 includes the terminating NUL, so a value with extra bytes after it fails.
    EXPECT_EQ(bytes, std::string("Tavolink", 9));  // the name and its terminator, nothing more
    ASSERT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString", type, bytes));
    EXPECT_TRUE(SameText(StringOf(bytes), uninstaller)) << StringOf(bytes);
    ASSERT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, kAppPathsKey, nullptr, type, bytes));
    std::string program = destination + "\\Tavomain.exe";
    EXPECT_TRUE(SameText(StringOf(bytes), program)) << StringOf(bytes);

    const std::string links[] = {w.desktop + "\\Tavolink.lnk", w.startMenu + "\\Tavolink.lnk",
                                 w.favorites + "\\- Tavolink -.lnk"};
    for (const std::string& link : links) {
        EXPECT_TRUE(SameText(LinkTarget(link), program)) << link << " -> " << LinkTarget(link);
    }
    // The Favorites link must be a byte-for-byte copy of the Start-menu link.
    EXPECT_EQ(ReadWholeFile(links[2]), ReadWholeFile(links[1]));

    // The viewer runs on its own: wait for its record.
    std::string readme = destination + (language == 2000 ? "\\Liesmich.txt" : "\\Readme.txt");
    // The result of the wait is not checked; if no record appears, the search below fails and
    // prints the "<missing>" text.
    PumpUntil([&] { return ReadWholeFile(w.readmeRecord) != "<missing>"; });
    EXPECT_NE(Lower(ReadWholeFile(w.readmeRecord)).find(Lower(readme)), std::string::npos)
        << ReadWholeFile(w.readmeRecord);
}

// Returns one line per trace of an installation still present, in a fixed order, and an empty
// string when none is left. Tests compare the whole string, so this order is part of what they
// expect.
std::string Leftovers() {
    const TestWorld& w = World();
    std::string found;
    auto note = [&](bool present, const std::string& what) {
        if (present) found += what + "\n";
    };
    note(Exists(w.windows + "\\TAVOUNIN.EXE"), "the uninstaller");
    note(KeyExists(HKEY_LOCAL_MACHINE, kAppPathsKey), "App Paths");
    note(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey), "the Uninstall entry");
    note(KeyExists(HKEY_LOCAL_MACHINE, kSettingsKey), "the product key");
    note(Exists(w.desktop + "\\Tavolink.lnk"), "the desktop link");
    note(Exists(w.startMenu + "\\Tavolink.lnk"), "the Start-menu link");
    note(Exists(w.favorites + "\\- Tavolink -.lnk"), "the Favorites link");
    note(Exists(w.readmeRecord), "an opened readme");
    return found;
}
