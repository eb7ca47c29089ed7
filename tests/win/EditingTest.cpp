// Creating, renaming and deleting in both stores on the real main window: what reaches the
// disk or the bookmark file, what the labels show, and what is refused and how it is said.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppState.h"
#include "BookmarkPane.h"
#include "Delete.h"
#include "InputPixels.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "ResourceIds.h"
#include "TestSupport.h"

namespace {

// The Navigator store every test starts from: a Tech folder holding one Tech News bookmark, then a
// News bookmark at top level. Tests look these up by title with ChildNamed, so changing a title
// here breaks those lookups.
const char kNavigatorFile[] =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<DL><p>\n"
    "    <DT><H3 ADD_DATE=\"1\">Tech</H3>\n"
    "    <DL><p>\n"
    "        <DT><A HREF=\"http://tech.example/\" ADD_DATE=\"1\">Tech News</A>\n"
    "    </DL><p>\n"
    "    <DT><A HREF=\"http://news.example/\" ADD_DATE=\"1\">News</A>\n"
    "</DL><p>\n";


// The Favorites store as file name and URL pairs. In the tree they appear as "Search" and "Maps",
// without the .url suffix. Maps.url is expected to read back as Shortcut of its URL.
const std::vector<std::pair<std::string, std::string>> kFavorites = {
    {"Search.url", "http://search.example/"}, {"Maps.url", "http://maps.example/"}};

// True only for an existing directory. A missing path gives INVALID_FILE_ATTRIBUTES, so it reports
// false, just like a plain file.
bool IsFolder(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Last-write time of the file. When the attributes can't be read it returns an all-zero FILETIME,
// so two failed reads compare equal in SameTime.
FILETIME WriteTime(const std::string& path) {
    FILETIME time{};
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) time = data.ftLastWriteTime;
    return time;
}
// Compares both halves. Unchanged bytes alone would not show that the Navigator file was rewritten
// with the same content; an unchanged time does.
bool SameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// Types `text` into the running label edit of `tree` and confirms it, or cancels the edit.
bool FinishEdit(HWND tree, const std::string& text, bool confirm = true) {
    // No edit control means no label edit is running, for example because the pane refused to
    // start one. The caller's ASSERT then fails instead of typing into nothing.
    HWND edit = TreeView_GetEditControl(tree);
    if (!edit) return false;
    SetWindowTextA(edit, text.c_str());
    // TVM_ENDEDITLABELNOW takes TRUE to cancel and FALSE to keep the text, hence the inverted
    // flag. The tree notifies the pane with TVN_ENDLABELEDIT inside this call, so the edit's
    // effects are visible once it returns.
    SendMessageA(tree, TVM_ENDEDITLABELNOW, confirm ? FALSE : TRUE, 0);
    return true;
}

// A pane command on `item`, as the context menu issues it.
void Command(HWND tree, HTREEITEM item, int command) {
    // The pane's command handler takes its target from app.currentItem, so this must be set before
    // the WM_COMMAND is sent.
    app.currentItem = item;
    SendMessageA(tree, WM_COMMAND, command, 0);
}

// Each test gets a new organizer window over both stores and starts only after both loads finish.
// The tree handles are read from the global app state rather than kept here.
class EditingTest : public testing::Test {
protected:
    void SetUp() override {
        // Clearing the saved settings restores the default layout. The assertion below relies on
        // it: Favorites in the left tree, Navigator in the right.
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kSettingsKey);  // Favorites left, Navigator right
        organizer_ = std::make_unique<OrganizerWindow>(kFavorites, kNavigatorFile);
        // Edits and commands are refused while a load is running (see NoStoreWriteWhileALoadRuns),
        // so nothing may be issued before this returns.
        ASSERT_TRUE(organizer_->WaitUntilLoaded());
        ASSERT_EQ(PaneOf(Favorites())->storeKind, StoreFavorites);
    }
    void TearDown() override { organizer_.reset(); }

    HWND Favorites() const { return app.leftTree; }
    HWND Navigator() const { return app.rightTree; }
    HTREEITEM Root(HWND tree) const { return TreeView_GetRoot(tree); }
    std::string Store() const { return organizer_->favoritesPath(); }
    // Raw file contents, used to compare the Navigator store byte for byte before and after an
    // operation.
    std::string NavigatorBytes() const { return ReadWholeFile(organizer_->navigatorPath()); }

    std::unique_ptr<OrganizerWindow> organizer_;
};

// One row of kNames: the text typed, a Folder or Bookmark node kind, and the label expected
// afterwards.
struct NameCase {
    const char* typed;
    int kind;
    const char* shown;  // null: refused with "Invalid argument"
};

// One table for creating and renaming in the Favorites store: the label shows the name the
// disk keeps, and a name the disk cannot keep is refused before anything is touched.
const NameCase kNames[] = {
    {"a/b:c?", Bookmark, "a_b_c_"},   {"a/b:c?", Folder, "a_b_c_"},
    {"..\\x", Folder, "_._x"},        {"..\\x", Bookmark, ".._x"},
    {"Etc..", Folder, "Etc"},         {"Later ", Folder, "Later"},
    {".NET", Folder, "_NET"},         {"NUL", Folder, nullptr},
    {"com1", Bookmark, nullptr},      {"Aux.txt", Folder, nullptr},
    {"", Folder, nullptr},            {"...", Folder, nullptr},
    {"", Bookmark, nullptr},
};

// Each row is sent through three paths: a label rename, a new-item creation and a paste of a
// Navigator copy. All three must agree on the resulting name or on the refusal, and the listing
// beside the store must not grow.
TEST_F(EditingTest, NewAndRenamedFavoritesNamesAreWhatTheDiskKeeps) {
    HWND tree = Favorites();
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(std::string(c.kind == Folder ? "folder " : "bookmark ") + "\"" + c.typed + "\"");
        // Bookmarks are kept as name.url files, folders as bare directories, so only bookmarks get
        // the suffix. For example, the bookmark "a/b:c?" must land as "a_b_c_.url".
        const std::string suffix = c.kind == Bookmark ? ".url" : "";
        // At the end of the iteration this listing must be unchanged. It holds the Favorites
        // folder itself, so a name that got out of the store, as "..\\x" might, would appear here
        // as a new entry.
        const std::vector<std::string> before = organizer_->folder().Names();
        // Renaming an existing folder or bookmark to the text gives the same name.
        HTREEITEM target = ChildNamed(tree, Root(tree), "Maps");
        // A Bookmark row renames the Maps shortcut; a Folder row renames a Target folder instead.
        // Target is created on disk and in the tree on first use, then reused, because every
        // iteration renames it back.
        if (c.kind == Folder) {
            target = ChildNamed(tree, Root(tree), "Target");
            if (!target) {
                ASSERT_TRUE(CreateDirectoryA((Store() + "\\Target").c_str(), nullptr));
                target = InsertNode(tree, Root(tree), "Target", Folder);
            }
        }
        ASSERT_NE(target, nullptr);
        // Kept so the rename can be undone later and so the old file's presence or absence can be
        // checked.
        const std::string oldName = GetNodeText(tree, target);
        {
            MessageBoxCatcher boxes;
            // The label edit opens inside this call; FinishEdit then supplies the typed text and
            // confirms it.
            SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(target));
            ASSERT_TRUE(FinishEdit(tree, c.typed));
            // Accepted: no box, the label shows the cleaned name, and the file has moved to it.
            // For example, the folder "Etc.." becomes "Etc" and "Later " becomes "Later".
            if (c.shown) {
                EXPECT_TRUE(boxes.boxes().empty());
                EXPECT_EQ(GetNodeText(tree, target), c.shown);
                EXPECT_TRUE(Exists(Store() + "\\" + c.shown + suffix));
                EXPECT_FALSE(Exists(Store() + "\\" + oldName + suffix));
            } else {
                // Refused: exactly one box giving "Invalid argument", and both the label and the
                // disk keep the old name.
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_EQ(boxes.boxes()[0].text, "Can not rename file.\n\nReason:  Invalid argument");
                EXPECT_EQ(GetNodeText(tree, target), oldName);
                EXPECT_TRUE(Exists(Store() + "\\" + oldName + suffix));
            }
        }
        // Only an accepted rename changed the label. Renaming back keeps Maps and Target where the
        // next row expects them, and keeps the creation check below from seeing a renamed item.
        if (GetNodeText(tree, target) != oldName) {  // back for the creation
            SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(target));
            ASSERT_TRUE(FinishEdit(tree, oldName));
            ASSERT_EQ(GetNodeText(tree, target), oldName);
        }

        // Creating one with the text gives the same name too.
        MessageBoxCatcher boxes;
        // The new item goes straight into label edit, so FinishEdit names it. The checks below
        // expect it as the root's first child and as the selection.
        Command(tree, Root(tree), c.kind == Folder ? IDM_NEW_FOLDER : IDM_NEW_BOOKMARK);
        ASSERT_TRUE(FinishEdit(tree, c.typed));
        if (c.shown) {
            EXPECT_TRUE(boxes.boxes().empty());
            HTREEITEM made = TreeView_GetChild(tree, Root(tree));
            EXPECT_EQ(GetNodeText(tree, made), c.shown);
            EXPECT_EQ(TreeView_GetSelection(tree), made);
            const std::string path = Store() + "\\" + c.shown + suffix;
            if (c.kind == Folder) {
                EXPECT_TRUE(IsFolder(path));
                // The made folder or file and its tree item are removed, so the next row starts
                // from the same store.
                RemoveDirectoryA(path.c_str());
            } else {
                EXPECT_EQ(ReadWholeFile(path), Shortcut("http://"));
                DeleteFileA(path.c_str());
            }
            TreeView_DeleteItem(tree, made);
        } else {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text,
                      std::string(c.kind == Folder ? "Can not create folder." : "Can not create file.") +
                          "\n\nReason:  Invalid argument");
            // After a refused creation, the root's first child must not be an item with an empty
            // label.
            EXPECT_NE(GetNodeText(tree, TreeView_GetChild(tree, Root(tree))), "");
        }

        // Pasting a copy of a Navigator node with that title into Favorites: the same name.
        HWND navigator = Navigator();
        // The source node is inserted directly into the Navigator tree, not written to the
        // Navigator file. A bookmark gets its address as an Address child, which the paste must
        // carry into the shortcut's URL.
        HTREEITEM source = InsertNode(navigator, Root(navigator), c.typed, c.kind);
        if (c.kind == Bookmark) InsertNode(navigator, source, "http://copied.example/", Address);
        // Filling the clipboard fields by hand stands for a Copy. With clipboardIsCut 0 the paste
        // copies the source and leaves it in place.
        app.clipboardTree = navigator;
        app.clipboardItem = source;
        app.clipboardIsCut = 0;
        MessageBoxCatcher copyBoxes;
        Command(tree, Root(tree), IDM_PASTE);
        if (c.shown) {
            EXPECT_TRUE(copyBoxes.boxes().empty());
            HTREEITEM made = TreeView_GetChild(tree, Root(tree));
            EXPECT_EQ(GetNodeText(tree, made), c.shown);
            const std::string path = Store() + "\\" + c.shown + suffix;
            if (c.kind == Folder) {
                EXPECT_TRUE(IsFolder(path));
                RemoveDirectoryA(path.c_str());
            } else {
                EXPECT_EQ(ReadWholeFile(path), Shortcut("http://copied.example/"));
                DeleteFileA(path.c_str());
            }
            TreeView_DeleteItem(tree, made);
        } else {
            ASSERT_EQ(copyBoxes.boxes().size(), 1u);
            const std::string text = copyBoxes.boxes()[0].text;
            // A refused paste names the target path under the store. Only its head and tail are
            // checked, because the middle holds the name as the paste built it.
            const std::string head = std::string(c.kind == Folder ? "Can not create folder."
                                                                  : "Can not create file.") +
                                     "\n\"" + Store() + "\\";
            const std::string tail = "\"\n\nReason:  Invalid argument";
            EXPECT_EQ(text.substr(0, head.size()), head);
            ASSERT_GE(text.size(), tail.size());
            EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
        }
        // Removing the source keeps the next row's paste and lookups from seeing it.
        TreeView_DeleteItem(navigator, source);
        // Nothing ever lands outside the store.
        EXPECT_EQ(organizer_->folder().Names(), before);
    }
}

// The Navigator store is one file, so every accepted edit rewrites it. Every no-op must leave it
// untouched, which is checked by both its bytes and its write time.
TEST_F(EditingTest, CreateRenameAndEscapeInTheNavigatorStore) {
    HWND tree = Navigator();
    const std::string original = NavigatorBytes();
    const FILETIME originalTime = WriteTime(organizer_->navigatorPath());

    // Escape on a new item removes it (with its address) and writes nothing.
    Command(tree, Root(tree), IDM_NEW_BOOKMARK);
    HTREEITEM made = TreeView_GetChild(tree, Root(tree));
    EXPECT_EQ(GetNodeText(tree, TreeView_GetChild(tree, made)), "http://");
    // Cancelling the first label of a new item discards the item and its address. Neither "Never"
    // nor an empty label may remain.
    ASSERT_TRUE(FinishEdit(tree, "Never", false));
    EXPECT_EQ(ChildNamed(tree, Root(tree), "Never"), nullptr);
    EXPECT_EQ(ChildNamed(tree, Root(tree), ""), nullptr);
    // An unchanged label, and a cancelled rename, touch nothing either.
    HTREEITEM news = ChildNamed(tree, Root(tree), "News");
    SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(news));
    // Confirming an unchanged label must not count as a change. The byte and time checks below
    // cover both this and the cancelled rename.
    ASSERT_TRUE(FinishEdit(tree, "News"));
    SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(news));
    ASSERT_TRUE(FinishEdit(tree, "Changed", false));
    EXPECT_EQ(NavigatorBytes(), original);
    EXPECT_TRUE(SameTime(WriteTime(organizer_->navigatorPath()), originalTime));

    // A new folder under Tech, named with a '<' (written escaped, read back whole).
    HTREEITEM tech = ChildNamed(tree, Root(tree), "Tech");
    Command(tree, tech, IDM_NEW_FOLDER);
    // '<' and '&' must be escaped in the file. The refresh at the end shows they are read back
    // exactly as typed.
    ASSERT_TRUE(FinishEdit(tree, "a<b & c"));
    HTREEITEM folder = TreeView_GetChild(tree, tech);
    EXPECT_EQ(GetNodeText(tree, folder), "a<b & c");
    EXPECT_EQ(TreeView_GetSelection(tree), folder);
    // Renaming an address writes it whole.
    const std::string longAddress = "javascript:void(" + std::string(2000, '7') + ")";
    HTREEITEM address = TreeView_GetChild(tree, news);
    SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(address));
    ASSERT_TRUE(FinishEdit(tree, longAddress));
    EXPECT_EQ(GetNodeText(tree, address), longAddress);

    // Reloading from disk and comparing the dumps shows that everything the tree showed was
    // written and read back unchanged.
    const std::string tree1 = DumpTree(tree);
    Command(tree, Root(tree), IDM_REFRESH);
    ASSERT_TRUE(organizer_->WaitUntilLoaded());
    EXPECT_EQ(DumpTree(tree), tree1);  // the file holds exactly what the tree showed
}

TEST_F(EditingTest, FavoritesCreationsRenamesAndTheirCollisions) {
    HWND tree = Favorites();
    // A new bookmark: a shortcut file of exactly the two lines, named after its title.
    Command(tree, Root(tree), IDM_NEW_BOOKMARK);
    ASSERT_TRUE(FinishEdit(tree, "Weather"));
    // The new bookmark's file is named after its typed title and holds the placeholder address.
    EXPECT_EQ(ReadWholeFile(Store() + "\\Weather.url"), Shortcut("http://"));
    HTREEITEM weather = ChildNamed(tree, Root(tree), "Weather");
    ASSERT_NE(weather, nullptr);

    // A case with command 0 opens a label edit on item. Any other command is issued on item as the
    // context menu would issue it.
    struct Case {
        const char* what;
        int command;  // 0: rename `item`
        HTREEITEM item;
        const char* text;
        const char* message;
    };
    // Old exists both on disk and in the tree. That lets a new folder named Old collide, and lets
    // Old be renamed onto the existing Maps.url.
    CreateDirectoryA((Store() + "\\Old").c_str(), nullptr);
    HTREEITEM old = InsertNode(tree, Root(tree), "Old", Folder);
    // The reasons differ by case: a folder clashing with a folder reads "Operation was denied",
    // while clashes with an existing file read "File already exists".
    const Case kCases[] = {
        {"a new folder where one exists", IDM_NEW_FOLDER, Root(tree), "Old",
         "Can not create folder.\n\nReason:  Operation was denied"},
        {"a new bookmark where its file exists", IDM_NEW_BOOKMARK, Root(tree), "Maps",
         "Can not create file.\n\nReason:  File already exists"},
        {"a rename onto another shortcut", 0, weather, "Search",
         "Can not rename file.\n\nReason:  File already exists"},
        {"a rename of a folder onto a file", 0, old, "Maps.url",
         "Can not rename file.\n\nReason:  File already exists"},
    };
    // Each case must show exactly one box and leave both the tree dump and the store listing as
    // they were.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> before = organizer_->folder().Names();
        const std::string dump = DumpTree(tree);
        MessageBoxCatcher boxes;
        if (c.command) {
            Command(tree, c.item, c.command);
        } else {
            SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(c.item));
        }
        ASSERT_TRUE(FinishEdit(tree, c.text));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, "Tavolink");
        EXPECT_EQ(boxes.boxes()[0].text, c.message);
        EXPECT_EQ(DumpTree(tree), dump);
        EXPECT_EQ(organizer_->folder().Names(), before);
    }
    // None of the failed attempts touched the existing Maps.url.
    EXPECT_EQ(ReadWholeFile(Store() + "\\Maps.url"), Shortcut("http://maps.example/"));
}

TEST_F(EditingTest, AddressRenameKeepsTheShortcutsOtherLinesOrLeavesItWhole) {
    HWND tree = Favorites();
    const std::string file = Store() + "\\Maps.url";
    // A shortcut with more lines than the program writes: a [DEFAULT] section with BASEURL, plus
    // icon and hotkey entries. A new address must replace only the URL= value.
    const std::string rich = "[DEFAULT]\r\nBASEURL=http://maps.example/\r\n[InternetShortcut]\r\n"
                             "URL=http://maps.example/\r\nIconFile=maps.ico\r\nIconIndex=1\r\n"
                             "HotKey=0\r\n";
    ASSERT_TRUE(WriteWholeFile(file, rich));
    HTREEITEM address = TreeView_GetChild(tree, ChildNamed(tree, Root(tree), "Maps"));
    SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(address));
    ASSERT_TRUE(FinishEdit(tree, "http://maps.example/?q=1&r=2"));
    std::string expected = rich;
    expected.replace(expected.find("URL=http://maps.example/\r\nIcon"), 24,
                     "URL=http://maps.example/?q=1&r=2");
    EXPECT_EQ(ReadWholeFile(file), expected);
    EXPECT_EQ(GetNodeText(tree, address), "http://maps.example/?q=1&r=2");
    // The address was rewritten inside the existing file. No temporary or extra entry is left
    // beside the store.
    EXPECT_EQ(organizer_->folder().Names(), (std::vector<std::string>{"Favorites", "bookmark.htm"}));

    // A read-only shortcut is left as it is; so is the label. An empty address only beeps.
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY);
    {
        MessageBoxCatcher boxes;
        SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(address));
        ASSERT_TRUE(FinishEdit(tree, "http://elsewhere.example/"));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Can not rename file.\n\nReason:  Operation was denied");
        SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(address));
        // An empty address is refused without a box, so the count stays at one.
        ASSERT_TRUE(FinishEdit(tree, ""));
        EXPECT_EQ(boxes.boxes().size(), 1u);
    }
    // The flag is cleared before the checks. The content must still be the one written by the
    // earlier successful edit.
    SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadWholeFile(file), expected);
    EXPECT_EQ(GetNodeText(tree, address), "http://maps.example/?q=1&r=2");
}

TEST_F(EditingTest, ReadOnlyNavigatorFileRefusesACreationWithItsReason) {
    HWND tree = Navigator();
    const std::string original = NavigatorBytes();
    SetFileAttributesA(organizer_->navigatorPath().c_str(), FILE_ATTRIBUTE_READONLY);
    const std::string dump = DumpTree(tree);
    {
        MessageBoxCatcher boxes;
        Command(tree, Root(tree), IDM_NEW_FOLDER);
        ASSERT_TRUE(FinishEdit(tree, "Kept out"));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        // A refused Navigator write names the whole store file, not the item, since the entire
        // file would be rewritten.
        EXPECT_EQ(boxes.boxes()[0].text, "Error on creation of\n" + organizer_->navigatorPath() +
                                             "\n\nReason:  Operation was denied");
    }
    SetFileAttributesA(organizer_->navigatorPath().c_str(), FILE_ATTRIBUTE_NORMAL);
    // The refused folder is not left behind in the tree.
    EXPECT_EQ(DumpTree(tree), dump);
    EXPECT_EQ(NavigatorBytes(), original);
}

TEST_F(EditingTest, DeleteGoesChildrenFirstAndStopsAtAFolderWithUnshownFiles) {
    HWND tree = Favorites();
    const std::string news = Store() + "\\News";
    ASSERT_TRUE(CreateDirectoryA(news.c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(news + "\\One.url", Shortcut("http://one.example/")));
    ASSERT_TRUE(WriteWholeFile(news + "\\Two.url", Shortcut("http://two.example/")));
    ASSERT_TRUE(CreateDirectoryA((news + "\\Empty").c_str(), nullptr));
    const std::string kept = Store() + "\\Kept";
    ASSERT_TRUE(CreateDirectoryA(kept.c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(kept + "\\Shown.url", Shortcut("http://shown.example/")));
    // readme.txt is not a shortcut, so it never appears in the tree. It keeps Kept non-empty on
    // disk.
    ASSERT_TRUE(WriteWholeFile(kept + "\\readme.txt", "not a bookmark"));
    // Refreshing loads the new folders into the tree.
    Command(tree, Root(tree), IDM_REFRESH);
    ASSERT_TRUE(organizer_->WaitUntilLoaded());

    // No and Cancel change nothing, not even the clipboard.
    HTREEITEM newsItem = ChildNamed(tree, Root(tree), "News");
    // A clipboard entry is set up so the test can show that only a confirmed delete clears it.
    app.clipboardTree = tree;
    app.clipboardItem = ChildNamed(tree, Root(tree), "Maps");
    app.clipboardIsCut = 0;
    // The catcher answers the confirmation with each answer in turn. The box must have three
    // buttons, and neither No nor Cancel may delete anything or clear the clipboard.
    for (int answer : {IDNO, IDCANCEL}) {
        MessageBoxCatcher boxes(answer);
        Command(tree, newsItem, IDM_DELETE);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Are you sure you want to delete\n\"News\" ?");
        EXPECT_EQ(boxes.boxes()[0].buttons, (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
    }
    EXPECT_TRUE(Exists(news + "\\One.url"));
    EXPECT_NE(app.clipboardItem, nullptr);

    {
        // Yes removes One.url, Two.url and the Empty subfolder before News itself, which can then
        // go because nothing is left in it.
        MessageBoxCatcher yes(IDYES);
        Command(tree, newsItem, IDM_DELETE);
        EXPECT_EQ(yes.boxes().size(), 1u);
    }
    EXPECT_FALSE(Exists(news));
    EXPECT_EQ(ChildNamed(tree, Root(tree), "News"), nullptr);
    EXPECT_EQ(app.clipboardItem, nullptr);  // Yes empties the clipboard
    // Once the confirmation box closes, keyboard focus must be back on the tree.
    EXPECT_EQ(GetFocus(), tree);

    // The folder's shown contents go; the folder stays on disk and in the tree, and the
    // message names it.
    HTREEITEM keptItem = ChildNamed(tree, Root(tree), "Kept");
    {
        MessageBoxCatcher yes(IDYES);
        Command(tree, keptItem, IDM_DELETE);
        // The first box is the confirmation; the second reports that Kept could not be removed,
        // because readme.txt is still in it.
        ASSERT_EQ(yes.boxes().size(), 2u);
        EXPECT_EQ(yes.boxes()[1].text,
                  "Error on removal of\n" + kept + "\n\nReason:  Operation was denied");
    }
    EXPECT_FALSE(Exists(kept + "\\Shown.url"));
    EXPECT_TRUE(Exists(kept + "\\readme.txt"));
    // The item keeps the same handle, now with no children.
    EXPECT_EQ(ChildNamed(tree, Root(tree), "Kept"), keptItem);
    EXPECT_EQ(TreeView_GetChild(tree, keptItem), nullptr);
}

TEST_F(EditingTest, NavigatorDeleteRewritesTheFileOnce) {
    HWND tree = Navigator();
    MessageBoxCatcher yes(IDYES);
    Command(tree, ChildNamed(tree, Root(tree), "Tech"), IDM_DELETE);
    // Searching for "Tech" also covers "Tech News", so a single find shows both the folder and its
    // bookmark are gone.
    EXPECT_EQ(NavigatorBytes().find("Tech"), std::string::npos);
    EXPECT_NE(NavigatorBytes().find(">News</A>"), std::string::npos);
    EXPECT_EQ(ChildNamed(tree, Root(tree), "Tech"), nullptr);
}

// Wine shows no reparse points, so the walk's status query says which folder is a link.
DWORD WINAPI AttributesWithALink(LPCSTR path) {
    DWORD attributes = GetFileAttributesA(path);
    std::string p = path;
    // Only an existing path ending in "\\Linked" (7 characters) gets the reparse-point flag. A
    // missing path keeps INVALID_FILE_ATTRIBUTES rather than gaining a flag.
    if (p.size() >= 7 && p.compare(p.size() - 7, 7, "\\Linked") == 0 &&
        attributes != INVALID_FILE_ATTRIBUTES) {
        attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    }
    return attributes;
}

TEST_F(EditingTest, ALinkedFolderIsRemovedAsALinkNeverThroughIt) {
    HWND tree = Favorites();
    const std::string outer = Store() + "\\Outer";
    ASSERT_TRUE(CreateDirectoryA(outer.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((outer + "\\Linked").c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(outer + "\\Linked\\Target.url", Shortcut("http://target.example/")));
    Command(tree, Root(tree), IDM_REFRESH);
    ASSERT_TRUE(organizer_->WaitUntilLoaded());
    // The delete walk queries attributes through this hook. It is swapped in only around the
    // delete and restored afterwards, so later steps see real attributes.
    deleteAttributesCall = AttributesWithALink;
    {
        MessageBoxCatcher yes(IDYES);
        Command(tree, ChildNamed(tree, Root(tree), "Outer"), IDM_DELETE);
    }
    deleteAttributesCall = GetFileAttributesA;
    // Removing the link was tried, never a file behind it (here the "link" is a real,
    // non-empty folder, so its removal fails and says so).
    EXPECT_TRUE(Exists(outer + "\\Linked\\Target.url"));
    // Outer stays in the tree because its Linked child could not be removed.
    EXPECT_NE(ChildNamed(tree, Root(tree), "Outer"), nullptr);
}

TEST_F(EditingTest, NoStoreWriteWhileALoadRuns) {
    // A large Navigator store keeps its load running for a while.
    std::string big = "<DL><p>\n";
    // 20000 bookmarks keep the load running long enough. The file is replaced after the fixture's
    // load, so only the refresh below reads it.
    for (int i = 0; i < 20000; ++i) {
        big += "<DT><A HREF=\"http://x.example/" + std::to_string(i) + "\" ADD_DATE=\"1\">Mark " +
               std::to_string(i) + "</A>\n";
    }
    big += "</DL><p>\n";
    ASSERT_TRUE(WriteWholeFile(organizer_->navigatorPath(), big));
    HWND tree = Navigator();
    HWND favorites = Favorites();
    const std::vector<std::string> files = organizer_->folder().Names();
    Command(tree, Root(tree), IDM_REFRESH);
    // The loader raises the busy count before it reads; what follows runs without pumping, so
    // no batch of the load comes in between and the load is still running throughout.
    ASSERT_TRUE(PumpUntil([] { return IsBusy(); }));
    HTREEITEM maps = ChildNamed(favorites, Root(favorites), "Maps");
    ASSERT_NE(maps, nullptr);
    TreeView_SelectItem(favorites, maps);
    {
        MessageBoxCatcher boxes(IDYES);
        // While busy, the Delete key only beeps. The same delete sent as a command must also do
        // nothing and show no confirmation.
        SendMessageA(favorites, WM_KEYDOWN, VK_DELETE, 0);  // beeps
        app.currentItem = maps;
        SendMessageA(favorites, WM_COMMAND, IDM_DELETE, 0);
        EXPECT_TRUE(boxes.boxes().empty());
    }
    // TVM_EDITLABEL returns null when the pane refuses to start an edit, and no edit control
    // exists afterwards.
    EXPECT_EQ(SendMessageA(favorites, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(maps)), 0);
    EXPECT_EQ(TreeView_GetEditControl(favorites), nullptr);
    app.currentItem = Root(favorites);
    SendMessageA(favorites, WM_COMMAND, IDM_NEW_FOLDER, 0);
    // No placeholder folder was created, so app.newItem stays null.
    EXPECT_EQ(app.newItem, nullptr);
    // Still busy shows that every refusal above happened during the load.
    EXPECT_TRUE(IsBusy());
    // The longer timeout covers loading all 20000 entries.
    ASSERT_TRUE(organizer_->WaitUntilLoaded(60000));
    // After the load: the Navigator file, the listing, Maps.url and the Favorites tree are all as
    // they were, with no empty-labelled item left.
    EXPECT_EQ(NavigatorBytes(), big);
    EXPECT_EQ(organizer_->folder().Names(), files);
    EXPECT_EQ(ReadWholeFile(Store() + "\\Maps.url"), Shortcut("http://maps.example/"));
    EXPECT_EQ(ChildNamed(favorites, Root(favorites), ""), nullptr);
    EXPECT_NE(ChildNamed(favorites, Root(favorites), "Maps"), nullptr);
}

}  // namespace

namespace {

// A load that ends leaves the focus where the user is: a label being typed in the other pane
// stays open, and so does the name typed so far.
TEST_F(EditingTest, AnEndingLoadDoesNotEndALabelEditInTheOtherPane) {
    HWND fav = Favorites();
    HWND nav = Navigator();
    // The window is brought to the foreground so that the focus checks below mean something.
    SetForegroundWindow(organizer_->window());
    HTREEITEM maps = ChildNamed(fav, Root(fav), "Maps");
    SetFocus(fav);
    SendMessageA(fav, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(maps));
    HWND edit = TreeView_GetEditControl(fav);
    ASSERT_NE(edit, nullptr);
    // The partial name is typed directly into the edit without ending it.
    SetWindowTextA(edit, "Half typ");
    Command(nav, Root(nav), IDM_REFRESH);
    ASSERT_TRUE(organizer_->WaitUntilLoaded());
    // The same edit control handle shows that the edit was never ended and reopened by the load.
    EXPECT_EQ(TreeView_GetEditControl(fav), edit);
    EXPECT_EQ(GetFocus(), edit);
    // FinishEdit replaces the half-typed text and confirms it, so the rename still goes through.
    ASSERT_TRUE(FinishEdit(fav, "Half typed"));
    EXPECT_EQ(GetNodeText(fav, maps), "Half typed");
}

// The drag ends when the capture goes (Alt+Tab, a message box): the next release in the pane
// drops nothing. A drop on an item deleted meanwhile drops nothing either.
TEST_F(EditingTest, ADragThatLostItsCaptureOrItsTargetDropsNothing) {
    HWND fav = Favorites();
    HWND nav = Navigator();
    SetForegroundWindow(organizer_->window());
    UpdateWindow(organizer_->window());
    const std::string original = NavigatorBytes();
    HTREEITEM search = ChildNamed(fav, Root(fav), "Search");
    HTREEITEM tech = ChildNamed(nav, Root(nav), "Tech");
    // Builds the TVN_BEGINDRAG notification the tree would send, starting 2 pixels inside Search's
    // label, and sends it to the pane's parent.
    auto startDrag = [&] {
        NMTREEVIEWA info{};
        info.hdr.hwndFrom = fav;
        info.hdr.code = TVN_BEGINDRAGA;
        info.itemNew.hItem = search;
        RECT row{};
        TreeView_GetItemRect(fav, search, &row, TRUE);
        info.ptDrag = POINT{row.left + 2, row.top + 2};
        SendMessageA(GetParent(fav), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    };
    // Moves the real pointer over Tech's row in the other tree. The WM_MOUSEMOVE carries no
    // coordinates, so the pane must read the position from the pointer MovePointer has placed.
    auto pointAtTech = [&] {
        RECT row{};
        TreeView_GetItemRect(nav, tech, &row, TRUE);
        POINT p{row.left + 3, (row.top + row.bottom) / 2};
        ClientToScreen(nav, &p);
        MovePointer(p);  // and waits until the system reports the pointer there
        SendMessageA(fav, WM_MOUSEMOVE, 0, 0);
    };
    BookmarkPane* pane = PaneOf(fav);

    startDrag();
    ASSERT_NE(pane->dragImage, nullptr);
    pointAtTech();
    EXPECT_EQ(pane->dropItem, tech);
    EXPECT_EQ(DropHighlightOf(nav), tech);
    // A key pressed during the drag must not delete Search.
    SendMessageA(fav, WM_KEYDOWN, VK_DELETE, 0);  // keys only beep while a drag runs
    // WM_CANCELMODE is what a window receives when it loses capture. The drag image and the drop
    // highlight must both go.
    SendMessageA(fav, WM_CANCELMODE, 0, 0);
    EXPECT_EQ(pane->dragImage, nullptr);
    EXPECT_EQ(DropHighlightOf(nav), nullptr);
    // The release after the cancel drops nothing: the Navigator bytes and Tech's children are
    // unchanged.
    SendMessageA(fav, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(NavigatorBytes(), original);
    EXPECT_EQ(TreeView_GetChild(nav, tech), ChildNamed(nav, tech, "Tech News"));

    startDrag();
    pointAtTech();
    ASSERT_EQ(pane->dropItem, tech);
    // Deleting the target mid-drag must clear dropItem, so the pane holds no handle to the deleted
    // item.
    TreeView_DeleteItem(nav, tech);
    EXPECT_EQ(pane->dropItem, nullptr);
    // This release ends the drag, drops nothing, and leaves Search.url in place.
    SendMessageA(fav, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(pane->dragImage, nullptr);
    EXPECT_EQ(NavigatorBytes(), original);
    EXPECT_TRUE(Exists(Store() + "\\Search.url"));
}

}  // namespace
