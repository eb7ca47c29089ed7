// Real installations through the three dialogs, in English from the distribution folder and
// in German from another working directory, and the folder chooser. The dialogs are
// photographed on the way.
#include <windows.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SetupChecks.h"
#include "SetupDriver.h"

namespace {

using SetupInstall = SetupTest;

struct DialogTexts {
    const char* agreementCaption;
    const char* agree;
    const char* quit;
    const char* licence;
    const char* group;
    const char* label;
    const char* install;
    const char* cancel;
};
const DialogTexts kEnglish{"Software License Agreement", "I &Agree", "&Quit", "License.txt",
                           "Install Tavolink", "Destination Directory:", "&Install", "&Cancel"};
const DialogTexts kGerman{"Software-Lizenzabkommen", "&Akzeptieren", "&Nicht Akzeptieren",
                          "Lizenz.txt", "Tavolink installieren", "Programmverzeichnis:",
                          "&Installieren", "&Abbruch"};

// Goes through the language and agreement dialogs, checking and photographing each, and
// returns the destination dialog.
HWND ThroughToDestination(SetupRun& run, const DialogTexts& texts, const char* suffix) {
    HWND dialog = run.WaitDialog(203);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return nullptr;
    EXPECT_EQ(WindowText(dialog), "Tavolink - Setup");
    // The base is always English when the dialog opens.
    EXPECT_TRUE(IsChecked(dialog, 203));
    EXPECT_FALSE(IsChecked(dialog, 204));
    if (&texts == &kGerman) {
        Click(dialog, 204);
        EXPECT_TRUE(IsChecked(dialog, 204));
    }
    Screenshot(dialog, std::string("language-") + suffix);
    Press(dialog, IDOK);

    dialog = run.WaitDialog(101);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return nullptr;
    EXPECT_EQ(WindowText(dialog), texts.agreementCaption);
    EXPECT_EQ(ControlText(dialog, IDOK), texts.agree);
    EXPECT_EQ(ControlText(dialog, IDCANCEL), texts.quit);
    // The very licence the distribution carries, from its first line, nothing selected.
    EXPECT_TRUE(ControlText(dialog, 101) == ReadWholeFile(World().dist + "\\" + texts.licence))
        << ControlText(dialog, 101);
    EXPECT_TRUE(PumpUntil([&] { return Selection(dialog, 101) == 0; }, 2000));
    Screenshot(dialog, std::string("agreement-") + suffix);
    Press(dialog, IDOK);

    dialog = run.WaitDialog(304);
    EXPECT_NE(dialog, nullptr);
    if (!dialog) return nullptr;
    EXPECT_EQ(ControlText(dialog, 301), texts.group);
    EXPECT_EQ(ControlText(dialog, 303), texts.label);
    EXPECT_EQ(ControlText(dialog, 306), texts.install);
    EXPECT_EQ(ControlText(dialog, 307), texts.cancel);
    EXPECT_EQ(ControlText(dialog, 305), "...");
    EXPECT_EQ(ControlText(dialog, 304), World().programFiles + "\\Tavolink");
    Screenshot(dialog, std::string("destination-") + suffix);
    return dialog;
}

TEST_F(SetupInstall, EnglishFromTheDistributionFolder) {
    SetupRun run(World().dist + "\\Setup.exe", World().dist);
    HWND dialog = ThroughToDestination(run, kEnglish, "en");
    ASSERT_NE(dialog, nullptr);
    Press(dialog, 306);  // the proposal
    EXPECT_EQ(run.FinishAnswering(), 0u);
    ExpectInstalled(World().programFiles + "\\Tavolink", 1000);
}

TEST_F(SetupInstall, GermanStartedFromAnotherFolder) {
    // A folder with files of the same names: the installation must not take them.
    const TestWorld& w = World();
    std::string elsewhere = w.root + "\\elsewhere";
    CreateDirectoryA(elsewhere.c_str(), nullptr);
    for (const char* name : {"Setup.exe", "Tavomain.exe", "Readme.txt", "Liesmich.txt"}) {
        WriteWholeFile(elsewhere + "\\" + name, std::string("not the distribution's ") + name);
    }
    SetupRun run(w.dist + "\\Setup.exe", elsewhere);
    HWND dialog = ThroughToDestination(run, kGerman, "de");
    ASSERT_NE(dialog, nullptr);
    // Blanks around the folder go, the blank inside stays.
    SetControlText(dialog, 304, "  " + w.root + "\\Mein Tavolink  ");
    Press(dialog, 306);
    EXPECT_EQ(run.FinishAnswering(), 0u);
    ExpectInstalled(w.root + "\\Mein Tavolink", 2000);
    EXPECT_EQ(ReadWholeFile(elsewhere + "\\Setup.exe"), "not the distribution's Setup.exe");
}

// Through the language and agreement dialogs, in English (1000) or German (2000), to the
// destination dialog.
HWND ToDestination(SetupRun& run, unsigned short language = 1000) {
    HWND dialog = run.WaitDialog(203);
    if (!dialog) return nullptr;
    if (language == 2000) Press(dialog, 204);
    Press(dialog, IDOK);
    if (!(dialog = run.WaitDialog(101))) return nullptr;
    Press(dialog, IDOK);
    return run.WaitDialog(304);
}

TEST_F(SetupInstall, InstallCannotStartTwice) {
    const TestWorld& w = World();
    // An earlier installation's readme makes the shell ask, and so run a modal loop in
    // which a second Install would be dispatched.
    std::string folder = w.root + "\\again";
    CreateDirectoryA(folder.c_str(), nullptr);
    WriteWholeFile(folder + "\\Readme.txt", "an older readme");
    SetupRun run(w.dist + "\\Setup.exe", w.dist);
    HWND dialog = ToDestination(run);
    ASSERT_NE(dialog, nullptr);
    SetControlText(dialog, 304, folder);
    Press(dialog, 306);
    Press(dialog, 306);
    Box question = run.WaitBox();
    ASSERT_TRUE(IsShellQuestion(question)) << question.caption << ": " << question.text;
    EXPECT_FALSE(IsWindowEnabled(dialog));
    std::vector<Box> boxes;
    EXPECT_EQ(run.FinishAnswering(&boxes), 0u);
    std::string seen;
    for (const Box& box : boxes) seen += box.caption + ": " + box.text + "\n";
    EXPECT_EQ(boxes.size(), 1u) << seen;  // the one question, no second installation
    ExpectInstalled(folder, 1000);
}

TEST_F(SetupInstall, FavoritesLinkOnlyFromAStartMenuLinkMadeNow) {
    const TestWorld& w = World();
    // A folder where the Start-menu link would go: no link can be saved there. The user's
    // Favorites entry of that name stays as it was, never emptied.
    std::string blocked = w.startMenu + "\\Tavolink.lnk";
    CreateDirectoryA(blocked.c_str(), nullptr);
    std::string favorite = w.favorites + "\\- Tavolink -.lnk";
    ASSERT_TRUE(MakeLink(favorite, w.windows + "\\notepad.exe"));
    std::string before = ReadWholeFile(favorite);

    std::string folder = w.root + "\\Tavolink";
    std::vector<Box> boxes;
    ASSERT_TRUE(Install(folder, 1000, &boxes));
    EXPECT_EQ(ReadWholeFile(favorite), before);
    EXPECT_TRUE(SameText(LinkTarget(w.desktop + "\\Tavolink.lnk"), folder + "\\Tavomain.exe"));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    // The installation stands, and the user reads which shortcuts are missing.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Tavolink");
    EXPECT_EQ(boxes[0].text,
              "Tavolink has been installed, but Setup could not create these shortcuts:\n\n" +
                  blocked + "\n" + favorite);
}

// A registry entry that cannot be written fails the installation: the user reads which
// one, in the chosen language; the dialog stays with the folder selected; and nothing of
// the attempt is left. The entries written before it are put back as they were, and the
// folder and the uninstaller the attempt made are gone again.
TEST_F(SetupInstall, AnEntryThatCannotBeWrittenFailsTheWholeInstallation) {
    const TestWorld& w = World();
    const std::string kEarlierSettings("\xD0\x07\x01\x00", 4);  // German, panes swapped
    const std::string kEnglishText =
        "Setup could not write the registry entry\n\"HKEY_LOCAL_MACHINE\\%s\"\n\nTavolink has "
        "not been installed. Please check that you may change the system settings and try "
        "again.";
    const std::string kGermanText =
        "Setup konnte den Registrierungseintrag\n\"HKEY_LOCAL_MACHINE\\%s\"\nnicht "
        "schreiben.\n\nTavolink wurde nicht installiert. Bitte pr\xFC" "fen Sie, ob Sie die "
        "Systemeinstellungen \xE4ndern d\xFC" "rfen, und versuchen Sie es erneut.";
    struct Case {
        const char* what;
        // Made volatile for the test: the system then refuses a lasting key below it.
        std::string volatileParent;
        std::string failedKey;
        unsigned short language;
        bool earlierSettings;  // "global" of an earlier installation, to be kept as it is
    };
    const Case kCases[] = {
        {"the settings value", "Software\\Norvane", kSettingsKey, 1000, false},
        {"the Uninstall entry, after the settings value",
         "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", kUninstallKey, 2000, false},
        {"App Paths, after both others", "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths",
         kAppPathsKey, 1000, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        RemoveInstallation();
        if (c.earlierSettings) {
            SetBinaryValue(HKEY_LOCAL_MACHINE, kSettingsKey, kSettingsValue, kEarlierSettings);
        }
        RegistryScope registry;
        registry.MakeVolatile(HKEY_LOCAL_MACHINE, c.volatileParent);

        SetupRun run(w.dist + "\\Setup.exe", w.dist);
        HWND dialog = ToDestination(run, c.language);
        ASSERT_NE(dialog, nullptr);
        std::string folder = w.root + "\\Refused";
        SetControlText(dialog, 304, folder);
        Press(dialog, 306);
        std::vector<Box> boxes;
        ASSERT_TRUE(WaitInstallRefused(run, dialog, boxes));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "Tavolink");
        const std::string& text = c.language == 2000 ? kGermanText : kEnglishText;
        std::size_t at = text.find("%s");
        EXPECT_EQ(boxes[0].text, text.substr(0, at) + c.failedKey + text.substr(at + 2));
        EXPECT_EQ(ControlText(dialog, 304), folder);

        EXPECT_FALSE(Exists(folder)) << "the folder made for the attempt";
        DWORD type = 0;
        std::string bytes;
        if (c.earlierSettings) {
            EXPECT_TRUE(ReadValue(HKEY_LOCAL_MACHINE, kSettingsKey, kSettingsValue, type, bytes));
            EXPECT_EQ(bytes, kEarlierSettings);
            EXPECT_EQ(Leftovers(), "the product key\n");
        } else {
            EXPECT_EQ(Leftovers(), "");
        }
        Press(dialog, 307);
        EXPECT_EQ(run.WaitExit(), 0u);
    }
}

TEST_F(SetupInstall, ChooserPutsThePickedFolderIntoTheEdit) {
    const TestWorld& w = World();
    SetupRun run(w.dist + "\\Setup.exe", w.dist);
    HWND dialog = run.WaitDialog(203);
    ASSERT_NE(dialog, nullptr);
    Click(dialog, 204);
    Press(dialog, IDOK);
    ASSERT_NE(dialog = run.WaitDialog(101), nullptr);
    Press(dialog, IDOK);
    ASSERT_NE(dialog = run.WaitDialog(304), nullptr);

    struct Pick { const char* what; std::string typed; int button; std::string edit; };
    const Pick kPicks[] = {
        // OK at once takes the folder the chooser opened in: the proposal's "Tavolink" goes.
        {"the folder it opens in", "", IDOK, w.programFiles},
        {"a drive's root", "C:\\x", IDOK, "C:\\"},
        {"nothing (Cancel)", "", IDCANCEL, "C:\\"},
    };
    for (const Pick& pick : kPicks) {
        SCOPED_TRACE(pick.what);
        Press(dialog, 305);
        Box chooser = run.WaitBox();
        ASSERT_NE(chooser.window, nullptr);
        EXPECT_EQ(chooser.caption, "Programmverzeichnis");
        EXPECT_EQ(ControlText(chooser.window, IDOK), "&OK");
        EXPECT_EQ(ControlText(chooser.window, IDCANCEL), "Abbrechen");
        EXPECT_EQ(ControlText(chooser.window, stc4), "Installieren in:");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(chooser.window, edt1)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(chooser.window, cmb1)));
        if (!pick.typed.empty()) SetControlText(chooser.window, edt1, pick.typed);
        Press(chooser.window, pick.button);
        ASSERT_NE(run.WaitDialog(304), nullptr);  // enabled again once the chooser is gone
        EXPECT_EQ(ControlText(dialog, 304), pick.edit);
    }
    Press(dialog, 307);
    EXPECT_EQ(run.WaitExit(), 0u);
    EXPECT_EQ(Leftovers(), "");
}

}  // namespace
