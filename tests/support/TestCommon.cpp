// Waiting, the crash report and windows of other processes; see TestCommon.h.
#include "TestCommon.h"

#include <gtest/gtest.h>

#include <cstdio>

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Messages are drained before each check, so windows of this thread can respond. The check
        // comes before the timeout test, so a condition that holds at the deadline still succeeds.
        // Unsigned subtraction survives the tick count wrapping around.
        if (done()) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        // Sleeps up to 10 ms, or until input arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

namespace {

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::fprintf(stderr, "CRASH: exception 0x%08lx in %s.%s\n",
                 static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode),
                 test ? test->test_suite_name() : "?", test ? test->name() : "?");
    std::fflush(stderr);
    // Ends the process with code 3 and no dialog. Outside a test, "?" is printed for the names.
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

struct WindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window)) search->found.push_back(window);
    // TRUE keeps EnumWindows going through every top-level window.
    return TRUE;
}

}  // namespace

void InstallCrashReport() {
    SetUnhandledExceptionFilter(ReportCrash);
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
}

std::string ClassOf(HWND window) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::vector<HWND> VisibleWindowsOf(DWORD processId) {
    WindowSearch search{processId, {}};
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindBoxOf(DWORD processId, const std::function<bool(HWND)>& accept) {
    for (HWND window : VisibleWindowsOf(processId)) {
        // "#32770" is the system dialog class used by message boxes and dialogs. The first match
        // in enumeration order is returned.
        if (ClassOf(window) == "#32770" && (!accept || accept(window))) return window;
    }
    return nullptr;
}
