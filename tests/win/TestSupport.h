// Helpers for the organizer's Windows tests: catching message boxes, scratch folders, a
// window with a real tree-view control, and the organizer's main window on test stores.
// What the setup tests share with them (waiting, files, registry) is in TestCommon.h.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "TestCommon.h"

// Catches every message box this thread shows while it lives, records it and answers it
// by pressing `answer` (IDOK, IDYES, ...).
class MessageBoxCatcher {
public:
    struct Box {
        std::string caption;
        std::string text;
        std::vector<std::string> buttons;
    };
    explicit MessageBoxCatcher(int answer = IDOK);
    ~MessageBoxCatcher();
    MessageBoxCatcher(const MessageBoxCatcher&) = delete;
    MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;

    const std::vector<Box>& boxes() const { return boxes_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    HHOOK hook_;
    int answer_;
    std::vector<Box> boxes_;
    HWND lastBox_ = nullptr;  // a box can be activated more than once; it counts once
};

// A fresh, empty folder for the test, removed with everything in it afterwards. When none
// can be made, the test stops with an exception that says so.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
    // The names in the folder, sorted.
    std::vector<std::string> Names() const;

private:
    std::string path_;
};

// A top-level test window holding one tree-view control.
class TreeWindow {
public:
    TreeWindow();
    ~TreeWindow();
    TreeWindow(const TreeWindow&) = delete;
    TreeWindow& operator=(const TreeWindow&) = delete;
    HWND tree() const { return tree_; }
    HWND frame() const { return frame_; }

private:
    HWND frame_;
    HWND tree_;
};

// The child of `parent` labelled `label`, or null.
HTREEITEM ChildNamed(HWND tree, HTREEITEM parent, const std::string& label);

// "[InternetShortcut]" CR LF "URL=" url CR LF: a shortcut file as the organizer writes one.
std::string Shortcut(const std::string& url);

// One line per node as MemTree::Dump writes it, read from the tree-view control.
std::string DumpTree(HWND tree);

// The folder that holds the test program (and the programs it tests).
std::string ProgramFolder();

// Points the organizer's text lookups at this test program's own resources.
void UseTestResources(unsigned short languageBase = 1000);

// The organizer's main window, created in this process on stores the test lays out: a
// Favorites folder and a Navigator file in a scratch folder, found through the registry
// as the organizer finds them. Waits until both stores are loaded; when they do not load
// in time, the window is closed again and the test stops with an exception that says so.
class OrganizerWindow {
public:
    // `favorites`: file name -> URL for shortcut files; `navigator`: the bookmark file.
    // Throws when the stores have not loaded within `loadTimeoutMs`.
    OrganizerWindow(const std::vector<std::pair<std::string, std::string>>& favorites,
                    const std::string& navigator, DWORD loadTimeoutMs = 15000);
    ~OrganizerWindow();
    OrganizerWindow(const OrganizerWindow&) = delete;
    OrganizerWindow& operator=(const OrganizerWindow&) = delete;

    HWND window() const;
    const ScratchFolder& folder() const { return folder_; }
    std::string favoritesPath() const { return folder_ / "Favorites"; }
    std::string navigatorPath() const { return folder_ / "bookmark.htm"; }
    bool WaitUntilLoaded(DWORD timeoutMs = 15000) const;

private:
    void Close();

    ScratchFolder folder_;
    RegistryValue favoritesValue_;
    RegistryValue navigatorValue_;
};

// The organizer's settings key in the machine hive (kSettingsKey).
#include "ProductNames.h"

// The pane order stored in the settings value "global", or -1 when there is none.
int StoredSwapCount();

// The text of part `part` of the caption strip (1: left caption, 3: right caption).
std::string CaptionPart(int part);
