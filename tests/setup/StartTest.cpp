// Setup's start: the mode by its own file name, the refusal on old systems, the language of
// the uninstall question, and every way out of the three dialogs before Install.
#include <gtest/gtest.h>

#include <string>

#include "SetupChecks.h"
#include "SetupDriver.h"

namespace {

std::string SetupCopy(const std::string& folder, const std::string& name) {
    // Each copy goes into its own folder under root, which is created if needed.
    // RemoveInstallation clears it before the next test.
    std::string path = World().root + "\\" + folder;
    CreateDirectoryA(path.c_str(), nullptr);
    path += "\\" + name;
    // The copy is made from the built setup.exe in the programs folder, so its file name alone is
    // what the test varies.
    CopyFileA((World().programs + "\\setup.exe").c_str(), path.c_str(), FALSE);
    return path;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

using SetupStart = SetupTest;

TEST_F(SetupStart, ModeByItsOwnFileName) {
    enum Shows { kLanguageDialog, kUninstallQuestion, kNothing };
    struct Case { const char* name; Shows shows; };
    const Case kCases[] = {
        {"setup.exe", kLanguageDialog},
        {"SETUP.EXE", kLanguageDialog},
        {"tavounin.exe", kUninstallQuestion},
        {"other.exe", kNothing},
    };
    // A fresh folder per case (mode1, mode2, ...) keeps the copies with different names from
    // meeting.
    int folder = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string program = SetupCopy("mode" + std::to_string(++folder), c.name);
        SetupRun run(program, FolderOf(program));
        ASSERT_TRUE(run.started());
        if (c.shows == kNothing) {
            DWORD code = STILL_ACTIVE;
            // A name that matches no mode must leave without any window and with exit code 0.
            EXPECT_TRUE(run.EndsWithoutWindow(code));
            EXPECT_EQ(code, 0u);
        } else if (c.shows == kLanguageDialog) {
            HWND dialog = run.WaitDialog(203);
            ASSERT_NE(dialog, nullptr);
            // Cancel in the language dialog ends setup with 0 and leaves nothing behind.
            Press(dialog, IDCANCEL);
            EXPECT_EQ(run.WaitExit(), 0u);
        } else {
            Box box = run.WaitBox();
            EXPECT_EQ(box.caption, "Norvane Uninstall");
            Press(box.window, IDNO);
            EXPECT_EQ(run.WaitExit(), 0u);
        }
        EXPECT_EQ(Leftovers(), "");
    }
}

// Wine reports the Windows version an application asks for in its AppDefaults key.
class OldWindows {
public:
    // The version is set under the name setup.exe, which is why the test copies the program under
    // that name. The size 6 is the five letters plus NUL.
    OldWindows() {
        HKEY key;
        if (RegCreateKeyA(HKEY_CURRENT_USER, kKey, &key) == ERROR_SUCCESS) {
            RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("win31"), 6);
            RegCloseKey(key);
        }
    }
    // The key is removed in the destructor, so a failing test does not leave later ones running
    // under the old version.
    ~OldWindows() { DeleteRegistryTree(HKEY_CURRENT_USER, kKey); }

private:
    static constexpr char kKey[] = "Software\\Wine\\AppDefaults\\setup.exe";
};

TEST_F(SetupStart, RefusesWindowsBeforeVersionFour) {
    OldWindows old;
    std::string program = SetupCopy("old", "setup.exe");
    SetupRun run(program, FolderOf(program));
    Box box = run.WaitBox();
    EXPECT_EQ(box.caption, "Tavolink");
    // Setup must refuse with this exact text, a single OK button and exit code 1.
    EXPECT_EQ(box.text, "This programm requires\na newer version of WINDOWS.");
    EXPECT_TRUE(box.Has(IDOK));
    EXPECT_EQ(box.buttons.size(), 1u);
    Press(box.window, IDOK);
    EXPECT_EQ(run.WaitExit(), 1u);
    EXPECT_EQ(Leftovers(), "");
}

TEST_F(SetupStart, UninstallAsksInTheInstalledLanguageWithNoAsDefault) {
    struct Case { const char* what; bool stored; std::string global; const char* question; };
    const Case kCases[] = {
        {"no value", false, "", kQuestionEnglish},
        {"English", true, std::string("\xE8\x03\0\0", 4), kQuestionEnglish},
        {"German", true, std::string("\xD0\x07\0\0", 4), kQuestionGerman},
        {"a language without texts", true, std::string("\xB8\x0B\0\0", 4), kQuestionEnglish},
        {"six bytes", true, std::string("\xD0\x07\0\0\0\0", 6), kQuestionEnglish},
    };
    std::string program = SetupCopy("uninstaller", "TAVOUNIN.EXE");
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // The settings tree is removed before each case, so "no value" really starts without the
        // value and cases do not inherit each other's bytes.
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, "Software\\Norvane");
        if (c.stored) SetBinaryValue(HKEY_LOCAL_MACHINE, kSettingsKey, kSettingsValue, c.global);
        SetupRun run(program, FolderOf(program));
        Box box = run.WaitBox();
        EXPECT_EQ(box.caption, "Norvane Uninstall");
        EXPECT_EQ(box.text, c.question);
        EXPECT_TRUE(box.Has(IDYES) && box.Has(IDNO));
        LONG noStyle = GetWindowLongA(GetDlgItem(box.window, IDNO), GWL_STYLE);
        // BS_TYPEMASK isolates the button type, so this checks that No is the default push button.
        EXPECT_EQ(noStyle & BS_TYPEMASK, BS_DEFPUSHBUTTON);
        Press(box.window, IDNO);
        EXPECT_EQ(run.WaitExit(), 0u);
        // No means nothing changes, not even the stored language.
        DWORD type = 0;
        std::string bytes;
        // The value must be present exactly when the case stored one, and unchanged when present.
        EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, kSettingsKey, kSettingsValue, type, bytes), c.stored);
        if (c.stored) {
            EXPECT_EQ(bytes, c.global);
        }
    }
}

TEST_F(SetupStart, EveryWayOutBeforeInstallLeavesNothing) {
    enum Way { kEscape, kEnter, kCloseBox, kButton };
    struct Case { const char* what; int dialogControl; Way way; int button; };
    const Case kCases[] = {
        {"Esc in the language dialog", 203, kEscape, 0},
        {"close box of the language dialog", 203, kCloseBox, 0},
        {"Quit in the agreement", 101, kButton, IDCANCEL},
        {"Enter in the agreement (Quit is the default)", 101, kEnter, 0},
        {"Esc in the agreement", 101, kEscape, 0},
        {"close box of the agreement", 101, kCloseBox, 0},
        {"Cancel in the destination dialog", 304, kButton, 307},
        {"Esc in the destination dialog", 304, kEscape, 0},
        {"close box of the destination dialog", 304, kCloseBox, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        SetupRun run(World().dist + "\\Setup.exe", World().dist);
        HWND dialog = run.WaitDialog(203);
        ASSERT_NE(dialog, nullptr);
        // Later dialogs are reached by pressing OK through the earlier ones: 101 after 203, and
        // 304 after both.
        if (c.dialogControl != 203) {
            Press(dialog, IDOK);
            ASSERT_NE(dialog = run.WaitDialog(101), nullptr);
        }
        if (c.dialogControl == 304) {
            Press(dialog, IDOK);
            ASSERT_NE(dialog = run.WaitDialog(304), nullptr);
        }
        switch (c.way) {
        case kEscape: PressKey(dialog, VK_ESCAPE); break;
        case kEnter: PressKey(dialog, VK_RETURN); break;
        case kCloseBox: CloseBox(dialog); break;
        case kButton: Press(dialog, c.button); break;
        }
        // Every way out must end with code 0, no leftovers and no folder under Program Files.
        EXPECT_EQ(run.WaitExit(), 0u);
        EXPECT_EQ(Leftovers(), "");
        EXPECT_FALSE(Exists(World().programFiles + "\\Tavolink"));
    }
}

TEST_F(SetupStart, EveryTextInBothLanguages) {
    // Loading as a data file gives access to the string resources without running setup.
    HMODULE setup = LoadLibraryExA((World().programs + "\\setup.exe").c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(setup, nullptr);
    int texts = 0;
    for (int n = 0; n < 1000; ++n) {
        char english[256] = "";
        char german[256] = "";
        // Text n is looked up as 1000+n and 2000+n; each number must exist in both ranges or in
        // neither.
        bool hasEnglish = LoadStringA(setup, 1000 + n, english, sizeof english) > 0;
        bool hasGerman = LoadStringA(setup, 2000 + n, german, sizeof german) > 0;
        EXPECT_EQ(hasEnglish, hasGerman) << "text " << n << ": " << english << german;
        texts += hasEnglish;
    }
    // The destination dialog gives each control the text of its number: the picture, the
    // folder edit and the "..." button must have none.
    for (int control : {302, 304, 305}) {
        char text[256] = "";
        EXPECT_EQ(LoadStringA(setup, 1000 + control, text, sizeof text), 0) << control;
    }
    // At least one text must exist, so a module that yields no strings at all fails here instead
    // of passing the pairing checks vacuously.
    EXPECT_GT(texts, 0);
    FreeLibrary(setup);
}

}  // namespace
