// Drives the real Setup.exe from outside, as a user would: starts it, finds its dialogs by
// their control numbers, sets texts, presses buttons and keys, answers its message boxes
// and the shell's questions, and reads what it left on disk and in the registry.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ProductNames.h"
#include "TestCommon.h"

// Where things are in the test prefix.
struct TestWorld {
    std::string programs;      // the folder of this test program, Setup.exe and the recorder
    std::string root;          // C:\tavotest: everything a test makes outside the system
    std::string dist;          // a copy of the distribution folder, under root
    std::string windows;
    std::string programFiles;  // "ProgramFilesDir"
    std::string desktop;
    std::string startMenu;
    std::string favorites;
    std::string readmeRecord;  // what the stand-in text viewer writes when the readme opens
};
const TestWorld& World();

// Sets the world up once per test program: the distribution copy, the stand-in viewer for
// .txt files. False when the build's distribution folder is missing.
bool PrepareWorld();

// Undoes every trace of an installation and removes the tests' folders except the
// distribution copy, so each test starts from a clean system.
void RemoveInstallation();

// A top-level window of the process under test, as the driver sees it.
struct Box {
    HWND window = nullptr;
    std::string caption;
    std::string text;  // the longest static text: a message box's message
    std::vector<std::pair<int, std::string>> buttons;  // visible buttons: id and text
    bool Has(int id) const;
};

class SetupRun {
public:
    // Starts `program` in `folder` (its current directory).
    SetupRun(const std::string& program, const std::string& folder);
    ~SetupRun();
    SetupRun(const SetupRun&) = delete;
    SetupRun& operator=(const SetupRun&) = delete;

    bool started() const { return process_.hProcess != nullptr; }

    // The setup dialog holding control `id` (203 language, 101 agreement, 304 destination).
    HWND WaitDialog(int id, DWORD timeoutMs = 10000);

    // The next window that is none of the setup dialogs: a message box, the shell's
    // question or the folder chooser.
    Box WaitBox(DWORD timeoutMs = 10000);

    // Waits for the end of the process; its exit code, or STILL_ACTIVE.
    DWORD WaitExit(DWORD timeoutMs = 15000);

    // True when the process ended without ever showing a window.
    bool EndsWithoutWindow(DWORD& exitCode, DWORD timeoutMs = 10000);

    // Answers the shell's overwrite questions with "Yes to all" and message boxes with OK
    // (or Yes) until the process ends, recording each.
    DWORD FinishAnswering(std::vector<Box>* boxes = nullptr, DWORD timeoutMs = 20000);

    DWORD threadId() const { return process_.dwThreadId; }

private:
    PROCESS_INFORMATION process_{};
};

// Presses a button (or a menu id) the way a click does: WM_COMMAND to the dialog.
void Press(HWND dialog, int id);
// A key as the keyboard sends it, to the control that has the focus in that dialog.
void PressKey(HWND dialog, UINT key);
// The close box.
void CloseBox(HWND dialog);

// A window's text, read across processes (WM_GETTEXT also reaches edit controls).
std::string WindowText(HWND window);
std::string ControlText(HWND dialog, int id);
// A click on a button of another process: it checks a radio button and tells the dialog.
void Click(HWND dialog, int id);
// BM_GETCHECK of a button.
bool IsChecked(HWND dialog, int id);
// EM_GETSEL of an edit control: start in the low word, end in the high word.
DWORD Selection(HWND dialog, int id);
void SetControlText(HWND dialog, int id, const std::string& text);
// The control that has the keyboard focus in the thread that owns `dialog`.
HWND FocusOf(HWND dialog);

// Saves a picture of the whole screen as NAME.png in the screenshot folder, if one is set.
void Screenshot(HWND dialog, const std::string& name);

// The dialog holding `id` is enabled again and has dealt with the last Install: either the
// edit text is wholly selected or it was emptied. Message boxes on the way are answered
// with OK and returned.
bool WaitInstallRefused(SetupRun& run, HWND dialog, std::vector<Box>& boxes,
                        DWORD timeoutMs = 15000);

// Runs a complete installation in English (1000) or German (2000) into `destination`;
// the message boxes answered on the way go to `boxes`, when given.
bool Install(const std::string& destination, unsigned short language,
             std::vector<Box>* boxes = nullptr);

// A question of the shell's file operation: it has a "Yes to all" button.
bool IsShellQuestion(const Box& box);

// Files, links and registry (more in TestCommon.h).
bool CopyTree(const std::string& from, const std::string& to);
bool MakeLink(const std::string& link, const std::string& target);
std::string LinkTarget(const std::string& link);  // the stored long path, or ""
bool KeyExists(HKEY root, const char* key);
// A value's type and bytes; false when absent.
bool ReadValue(HKEY root, const char* key, const char* name, DWORD& type, std::string& bytes);
void SetBinaryValue(HKEY root, const char* key, const char* name, const std::string& bytes);

// The registry keys of an installation besides the settings key.
extern const char kAppPathsKey[];
extern const char kUninstallKey[];

bool SameText(const std::string& a, const std::string& b);  // letter case aside
