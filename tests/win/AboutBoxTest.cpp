// The about box over the real main window: its pictures, the white-on-black text lines, and
// the link, which is blue and underlined, red while pressed, and opens the maker's page
// through the launch file when released on it. The pointer is moved and pressed with
// SendInput; Internet Shortcuts open with a recording stand-in.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AboutBox.h"
#include "AppState.h"
#include "InputPixels.h"
#include "OpenAddress.h"
#include "ResourceIds.h"
#include "TestSupport.h"

namespace {

const char kNavigatorFile[] =
    "<DL><p>\n"
    "<DT><A HREF=\"http://news.example/\" ADD_DATE=\"1\">News</A>\n"
    "</DL><p>\n";
const std::vector<std::pair<std::string, std::string>> kFavorites = {
    {"Search.url", "http://search.example/"}};

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// ---- pixels -----------------------------------------------------------------------------

// The text of a link is `colour`, and one of its lower rows of that colour runs under nearly
// all of the text: the underline. Descenders may reach below it (MS Sans Serif's do).
void ExpectUnderlinedText(const Pixels& p, COLORREF colour) {
    int left = p.width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.at(x, y) != colour) continue;
            if (x < left) left = x;
            if (x > right) right = x;
            if (top < 0) top = y;
            bottom = y;
        }
    }
    ASSERT_GE(bottom, 0) << "no text in that colour";
    int longest = 0;
    for (int y = (top + bottom + 1) / 2; y <= bottom; ++y) {
        int run = 0;
        for (int x = left; x <= right; ++x) run += p.at(x, y) == colour;
        if (run > longest) longest = run;
    }
    EXPECT_GE(longest * 10, (right - left + 1) * 9) << "no underline";
}

// ---- the box ----------------------------------------------------------------------------

std::string LaunchPath() { return WriteLaunchShortcut(nullptr); }

constexpr char kProgId[] = "TavoTest.AboutLink";
constexpr char kCommandKey[] = "TavoTest.AboutLink\\shell\\open\\command";

class AboutBoxTest : public testing::Test {
protected:
    void SetUp() override {
        organizer_ = std::make_unique<OrganizerWindow>(kFavorites, kNavigatorFile);
        // The box as the About button shows it, but modeless, so the test can look at it.
        box_ = CreateDialogParamA(app.instance, MAKEINTRESOURCEA(IDD_ABOUT), app.mainWindow,
                                  AboutProc, 0);
        ASSERT_NE(box_, nullptr);
        SetForegroundWindow(box_);
        UpdateWindow(box_);
        MovePointer({0, 0});
    }
    void TearDown() override {
        if (box_) DestroyWindow(box_);
        organizer_.reset();
        MovePointer({0, 0});
    }

    HWND box_ = nullptr;
    std::unique_ptr<OrganizerWindow> organizer_;
};

TEST_F(AboutBoxTest, PicturesWhiteOnBlackLinesAndABlueUnderlinedLink) {
    auto picture = reinterpret_cast<HBITMAP>(
        SendDlgItemMessageA(box_, IDC_ABOUT_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(picture, nullptr);
    BITMAP size{};
    GetObjectA(picture, sizeof size, &size);
    EXPECT_EQ(size.bmWidth, 281);
    EXPECT_EQ(size.bmHeight, 81);

    // Both lines carry id 304; each shows white text on black and nothing else.
    int lines = 0;
    for (HWND child = GetWindow(box_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) != IDC_ABOUT_LINES) continue;
        ++lines;
        Pixels p = ScreenPixels(child);
        EXPECT_GT(p.Count(kWhite), 0) << "line " << lines;
        EXPECT_GT(p.Count(kBlack), p.Count(kWhite)) << "line " << lines;
        // Smoothed letter edges may add greys, but no colour.
        int coloured = 0;
        for (COLORREF c : p.rgb) coloured += GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c);
        EXPECT_EQ(coloured, 0) << "line " << lines;
    }
    EXPECT_EQ(lines, 2);

    // The emblem is drawn, and its yellow is transparent.
    Pixels emblem = ScreenPixels(GetDlgItem(box_, IDC_ABOUT_EMBLEM));
    EXPECT_GT(emblem.Count(RGB(0, 0, 128)), 0) << "no emblem";
    EXPECT_EQ(emblem.Count(RGB(255, 255, 0)), 0) << "the emblem's yellow shows";

    Pixels link = ScreenPixels(GetDlgItem(box_, IDC_ABOUT_LINK));
    EXPECT_EQ(link.Count(kRed), 0);
    ExpectUnderlinedText(link, kBlue);

    SaveScreenshot(box_, "about-box.bmp");
}

TEST_F(AboutBoxTest, LinkOpensItsPageOnceAndNothingWhenReleasedElsewhere) {
    ScratchFolder folder;
    std::string record = folder / "opened.txt";
    SetEnvironmentVariableA("TAVO_RECORD_FILE", record.c_str());
    RegistryValue urlType(HKEY_CLASSES_ROOT, ".url", "", kProgId);
    auto command = std::make_unique<RegistryValue>(
        HKEY_CLASSES_ROOT, kCommandKey, "", "\"" + ProgramFolder() + "\\tavo_recordopen.exe\" \"%1\"");
    DeleteFileA(LaunchPath().c_str());

    HWND link = GetDlgItem(box_, IDC_ABOUT_LINK);
    char text[260] = "";
    GetWindowTextA(link, text, sizeof text);
    std::string page = std::string(text) + "/index.htm";
    std::string shortcut = "[InternetShortcut]\r\nURL=" + page + "\r\n";

    // Pressed: red and still underlined. Moving off: blue again, and the release opens nothing.
    ASSERT_TRUE(HoverOver(link));
    PressLeft();
    Pixels pressed = ScreenPixels(link);
    EXPECT_EQ(pressed.Count(kBlue), 0);
    ExpectUnderlinedText(pressed, kRed);
    RECT boxRect{};
    GetWindowRect(box_, &boxRect);
    EXPECT_TRUE(LeaveFor(link, {boxRect.left + 10, boxRect.bottom - 10}));
    Pixels away = ScreenPixels(link);
    EXPECT_EQ(away.Count(kRed), 0);
    ExpectUnderlinedText(away, kBlue);
    ReleaseLeft();
    EXPECT_EQ(ReadWholeFile(LaunchPath()), "<missing>") << "released elsewhere, yet opened";

    // A click writes the launch file with the page and has the shell open it.
    MovePointer(CentreOf(link));
    PressLeft();
    ReleaseLeft();
    EXPECT_EQ(ReadWholeFile(LaunchPath()), shortcut);
    std::string opening = "open " + LaunchPath() + "\n" + shortcut;
    EXPECT_TRUE(PumpUntil([&] { return ReadWholeFile(record) == opening; }, 10000))
        << ReadWholeFile(record);
    EXPECT_EQ(ScreenPixels(link).Count(kRed), 0) << "red after the release";

    // A second click right away opens nothing more: the launch file is not written again.
    DeleteFileA(LaunchPath().c_str());
    PressLeft();
    ReleaseLeft();
    EXPECT_EQ(ReadWholeFile(LaunchPath()), "<missing>");
    EXPECT_EQ(ReadWholeFile(record), opening);

    app.openThrottle = OpenThrottle{};  // later tests in this process open at once
    command.reset();
    DeleteRegistryTree(HKEY_CLASSES_ROOT, kProgId);
    SetEnvironmentVariableA("TAVO_RECORD_FILE", nullptr);
    DeleteFileA(LaunchPath().c_str());
}

}  // namespace
