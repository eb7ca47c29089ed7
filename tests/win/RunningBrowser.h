// A stand-in for a running browser in the Windows tests: tavo_holdlock holds a profile lock
// the way the browser does until the test lets it go.
#pragma once
#include <windows.h>

#include <string>

#include "BrowserStoreFiles.h"
#include "TestSupport.h"

// A stand-in browser process holding `lockPath` until it is released or destroyed.
class RunningBrowser {
public:
    RunningBrowser(const char* kind, const std::string& lockPath) : lockPath_(lockPath) {
        std::string eventName = "TavoHoldLock-" + std::to_string(GetCurrentProcessId()) + "-" +
                                std::to_string(++counter_);
        release_ = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
        std::string command = "\"" + ProgramFolder() + "\\tavo_holdlock.exe\" " + kind + " \"" +
                              lockPath + "\" " + eventName;
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                           &startup, &info)) {
            process_ = info.hProcess;
            CloseHandle(info.hThread);
        }
    }
    ~RunningBrowser() { Quit(); }
    RunningBrowser(const RunningBrowser&) = delete;
    RunningBrowser& operator=(const RunningBrowser&) = delete;

    bool Started() { return process_ && PumpUntil([&] { return IsLockHeld(lockPath_); }); }
    void Quit() {
        if (process_) {
            SetEvent(release_);
            WaitForSingleObject(process_, 10000);
            CloseHandle(process_);
            process_ = nullptr;
        }
        if (release_) {
            CloseHandle(release_);
            release_ = nullptr;
        }
    }

private:
    static inline int counter_ = 0;
    std::string lockPath_;
    HANDLE release_ = nullptr;
    HANDLE process_ = nullptr;
};
