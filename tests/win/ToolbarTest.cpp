// The toolbar on the real main window: tooltips in each language, the buttons lighting up
// under the pointer, clicks that fire only on release over the button, and what Exit, Swap
// Windows and About do. The pointer is moved and pressed with SendInput.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AppState.h"
#include "InputPixels.h"
#include "PaneWindow.h"
#include "BookmarkPane.h"
#include "Panes.h"
#include "ResourceIds.h"
#include "StoreLoading.h"
#include "TestSupport.h"
#include "Toolbar.h"

namespace {

const char kNavigatorFile[] =
    "<DL><p>\n"
    "<DT><A HREF=\"http://news.example/\" ADD_DATE=\"1\">News</A>\n"
    "</DL><p>\n";
const std::vector<std::pair<std::string, std::string>> kFavorites = {
    {"Search.url", "http://search.example/"}};

// ---- pointer ----------------------------------------------------------------------------

// A point on the left pane, well away from the toolbar.
POINT AwayFromTheToolbar() { return CentreOf(app.leftTree); }

void Click(HWND window) {
    MovePointer(CentreOf(window));
    PressLeft();
    ReleaseLeft();
}

// ---- the toolbar ------------------------------------------------------------------------

HWND Button(int id) { return GetDlgItem(app.toolbarWindow, id); }
HWND PictureOf(HWND button) { return GetWindow(button, GW_CHILD); }

// Waits until the corner of the button's frame shows what `wanted` accepts. The frame's paint
// takes the pointer position, which under Wine can trail a synthetic move for a moment (it
// asks the X server): a frame that has not followed the settled pointer is repainted once
// and must follow then.
bool FrameFollows(HWND button, const std::function<bool(COLORREF)>& wanted) {
    auto shown = [&] { return wanted(ScreenPixels(button).at(0, 0)); };
    if (PumpUntil(shown, 2000)) return true;
    InvalidateRect(button, nullptr, FALSE);
    return PumpUntil(shown, 2000);
}
bool Disabled(HWND button) { return (GetWindowLongA(button, GWL_STYLE) & WS_DISABLED) != 0; }

struct WindowSearch {
    const char* className;
    HWND owner;  // 0: any
    HWND toolbar;  // for tooltips: the one whose first tool is a button of this toolbar
    HWND found;
};

BOOL CALLBACK FindWindowOfThread(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<WindowSearch*>(context);
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpiA(name, search->className) != 0) return TRUE;
    if (search->owner && GetWindow(window, GW_OWNER) != search->owner) return TRUE;
    if (search->toolbar) {
        TTTOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V1_SIZE;
        if (!SendMessageA(window, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&tool)) ||
            GetParent(tool.hwnd) != search->toolbar) {
            return TRUE;
        }
    }
    search->found = window;
    return FALSE;
}

// The toolbar's tooltip control (the trees have tooltip controls of their own).
HWND TooltipOf(HWND toolbar) {
    WindowSearch search{TOOLTIPS_CLASSA, nullptr, toolbar, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindWindowOfThread, reinterpret_cast<LPARAM>(&search));
    return search.found;
}



class ToolbarTest : public testing::Test {
protected:
    void SetUp() override {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kSettingsKey);
        quitSeen = false;
    }
    void TearDown() override {
        MovePointer({0, 0});
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kSettingsKey);
    }

    // The main window with its toolbar. Until the start-up sequence makes the toolbar
    // itself, it is added here as the start-up would, and the window laid out again.
    static void AddToolbar(HWND main) {
        ASSERT_NE(app.toolbarWindow, nullptr);
        SetForegroundWindow(main);
        MovePointer(AwayFromTheToolbar());
    }
};

TEST_F(ToolbarTest, IsMadeOfThreePictureButtonsAcrossTheWholeWidth) {
    OrganizerWindow organizer(kFavorites, kNavigatorFile);
    AddToolbar(organizer.window());
    HWND toolbar = app.toolbarWindow;
    for (int id = 0; id < 3; ++id) {
        HWND button = Button(id);
        ASSERT_NE(button, nullptr) << id;
        HWND picture = PictureOf(button);
        ASSERT_NE(picture, nullptr) << id;
        RECT face{}, inner{};
        GetClientRect(button, &face);
        GetWindowRect(picture, &inner);
        MapWindowPoints(nullptr, button, reinterpret_cast<POINT*>(&inner), 2);
        EXPECT_EQ(inner.right - inner.left, 20);
        EXPECT_EQ(inner.bottom - inner.top, 20);
        EXPECT_EQ(inner.left, (face.right - 20) / 2);
        EXPECT_EQ(inner.top, (face.bottom - 20) / 2);
        EXPECT_EQ(GetDlgCtrlID(picture), id);
    }
    EXPECT_EQ(Button(3), nullptr);

    // The toolbar takes the main window's full width and sits above the panes.
    RECT main{}, bar{}, container{};
    GetClientRect(organizer.window(), &main);
    GetWindowRect(toolbar, &bar);
    GetWindowRect(app.paneContainer, &container);
    EXPECT_EQ(bar.right - bar.left, main.right);
    EXPECT_LE(bar.bottom, container.top + 1);
    // Wider: the toolbar follows, the headline keeps its rectangle.
    RECT headline{}, headlineAfter{};
    GetClientRect(GetDlgItem(toolbar, IDC_TB_HEADLINE), &headline);
    MoveWindow(organizer.window(), 20, 20, 900, 500, TRUE);
    GetClientRect(organizer.window(), &main);
    GetWindowRect(toolbar, &bar);
    EXPECT_EQ(bar.right - bar.left, main.right);
    GetClientRect(GetDlgItem(toolbar, IDC_TB_HEADLINE), &headlineAfter);
    EXPECT_TRUE(EqualRect(&headline, &headlineAfter));
}

TEST_F(ToolbarTest, TooltipTextsInTheChosenLanguage) {
    OrganizerWindow organizer(kFavorites, kNavigatorFile);
    AddToolbar(organizer.window());
    struct Case {
        unsigned short base;
        int id;
        const char* want;
    };
    const Case kCases[] = {
        {1000, 0, "Exit Programm"},
        {1000, 1, "Swap Windows"},
        {1000, 2, "About Tavolink"},
        {2000, 0, "Programm beenden"},
        {2000, 1, "Fenster tauschen"},
        {2000, 2, "Info \xC3\xBC" "ber Tavolink"},
        // A base without texts of its own shows the English tips.
        {3000, 0, "Exit Programm"},
        {3000, 1, "Swap Windows"},
        {3000, 2, "About Tavolink"},
    };
    auto ask = [](HWND button) {
        NMTTDISPINFOA info{};
        std::memset(info.szText, '#', sizeof info.szText);  // a copy must end in a terminator
        info.hdr.hwndFrom = TooltipOf(app.toolbarWindow);
        info.hdr.idFrom = reinterpret_cast<UINT_PTR>(button);
        info.hdr.code = TTN_NEEDTEXTA;
        info.lpszText = info.szText;
        SendMessageA(button, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
        return std::string(info.szText, strnlen(info.szText, sizeof info.szText));
    };
    for (const Case& c : kCases) {
        app.languageBase = c.base;
        EXPECT_EQ(ask(Button(c.id)), c.want) << "base " << c.base << ", button " << c.id;
    }

    // Strings that cannot be found leave the tip empty.
    std::string other = ProgramFolder() + "\\tavo_recordargs.exe";
    HMODULE noTexts = LoadLibraryExA(other.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(noTexts, nullptr);
    HINSTANCE own = app.instance;
    app.instance = noTexts;
    app.languageBase = 1000;
    EXPECT_EQ(ask(Button(0)), "");
    app.instance = own;
    FreeLibrary(noTexts);
}

TEST_F(ToolbarTest, PointingLightsTheButtonAndShowsItsTipLeavingRestoresIt) {
    OrganizerWindow organizer(kFavorites, kNavigatorFile);
    AddToolbar(organizer.window());
    HWND tooltip = TooltipOf(app.toolbarWindow);
    ASSERT_NE(tooltip, nullptr);
    const char* kTips[] = {"Exit Programm", "Swap Windows", "About Tavolink"};
    for (int id = 0; id < 3; ++id) {
        SCOPED_TRACE("button " + std::to_string(id));
        HWND button = Button(id);
        HWND picture = PictureOf(button);
        Pixels idleFace = ScreenPixels(button);
        Pixels idle = ScreenPixels(picture);

        ASSERT_TRUE(HoverOver(button));
        // The repaint may trail the capture on a busy machine.
        EXPECT_TRUE(PumpUntil([&] { return !(ScreenPixels(picture) == idle); }, 2000))
            << "the lit picture looks like the idle one";
        EXPECT_TRUE(FrameFollows(button, [&](COLORREF c) { return c != idleFace.at(0, 0); }))
            << "no raised frame";

        // The tip appears after the usual delay, for this button, with its text (which the
        // control asks the button for).
        ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tooltip) != FALSE; }, 5000));
        TTTOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V1_SIZE;
        SendMessageA(tooltip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
        EXPECT_EQ(tool.hwnd, button);
        char text[80] = "";
        tool.lpszText = text;
        SendMessageA(tooltip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
        EXPECT_STREQ(text, kTips[id]);
        if (id == 1) {
            RECT shot{};
            GetWindowRect(organizer.window(), &shot);
            SaveScreenshot(shot, "toolbar-lit-with-tip.bmp");
        }

        // The repaint may trail the pointer on a busy machine (and the tip fades out). The
        // desktop may also put a late move back onto the button, which rightly lights it
        // again: the pointer is then sent away once more.
        bool pictureIdle = false;
        for (int attempt = 0; attempt < 3 && !pictureIdle; ++attempt) {
            EXPECT_TRUE(LeaveFor(button, AwayFromTheToolbar()));
            pictureIdle =
                PumpUntil([&] { return GetCapture() == button || ScreenPixels(picture) == idle; },
                          2000) &&
                GetCapture() != button;
        }
        EXPECT_TRUE(pictureIdle) << "the picture did not return to idle";
        EXPECT_TRUE(FrameFollows(button, [&](COLORREF c) { return c == idleFace.at(0, 0); }))
            << "the frame stayed";
    }
}

TEST_F(ToolbarTest, PressMoveOffAndReleaseGivesNoCommand) {
    OrganizerWindow organizer(kFavorites, kNavigatorFile);
    AddToolbar(organizer.window());
    HWND left = app.leftTree;
    HWND button = Button(IDC_TB_SWAP);
    ASSERT_TRUE(HoverOver(button));
    Pixels raised = ScreenPixels(button);
    PressLeft();
    EXPECT_TRUE(GetWindowLongA(button, GWL_STYLE) & SS_SUNKEN);
    Pixels sunken = ScreenPixels(button);
    EXPECT_NE(sunken.at(0, 0), raised.at(0, 0)) << "no sunken frame while pressed";

    MovePointer(AwayFromTheToolbar());
    EXPECT_EQ(GetCapture(), button) << "the capture stays while the button is held outside";
    ReleaseLeft();
    EXPECT_NE(GetCapture(), button);
    EXPECT_FALSE(GetWindowLongA(button, GWL_STYLE) & SS_SUNKEN);
    EXPECT_EQ(app.leftTree, left) << "the panes were swapped";
    EXPECT_EQ(StoredSwapCount(), -1);

    // A whole click on it still works afterwards.
    Click(button);
    EXPECT_NE(app.leftTree, left);
}

TEST_F(ToolbarTest, SwapExchangesPanesAndCaptionsAndStoresTheOrder) {
    OrganizerWindow organizer(kFavorites, kNavigatorFile);
    AddToolbar(organizer.window());
    HWND favorites = app.leftTree;
    HWND navigator = app.rightTree;
    Click(Button(IDC_TB_SWAP));
    EXPECT_EQ(app.leftTree, navigator);
    EXPECT_EQ(app.rightTree, favorites);
    EXPECT_EQ(GetParent(navigator), app.splitterFrame);
    EXPECT_EQ(CaptionPart(1), "Navigator Bookmarks");
    EXPECT_EQ(CaptionPart(3), "Internet Explorer Bookmarks");
    EXPECT_EQ(StoredSwapCount(), 1);
    for (int id = 0; id < 3; ++id) EXPECT_FALSE(Disabled(Button(id))) << id;

    Click(Button(IDC_TB_SWAP));
    EXPECT_EQ(app.leftTree, favorites);
    EXPECT_EQ(CaptionPart(1), "Internet Explorer Bookmarks");
    EXPECT_EQ(StoredSwapCount(), 2);
}

// Looks at the about box from inside its modal loop, then closes it with a key.
struct AboutProbe {
    WORD key = 0;
    HWND box = nullptr;
    bool buttonsDisabled = false;
    bool keySent = false;
    int ticks = 0;
};
AboutProbe probe;

HWND FindAboutBox() {
    WindowSearch search{"#32770", app.mainWindow, nullptr, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindWindowOfThread, reinterpret_cast<LPARAM>(&search));
    return search.found && IsWindowVisible(search.found) ? search.found : nullptr;
}

void CALLBACK ProbeAboutBox(HWND, UINT, UINT_PTR, DWORD) {
    ++probe.ticks;
    HWND box = FindAboutBox();
    if (box && !probe.keySent) {
        probe.box = box;
        probe.buttonsDisabled = Disabled(Button(0)) && Disabled(Button(1)) && Disabled(Button(2));
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[1].ki.wVk = probe.key;
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, keys, sizeof keys[0]);
        probe.keySent = true;
    } else if (box && probe.ticks > 150) {
        EndDialog(box, 0);  // the key did not close it: end the test instead of hanging
    }
}

TEST_F(ToolbarTest, AboutDisablesTheButtonsUntilEnterOrEscClosesTheBox) {
    OrganizerWindow organizer(kFavorites, kNavigatorFile);
    AddToolbar(organizer.window());
    for (WORD key : {WORD{VK_RETURN}, WORD{VK_ESCAPE}}) {
        SCOPED_TRACE(key == VK_RETURN ? "Enter" : "Esc");
        probe = AboutProbe{};
        probe.key = key;
        UINT_PTR timer = SetTimer(nullptr, 0, 20, ProbeAboutBox);
        Click(Button(IDC_TB_ABOUT));  // returns once the box has closed again
        KillTimer(nullptr, timer);
        ASSERT_NE(probe.box, nullptr) << "no about box";
        EXPECT_TRUE(probe.buttonsDisabled);
        EXPECT_LT(probe.ticks, 150) << "the key did not close the box";
        EXPECT_FALSE(IsWindow(probe.box));
        for (int id = 0; id < 3; ++id) EXPECT_FALSE(Disabled(Button(id))) << id;
    }
    // The buttons work again: the pointer lights Swap Windows.
    EXPECT_TRUE(HoverOver(Button(IDC_TB_SWAP)));
}

std::string LargeNavigatorFile(int bookmarks) {
    std::string file = "<DL><p>\n";
    for (int i = 0; i < bookmarks; ++i) {
        file += "<DT><A HREF=\"http://site" + std::to_string(i) + ".example/\" ADD_DATE=\"1\">Site " +
                std::to_string(i) + "</A>\n";
    }
    return file + "</DL><p>\n";
}

// Presses and releases Exit from inside the pane's handling of a load batch once the load
// is under way: waiting for "busy" from outside can miss the whole load, since one pass of
// the message loop may take every batch.
HWND exitButton = nullptr;
bool exitClickedWhileBusy = false;

void ClickExitNow() {
    RECT face{};
    GetClientRect(exitButton, &face);
    LPARAM centre = MAKELPARAM(face.right / 2, face.bottom / 2);
    SendMessageA(exitButton, WM_LBUTTONDOWN, MK_LBUTTON, centre);
    SendMessageA(exitButton, WM_LBUTTONUP, 0, centre);
}

LRESULT CALLBACK ExitDuringLoad(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = PaneProc(tree, message, wParam, lParam);
    if (message == kLoadMessage && IsBusy() && !exitClickedWhileBusy) {
        exitClickedWhileBusy = true;
        ClickExitNow();
    }
    return result;
}

TEST_F(ToolbarTest, ExitEndsTheProgramAlsoWhileAStoreLoads) {
    for (bool loading : {false, true}) {
        SCOPED_TRACE(loading ? "while loading" : "idle");
        quitSeen = false;
        {
            OrganizerWindow organizer(kFavorites, LargeNavigatorFile(loading ? 10000 : 1));
            AddToolbar(organizer.window());
            HWND main = organizer.window();
            HWND toolbar = app.toolbarWindow;
            HWND exit = Button(IDC_TB_EXIT);
            ASSERT_TRUE(HoverOver(exit));
            exitButton = exit;
            exitClickedWhileBusy = false;
            if (loading) {
                SetWindowLongPtrA(app.rightTree, GWLP_WNDPROC,
                                  reinterpret_cast<LONG_PTR>(ExitDuringLoad));
                SendMessageA(app.rightTree, WM_COMMAND, IDM_REFRESH, 0);
                // Drain notes the quit message that PumpUntil would swallow.
                DWORD start = GetTickCount();
                while (!exitClickedWhileBusy && GetTickCount() - start < 10000) {
                    Drain();
                    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
                }
                ASSERT_TRUE(exitClickedWhileBusy);
            } else {
                // The press and release go straight to the button.
                ClickExitNow();
            }
            EXPECT_FALSE(IsWindow(main));
            EXPECT_FALSE(IsWindow(toolbar));
            Drain();
            EXPECT_TRUE(quitSeen) << "the message loop would not end";
        }
        EXPECT_FALSE(IsBusy()) << "a loader is still running";
    }
}

}  // namespace
