// The destination table: every refused or failing folder keeps the dialog open with the
// folder selected and registers nothing; the folder fixed, Install succeeds.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SetupChecks.h"
#include "SetupDriver.h"

namespace {

using SetupDestination = SetupTest;

TEST_F(SetupDestination, RefusedFoldersKeepTheDialogAndRegisterNothing) {
    const TestWorld& w = World();
    WriteWholeFile(w.root + "\\afile", "a file, not a folder");
    std::string readOnly = w.root + "\\readonly";
    CreateDirectoryA(readOnly.c_str(), nullptr);
    WriteWholeFile(readOnly + "\\Tavomain.exe", "an older organizer, marked read-only");
    SetFileAttributesA((readOnly + "\\Tavomain.exe").c_str(), FILE_ATTRIBUTE_READONLY);

    char shortName[MAX_PATH] = "";
    GetShortPathNameA(w.programFiles.c_str(), shortName, MAX_PATH);
    // kCleared: only blanks, the edit is emptied. kSelected: refused with a beep, the text
    // stays and is selected. kMessage: a message names what could not be written.
    enum Answer { kCleared, kSelected, kMessage };
    struct Case { const char* what; std::string folder; Answer answer; std::string named; };
    const Case kCases[] = {
        {"blanks", "     ", kCleared, ""},
        {"too long for the files behind it", "C:\\" + std::string(250, 'a'), kSelected, ""},
        {"a missing drive", "Q:\\Tavolink", kMessage, "Q:\\Tavolink"},
        // Wine keeps no read-only mark on folders and root writes anywhere: the kernel's
        // /proc/sys takes no new file from anyone, and Wine's shell reports its copy there
        // as done.
        {"a folder no one may write into", "Z:\\proc\\sys", kMessage, "Z:\\proc\\sys\\"},
        {"an existing file", w.root + "\\afile", kSelected, ""},
        {"a read-only Tavomain.exe", readOnly, kMessage, readOnly + "\\Tavomain.exe"},
        {"the distribution folder", w.dist, kSelected, ""},
        {"the distribution folder, spelled otherwise", "c:\\TAVOTEST\\dist\\", kSelected, ""},
        {"a drive root", "C:\\", kSelected, ""},
        {"the Windows directory", w.windows, kSelected, ""},
        {"the system directory", "c:\\WINDOWS\\system32\\", kSelected, ""},
        {"Program Files", w.programFiles, kSelected, ""},
        {"Program Files by its short name", shortName, kSelected, ""},
    };

    SetupRun run(w.dist + "\\Setup.exe", w.dist);
    HWND dialog = run.WaitDialog(203);
    ASSERT_NE(dialog, nullptr);
    Press(dialog, IDOK);
    ASSERT_NE(dialog = run.WaitDialog(101), nullptr);
    Press(dialog, IDOK);
    ASSERT_NE(dialog = run.WaitDialog(304), nullptr);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        SetControlText(dialog, 304, c.folder);
        Press(dialog, 306);
        std::vector<Box> boxes;
        ASSERT_TRUE(WaitInstallRefused(run, dialog, boxes));
        EXPECT_EQ(ControlText(dialog, 304), c.answer == kCleared ? "" : c.folder);
        EXPECT_EQ(FocusOf(dialog), GetDlgItem(dialog, 304));
        if (c.answer == kMessage) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].caption, "Tavolink");
            EXPECT_NE(boxes[0].text.find("\"" + c.named), std::string::npos) << boxes[0].text;
        } else {
            EXPECT_TRUE(boxes.empty()) << boxes[0].text;
        }
        EXPECT_EQ(Leftovers(), "");
    }
    EXPECT_FALSE(Exists("Q:\\Tavolink"));

    // Fixed: the read-only mark cleared, the same folder installs (the shell asks before it
    // replaces the old organizer, and is told yes).
    SetFileAttributesA((readOnly + "\\Tavomain.exe").c_str(), FILE_ATTRIBUTE_NORMAL);
    SetControlText(dialog, 304, readOnly);
    Press(dialog, 306);
    EXPECT_EQ(run.FinishAnswering(), 0u);
    ExpectInstalled(readOnly, 1000);
}

}  // namespace
