// BuildImageList: the ten item and store images, first from the program's own icon and
// bitmaps, then replaced by the shell's folder icons, the browsers' program icons and the
// Internet Shortcut icons of URL.DLL wherever the system has them.
#include "BrowserIcons.h"

#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "AppState.h"
#include "GdiScopes.h"
#include "Look.h"
#include "ResourceIds.h"

namespace {

constexpr int kImageSize = 16;
// Bookmark, bookmark selected, address, address selected: images 2 to 5.
constexpr int kItemBitmaps[] = {IDB_BOOKMARK, IDB_BOOKMARK_SELECTED, IDB_ADDRESS,
                                IDB_ADDRESS_SELECTED};
constexpr int kUrlIconSlots = 4;

constexpr int kClosedFolderImages[] = {IMG_FOLDER, IMG_STORE_ROOT};
constexpr int kOpenFolderImages[] = {IMG_FOLDER_OPEN, IMG_STORE_ROOT_OPEN, IMG_EXPLORER,
                                     IMG_NAVIGATOR, IMG_CHROME, IMG_EDGE, IMG_BRAVE,
                                     IMG_VIVALDI, IMG_OPERA, IMG_FIREFOX};
// The other browsers' programs as App Paths names them, in the order of their images.
constexpr const char* kBrowserPrograms[] = {"chrome.exe",  "msedge.exe", "brave.exe",
                                            "vivaldi.exe", "opera.exe",  "firefox.exe"};

constexpr char kAppPaths[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// Keeps every image at its index: an image that cannot be added leaves a blank one, so a
// missing icon or bitmap never shifts the images after it.
void KeepPlace(int index) {
    if (ImageList_GetImageCount(app.imageList) <= index)
        ImageList_SetImageCount(app.imageList, index + 1);
}

void AppendAppIcon() {
    int index = ImageList_GetImageCount(app.imageList);
    if (app.appIcon) ImageList_AddIcon(app.imageList, app.appIcon);
    KeepPlace(index);
}

void AppendItemBitmap(int resource) {
    int index = ImageList_GetImageCount(app.imageList);
    if (UniqueBitmap bitmap{LoadBitmapA(app.instance, MAKEINTRESOURCEA(resource))}) {
        ImageList_AddMasked(app.imageList, bitmap.get(), kItemBitmapTransparent);
    }
    KeepPlace(index);
}

UniqueIcon SmallShellIcon(const char* path, UINT extraFlags) {
    SHFILEINFOA info{};
    if (!SHGetFileInfoA(path, 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON | extraFlags))
        return UniqueIcon();
    return UniqueIcon(info.hIcon);
}

// Reads the browser's App Paths entry into `path` (empty when it is not registered) and
// puts the browser's own small icon at `image`.
void FindBrowser(const char* exeName, char (&path)[MAX_PATH], int image) {
    std::string key = std::string(kAppPaths) + exeName;
    LONG size = sizeof path;
    // On failure (absent, or longer than the buffer) the buffer's content is undefined.
    if (RegQueryValueA(HKEY_LOCAL_MACHINE, key.c_str(), path, &size) != ERROR_SUCCESS)
        path[0] = '\0';
    path[MAX_PATH - 1] = '\0';  // a stored value need not carry its terminator
    if (!path[0]) return;
    if (UniqueIcon icon = SmallShellIcon(path, 0))
        ImageList_ReplaceIcon(app.imageList, image, icon.get());
}

void TakeUrlIcons(const char* systemDir) {
    // Only the icon resources are used: loading it as data runs none of its code, and the
    // full path keeps a URL.DLL next to the program from being taken instead.
    std::string path = std::string(systemDir) + "\\URL.DLL";
    HMODULE urlDll = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!urlDll) return;
    HICON slots[kUrlIconSlots] = {};
    EnumResourceNamesA(urlDll, RT_GROUP_ICON, CollectUrlIconsProc,
                       reinterpret_cast<LONG_PTR>(slots));
    for (int i = 0; i < kUrlIconSlots; ++i)
        if (slots[i]) ImageList_ReplaceIcon(app.imageList, i, slots[i]);
    // Each icon sits in two slots: destroy it once.
    for (int i = 0; i < kUrlIconSlots; ++i)
        if (slots[i] && (i == 0 || slots[i] != slots[i - 1])) DestroyIcon(slots[i]);
    FreeLibrary(urlDll);
}

}  // namespace

BOOL CALLBACK CollectUrlIconsProc(HMODULE module, LPCSTR /*type*/, LPSTR name, LONG_PTR slots) {
    HICON* icons = reinterpret_cast<HICON*>(slots);
    int first = 0;
    while (first < kUrlIconSlots && icons[first]) ++first;
    if (first + 1 >= kUrlIconSlots) return FALSE;  // all full: the enumeration ends here
    // The group's 16x16 image, owned by us (LoadIconA would give a shared 32x32 icon, which
    // must not be destroyed and loses detail when the image list shrinks it).
    HICON icon = static_cast<HICON>(
        LoadImageA(module, name, IMAGE_ICON, kImageSize, kImageSize, LR_DEFAULTCOLOR));
    icons[first] = icon;
    icons[first + 1] = icon;
    return TRUE;
}

void BuildImageList() {
    app.explorerExePath[0] = '\0';
    app.navigatorExePath[0] = '\0';
    app.imageList =
        ImageList_Create(kImageSize, kImageSize, ILC_MASK | ILC_COLOR4, IMG_COUNT, IMG_COUNT);
    if (!app.imageList) return;

    AppendAppIcon();
    AppendAppIcon();
    for (int resource : kItemBitmaps) AppendItemBitmap(resource);
    for (int image = IMG_EXPLORER; image < IMG_COUNT; ++image) AppendAppIcon();

    char systemDir[MAX_PATH] = "";
    UINT length = GetSystemDirectoryA(systemDir, sizeof systemDir);
    if (length == 0 || length >= sizeof systemDir) systemDir[0] = '\0';
    if (systemDir[0]) {
        if (UniqueIcon closed = SmallShellIcon(systemDir, 0))
            for (int image : kClosedFolderImages)
                ImageList_ReplaceIcon(app.imageList, image, closed.get());
        if (UniqueIcon open = SmallShellIcon(systemDir, SHGFI_OPENICON))
            for (int image : kOpenFolderImages)
                ImageList_ReplaceIcon(app.imageList, image, open.get());
    }

    FindBrowser("IEXPLORE.EXE", app.explorerExePath, IMG_EXPLORER);
    FindBrowser("NETSCAPE.EXE", app.navigatorExePath, IMG_NAVIGATOR);
    // The other browsers lend their icons to their profiles' stores; nothing else of them.
    for (int i = 0; i < IMG_COUNT - IMG_CHROME; ++i) {
        char program[MAX_PATH] = "";
        FindBrowser(kBrowserPrograms[i], program, IMG_CHROME + i);
    }

    if (systemDir[0]) TakeUrlIcons(systemDir);
}
