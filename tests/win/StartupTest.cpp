// The real program: its main window, one organizer per desktop, and the old-system check.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "ProductNames.h"

namespace {

constexpr const char* kClass = kMainClassName;

class ProgramTest : public testing::Test {
protected:
    // Kills any started process still running, waits up to five seconds for it, and closes both
    // handles. A leftover organizer would make the next test's check for an existing main window
    // fail.
    void TearDown() override {
        for (PROCESS_INFORMATION& p : started_) {
            if (WaitForSingleObject(p.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(p.hProcess, 9);
            WaitForSingleObject(p.hProcess, 5000);
            CloseHandle(p.hProcess);
            CloseHandle(p.hThread);
        }
    }

    HANDLE Start() {
        std::string program = ProgramFolder() + "\\tavomain.exe";
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        // EXPECT is used here because ASSERT cannot be used in a function that returns a value. On
        // failure the zeroed PROCESS_INFORMATION is still recorded and a null handle is returned.
        EXPECT_TRUE(CreateProcessA(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &startup, &process))
            << program;
        started_.push_back(process);
        return process.hProcess;
    }

    // Polls for up to 15 seconds until a window of the main class exists and is visible. If time
    // runs out, it returns null or the last window found, which may be hidden.
    static HWND WaitForMainWindow() {
        HWND window = nullptr;
        PumpUntil([&] { return (window = FindWindowA(kClass, nullptr)) && IsWindowVisible(window); },
                  15000);
        return window;
    }

    // Returns STILL_ACTIVE when the process has not ended in time, so a hang fails the check for
    // exit code 0 instead of blocking the test.
    static DWORD ExitCodeAfter(HANDLE process, DWORD timeoutMs = 15000) {
        if (WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process, &code);
        return code;
    }

    std::vector<PROCESS_INFORMATION> started_;
};

TEST_F(ProgramTest, MainWindowAndCleanClose) {
    // A running instance would own the class name, and a new start would defer to it, so the test
    // needs none running.
    ASSERT_EQ(FindWindowA(kClass, nullptr), nullptr) << "an organizer is already running";
    HANDLE process = Start();
    HWND window = WaitForMainWindow();
    ASSERT_NE(window, nullptr);

    char title[64] = "";
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Tavolink");
    LONG style = GetWindowLongA(window, GWL_STYLE);
    EXPECT_EQ(style & 0x02CF0000, 0x02CF0000);
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE) & 0x300, 0x300);
    EXPECT_EQ(GetMenu(window), nullptr);

    // The system menu's Close goes through WM_SYSCOMMAND like the close box.
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(ExitCodeAfter(process), 0u);
}

TEST_F(ProgramTest, SecondStartRestoresTheFirstAndEnds) {
    ASSERT_EQ(FindWindowA(kClass, nullptr), nullptr) << "an organizer is already running";
    HANDLE first = Start();
    HWND window = WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    // The window is minimized first so that the second start's restore shows up as IsIconic
    // turning false.
    ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(window) != FALSE; }));

    HANDLE second = Start();
    EXPECT_EQ(ExitCodeAfter(second), 0u);
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(window); }));
    EXPECT_EQ(FindWindowA(kClass, nullptr), window) << "still the first organizer's window";
    // A zero wait that times out means the first organizer is still running after the second one
    // ended.
    EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCodeAfter(first), 0u);
}

// Wine reports an old Windows version for a program named in AppDefaults.
class OldSystemTest : public ProgramTest {
protected:
    // Under this key, the Version value "win31" makes Wine report that old version to
    // tavomain.exe. The length 6 passed below includes the terminator.
    static constexpr char kAppDefaults[] = "Software\\Wine\\AppDefaults\\tavomain.exe";
    void SetUp() override {
        HKEY key;
        ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, kAppDefaults, &key), ERROR_SUCCESS);
        RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("win31"), 6);
        RegCloseKey(key);
    }
    void TearDown() override {
        // The base TearDown runs first so the process is gone before its Wine setting is removed.
        ProgramTest::TearDown();
        RegDeleteKeyA(HKEY_CURRENT_USER, kAppDefaults);
    }
};

TEST_F(OldSystemTest, RefusesToRunBelowVersionFour) {
    HANDLE process = Start();
    HWND box = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (box = FindBoxOf(GetProcessId(process))) != nullptr; },
                          15000));
    char caption[64] = "";
    GetWindowTextA(box, caption, sizeof caption);
    EXPECT_STREQ(caption, "Tavolink");
    std::string text;
    // Takes the text of the last Static child that has text, which passes over Static children
    // with none, such as an icon.
    for (HWND child = GetWindow(box, GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        char part[256] = "";
        GetWindowTextA(child, part, sizeof part);
        char name[16] = "";
        GetClassNameA(child, name, sizeof name);
        if (std::string(name) == "Static" && part[0]) text = part;
    }
    EXPECT_EQ(text, "A newer version of WINDOWS is required.");
    HWND main = FindWindowA(kClass, nullptr);
    // The refusal must come before the main window is shown; a hidden or missing window passes
    // this check.
    EXPECT_FALSE(main && IsWindowVisible(main)) << "the main window was shown";
    // Clicking OK should let the process end; only that it ended is checked, not its exit code.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_NE(WaitForSingleObject(process, 15000), static_cast<DWORD>(WAIT_TIMEOUT));
}

}  // namespace
