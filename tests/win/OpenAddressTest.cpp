// Opening an address: the launch file's bytes, the shell opening it with the program
// registered for Internet Shortcuts (here a recording stand-in), the two-second rule, the
// refusal of addresses with line breaks, and the launch file's removal at exit.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppState.h"
#include "OpenAddress.h"
#include "ResourceIds.h"
#include "TestSupport.h"

namespace {

constexpr char kProgId[] = "TavoTest.RecordOpen";
constexpr char kCommandKey[] = "TavoTest.RecordOpen\\shell\\open\\command";

// GetTempPathA returns a path that ends in a backslash, so the file name is appended directly.
std::string LaunchPath() {
    char directory[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, directory);
    return std::string(directory) + "Tavomain.url";
}

// The exact bytes of a launch file: a section line and a URL line, each ended by CRLF.
std::string Shortcut(const std::string& address) {
    return "[InternetShortcut]\r\nURL=" + address + "\r\n";
}

// What the stand-in records for one opening of the launch file holding `bytes`.
std::string Opening(const std::string& bytes) { return "open " + LaunchPath() + "\n" + bytes; }

class OpenAddressTest : public testing::Test {
protected:
    void SetUp() override {
        UseTestResources(1000);
        app.mainWindow = nullptr;
        SetEnvironmentVariableA("TAVO_RECORD_FILE", record_.c_str());
        // Internet Shortcuts open with the stand-in for the length of the test.
        urlType_ = std::make_unique<RegistryValue>(HKEY_CLASSES_ROOT, ".url", "", kProgId);
        command_ = std::make_unique<RegistryValue>(
            HKEY_CLASSES_ROOT, kCommandKey, "",
            "\"" + ProgramFolder() + "\\tavo_recordopen.exe\" \"%1\"");
        // Removes any launch file left from before, so "<missing>" checks start from nothing.
        DeleteFileA(LaunchPath().c_str());
        // An earlier test's opening does not hold this one back.
        app.openThrottle = OpenThrottle{};
    }
    void TearDown() override {
        // The value holders are released first and the whole ProgId tree is deleted after them, so
        // the command key is gone by the end.
        command_.reset();
        urlType_.reset();
        DeleteRegistryTree(HKEY_CLASSES_ROOT, kProgId);
        SetEnvironmentVariableA("TAVO_RECORD_FILE", nullptr);
        DeleteFileA(LaunchPath().c_str());
    }

    // Returns when the request has been handled: the tick count of the end of an opening.
    static DWORD Open(const std::string& address) {
        // OpenAddress returns once the request is handled, so the tick taken here is the base the
        // two-second timings are measured from.
        OpenAddress(address.c_str());
        return GetTickCount();
    }
    // Pumps messages for up to 10000 ms until the record matches exactly, so an extra or missing
    // opening fails the check.
    bool RecordBecomes(const std::string& want) const {
        return PumpUntil([&] { return ReadWholeFile(record_) == want; }, 10000);
    }
    std::string Record() const { return ReadWholeFile(record_); }

    // record_ is built from folder_, so folder_ must stay declared before it; members are
    // initialized in declaration order.
    ScratchFolder folder_;
    std::string record_ = folder_ / "opened.txt";
    std::unique_ptr<RegistryValue> urlType_;
    std::unique_ptr<RegistryValue> command_;
};

TEST_F(OpenAddressTest, WritesTheWholeAddressIntoTheLaunchFileAndHasTheShellOpenIt) {
    // With a null address, only the path comes back and no file is written.
    EXPECT_EQ(WriteLaunchShortcut(nullptr), LaunchPath());
    EXPECT_EQ(ReadWholeFile(LaunchPath()), "<missing>") << "without an address only the path";

    // Far past the 512 characters of a node text buffer.
    std::string address = "javascript:(function(){var s='" + std::string(4000, 'x') +
                          "';alert(s.length+\" %20 %s\")})()";
    // The address holds "%20" and "%s", and the saved file and the record must show them
    // unchanged.
    Open(address);
    EXPECT_EQ(ReadWholeFile(LaunchPath()), Shortcut(address));
    EXPECT_TRUE(RecordBecomes(Opening(Shortcut(address)))) << Record().substr(0, 200);
}

TEST_F(OpenAddressTest, RequestsOneSecondApartOpenOnceThreeSecondsApartTwice) {
    // Timeline: first at t0, second at t0+1 s (dropped, because it falls inside two seconds of the
    // first), third at t0+3 s (opened). The record therefore lists two openings.
    DWORD first = Open("http://first.example/");
    PumpUntil([&] { return GetTickCount() - first >= 1000; });
    Open("http://second.example/");
    EXPECT_EQ(ReadWholeFile(LaunchPath()), Shortcut("http://first.example/"))
        << "a dropped request writes nothing";
    PumpUntil([&] { return GetTickCount() - first >= 3000; });
    Open("http://third.example/");
    EXPECT_TRUE(RecordBecomes(Opening(Shortcut("http://first.example/")) +
                              Opening(Shortcut("http://third.example/"))))
        << Record();
}

TEST_F(OpenAddressTest, AddressWithALineBreakIsRefusedInTheUsersLanguage) {
    struct Case {
        unsigned short base;
        const char* address;
        const char* message;
    };
    const char kEnglish[] = "Cannot open this address:\nit contains a line break.";
    const char kGerman[] = "Diese Adresse kann nicht ge\xC3\xB6" "ffnet werden:\n"
                           "sie enth\xC3\xA4lt einen Zeilenumbruch.";
    // Base 1000 gives English texts and base 2000 gives German. The addresses end a line with
    // CRLF, with a bare LF, and with a trailing CR alone.
    const Case kCases[] = {
        {1000, "http://a.example/\r\nIconFile=C:\\evil.ico", kEnglish},
        {2000, "http://a.example/\n[InternetShortcut]\nURL=http://b.example/", kGerman},
        {1000, "http://a.example/\r", kEnglish},
    };
    for (const Case& c : kCases) {
        UseTestResources(c.base);
        MessageBoxCatcher catcher;
        OpenAddress(c.address);
        ASSERT_EQ(catcher.boxes().size(), 1u) << c.address;
        EXPECT_EQ(catcher.boxes()[0].caption, "Tavolink");
        EXPECT_EQ(catcher.boxes()[0].text, c.message);
        EXPECT_EQ(catcher.boxes()[0].buttons.size(), 1u);
        // Even for a refused address the function returns the path but writes no file.
        EXPECT_EQ(WriteLaunchShortcut(c.address), LaunchPath());
        EXPECT_EQ(ReadWholeFile(LaunchPath()), "<missing>") << c.address;
    }
    // Nothing was opened, so nothing holds back the next opening.
    Open("http://fine.example/");
    EXPECT_TRUE(RecordBecomes(Opening(Shortcut("http://fine.example/")))) << Record();
}

// %LONG% is a placeholder that NavigatorFileWith replaces with the query; the 6 passed to replace
// is its length.
const char kNavigatorFile[] =
    "<DL><p>\n"
    "<DT><A HREF=\"http://long.example/?q=%LONG%\" ADD_DATE=\"1\">Long</A>\n"
    "</DL><p>\n";

std::string NavigatorFileWith(const std::string& query) {
    std::string file = kNavigatorFile;
    file.replace(file.find("%LONG%"), 6, query);
    return file;
}

TEST_F(OpenAddressTest, LaunchFileIsGoneOnceTheMainWindowIsDestroyed) {
    OrganizerWindow organizer({}, NavigatorFileWith("x"));
    ASSERT_TRUE(organizer.WaitUntilLoaded());
    EXPECT_EQ(WriteLaunchShortcut("http://left.example/"), LaunchPath());
    ASSERT_EQ(ReadWholeFile(LaunchPath()), Shortcut("http://left.example/"));
    // Destroying the main window alone must delete the launch file written just before.
    DestroyWindow(organizer.window());
    EXPECT_EQ(ReadWholeFile(LaunchPath()), "<missing>");
}

TEST_F(OpenAddressTest, OpenCommandOpensTheWholeAddressOfABookmarkOrOfItsAddressNode) {
    // 3000 characters makes the address far longer than a node text buffer, so it must be opened
    // whole.
    std::string query(3000, 'q');
    OrganizerWindow organizer({}, NavigatorFileWith(query));
    ASSERT_TRUE(organizer.WaitUntilLoaded());
    std::string address = "http://long.example/?q=" + query;
    HWND tree = app.rightTree;
    HTREEITEM bookmark = TreeView_GetChild(tree, TreeView_GetRoot(tree));

    // First the bookmark is opened, then its address child. Both must open the same whole address,
    // so the record lists it twice.
    app.currentItem = bookmark;
    SendMessageA(tree, WM_COMMAND, IDM_OPEN, 0);
    EXPECT_TRUE(RecordBecomes(Opening(Shortcut(address)))) << Record().substr(0, 200);

    app.openThrottle = OpenThrottle{};  // the two-second rule is tested on its own
    app.currentItem = TreeView_GetChild(tree, bookmark);
    SendMessageA(tree, WM_COMMAND, IDM_OPEN, 0);
    EXPECT_TRUE(RecordBecomes(Opening(Shortcut(address)) + Opening(Shortcut(address))))
        << Record().substr(0, 200);
}

}  // namespace
