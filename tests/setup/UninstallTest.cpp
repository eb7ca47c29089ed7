// Real uninstallations after real installations: what was installed goes, what the user
// planted stays; refused while the organizer runs or its program cannot be deleted; the
// entry goes even when the folder was deleted by hand.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "SetupChecks.h"
#include "SetupDriver.h"

namespace {

using SetupUninstall = SetupTest;

const char* const kInstalledNames[] = {"File_id.diz", "Readme.txt", "License.txt",
                                       "Liesmich.txt", "Lizenz.txt", "Bestell.txt",
                                       "Order.txt",   "Setup.exe",  "Tavomain.exe"};
const char kUninstalledEnglish[] = "\"Tavolink\" uninstalled.";
const char kNotRemovedEnglish[] =
    "Tavolink could not be removed: it is still running, or its files are in use.\n\n"
    "Please close Tavolink and try again.";

// Runs the installed uninstaller, answers Yes and returns the result message.
Box Uninstall(std::string* question = nullptr) {
    const TestWorld& w = World();
    SetupRun run(w.windows + "\\TAVOUNIN.EXE", w.windows);
    Box asked = run.WaitBox();
    if (question) *question = asked.text;
    if (!asked.window) return Box{};
    Press(asked.window, IDYES);
    Box result;
    PumpUntil([&] {
        result = run.WaitBox(0);
        return result.window && result.window != asked.window;
    });
    if (result.window) Press(result.window, IDOK);
    EXPECT_EQ(run.WaitExit(), 0u);
    return result;
}

// A window of the organizer's class, as a running organizer has one.
class OrganizerStandIn {
public:
    OrganizerStandIn() {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kMainClassName;
        RegisterClassA(&windowClass);
        window_ = CreateWindowA(kMainClassName, "Tavolink", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    ~OrganizerStandIn() { DestroyWindow(window_); }
    HWND window() const { return window_; }

private:
    HWND window_;
};

bool AllInstalledFilesExist(const std::string& folder) {
    for (const char* name : kInstalledNames) {
        if (!Exists(folder + "\\" + name)) return false;
    }
    return true;
}

TEST_F(SetupUninstall, RemovesWhatWasInstalledAndNothingElse) {
    const TestWorld& w = World();
    std::string folder = w.root + "\\Tavolink";
    ASSERT_TRUE(Install(folder, 2000));
    std::string program = folder + "\\Tavomain.exe";

    // The user's own files beside the program, and installed files marked read-only.
    WriteWholeFile(folder + "\\Readme.txt.bak", "my notes");
    WriteWholeFile(folder + "\\notes.txt", "more notes");
    CreateDirectoryA((folder + "\\Order.txt.d").c_str(), nullptr);
    WriteWholeFile(folder + "\\Order.txt.d\\keep.txt", "kept");
    SetFileAttributesA((folder + "\\Liesmich.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesA(program.c_str(), FILE_ATTRIBUTE_READONLY);
    // Links: one more to the organizer at the top of the desktop (it goes too), one to
    // another program, and one to the organizer deeper in the Start menu (it stays).
    std::string notepad = w.windows + "\\notepad.exe";
    ASSERT_TRUE(MakeLink(w.desktop + "\\Mein Organizer.lnk", program));
    ASSERT_TRUE(MakeLink(w.desktop + "\\Editor.lnk", notepad));
    ASSERT_TRUE(MakeLink(w.favorites + "\\Editor.lnk", notepad));
    CreateDirectoryA((w.startMenu + "\\Programs").c_str(), nullptr);
    ASSERT_TRUE(MakeLink(w.startMenu + "\\Programs\\Tavolink.lnk", program));

    std::string question;
    Box result = Uninstall(&question);
    EXPECT_EQ(question, kQuestionGerman);
    EXPECT_EQ(result.caption, "Norvane Uninstall");
    EXPECT_EQ(result.text, "\"Tavolink\" deinstalliert.");

    for (const char* name : kInstalledNames) EXPECT_FALSE(Exists(folder + "\\" + name)) << name;
    for (const char* mine : {"Readme.txt.bak", "notes.txt", "Order.txt.d\\keep.txt"}) {
        EXPECT_TRUE(Exists(folder + "\\" + mine)) << mine;
    }
    EXPECT_FALSE(Exists(w.desktop + "\\Tavolink.lnk"));
    EXPECT_FALSE(Exists(w.desktop + "\\Mein Organizer.lnk"));
    EXPECT_FALSE(Exists(w.startMenu + "\\Tavolink.lnk"));
    EXPECT_FALSE(Exists(w.favorites + "\\- Tavolink -.lnk"));
    EXPECT_TRUE(Exists(w.desktop + "\\Editor.lnk"));
    EXPECT_TRUE(Exists(w.favorites + "\\Editor.lnk"));
    EXPECT_TRUE(Exists(w.startMenu + "\\Programs\\Tavolink.lnk"));

    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kAppPathsKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kSettingsKey));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Norvane"));
    EXPECT_TRUE(Exists(w.windows + "\\TAVOUNIN.EXE"));  // it never deletes itself
}

TEST_F(SetupUninstall, RefusedWhileTheOrganizerRuns) {
    const TestWorld& w = World();
    std::string folder = w.root + "\\Tavolink";
    ASSERT_TRUE(Install(folder, 1000));
    {
        OrganizerStandIn organizer;
        ASSERT_NE(organizer.window(), nullptr);
        EXPECT_EQ(Uninstall().text, kNotRemovedEnglish);
        EXPECT_TRUE(AllInstalledFilesExist(folder));
        EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
        EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kAppPathsKey));
        EXPECT_TRUE(Exists(w.desktop + "\\Tavolink.lnk"));
        EXPECT_TRUE(Exists(w.favorites + "\\- Tavolink -.lnk"));
    }
    EXPECT_EQ(Uninstall().text, kUninstalledEnglish);
    EXPECT_FALSE(Exists(folder + "\\Tavomain.exe"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

TEST_F(SetupUninstall, KeepsTheEntryWhileTheProgramCannotBeDeleted) {
    const TestWorld& w = World();
    std::string folder = w.root + "\\Tavolink";
    ASSERT_TRUE(Install(folder, 1000));
    std::string program = folder + "\\Tavomain.exe";
    // Open without sharing deletion: the uninstaller cannot delete it.
    HANDLE inUse = CreateFileA(program.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(inUse, INVALID_HANDLE_VALUE);
    EXPECT_EQ(Uninstall().text, kNotRemovedEnglish);
    CloseHandle(inUse);
    EXPECT_TRUE(Exists(program));
    EXPECT_FALSE(Exists(folder + "\\Readme.txt"));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kAppPathsKey));

    // Once it is free, the removal offered by the software list finishes the job.
    EXPECT_EQ(Uninstall().text, kUninstalledEnglish);
    EXPECT_FALSE(Exists(program));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

TEST_F(SetupUninstall, WithoutTheProgramTheEntryAndTheLinksStillGo) {
    const TestWorld& w = World();
    std::string folder = w.root + "\\Tavolink";
    struct Case { const char* what; std::string removed; };
    const Case kCases[] = {
        {"the folder deleted by hand", folder},
        // The rest is then not known to be ours: it stays.
        {"only the program deleted by hand", folder + "\\Tavomain.exe"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        RemoveInstallation();
        ASSERT_TRUE(Install(folder, 1000));
        RemoveTree(c.removed);
        EXPECT_EQ(Uninstall().text, kUninstalledEnglish);
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kAppPathsKey));
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kSettingsKey));
        EXPECT_FALSE(Exists(w.desktop + "\\Tavolink.lnk"));
        EXPECT_FALSE(Exists(w.startMenu + "\\Tavolink.lnk"));
        EXPECT_FALSE(Exists(w.favorites + "\\- Tavolink -.lnk"));
        if (c.removed != folder) {
            EXPECT_TRUE(Exists(folder + "\\Readme.txt"));
            EXPECT_TRUE(Exists(folder + "\\Setup.exe"));
        }
    }

    // A second run finds nothing left, still asks, and ends with the same report.
    std::string question;
    EXPECT_EQ(Uninstall(&question).text, kUninstalledEnglish);
    EXPECT_EQ(question, kQuestionEnglish);
}

}  // namespace
