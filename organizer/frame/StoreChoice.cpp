// The store menu of the caption strip and the remembered choice of each pane's store.
#include "StoreChoice.h"

#include <commctrl.h>
#include <commdlg.h>

#include <memory>

#include "AppState.h"
#include "BookmarkPane.h"
#include "BrowserProfilesWin.h"
#include "BrowserStore.h"
#include "ContextMenu.h"
#include "GdiScopes.h"
#include "NodeKind.h"
#include "PathText.h"
#include "ProductNames.h"
#include "ResourceIds.h"
#include "StoreLoading.h"
#include "Texts.h"
#include "Unique.h"

namespace {

constexpr UINT kFirstChoiceCommand = 0x5000;
constexpr UINT kOpenFileCommand = 0x4FFF;
// The remembered text is "head|tail". The head is favorites, navigator, file or a browser's name;
// the tail is the file path or the profile folder. RestoreStoreChoice splits the text at the first
// separator.
constexpr char kChoiceSeparator = '|';
constexpr char kFavoritesChoice[] = "favorites";
constexpr char kNavigatorChoice[] = "navigator";
constexpr char kFileChoice[] = "file";

// Each pane keeps its choice under the name of the store it shows without one, so the
// choice follows the pane through a swap.
const char* ChoiceValueName(const BookmarkPane* pane) {
    // Menu command numbers: a store gets kFirstChoiceCommand plus its index in the choices vector,
    // so a returned command maps straight back to choices[command - kFirstChoiceCommand]. The
    // open-file entry sits just below that range and can never equal a store's command.
    return pane->homeKind == StoreNavigator ? "Store of the Navigator pane"
                                            : "Store of the Favorites pane";
}

std::string MenuLabel(const StoreChoice& choice) {
    if (choice.kind == StoreFavorites) return kFavoritesRootText;
    if (choice.kind == StoreNavigator) return kNavigatorRootText;
    // A browser profile's label is its browser's name and the profile's name joined; the two older
    // stores show their root texts.
    return std::string(BrowserName(BrowserOfKind(choice.kind))) + " \xE2\x80\x93 " +
           choice.profileName;
}

bool SameChoice(const BookmarkPane* pane, const StoreChoice& choice) {
    // The kind must agree first. Profiles of one browser share a kind, so for them the store paths
    // must also agree.
    if (pane->storeKind != choice.kind) return false;
    if (IsBrowserProfileKind(choice.kind)) return SamePath(pane->storePath, choice.path);
    // Navigator: the default file (empty path) matches only a pane that is not on a chosen file,
    // and a chosen file matches only a pane on a chosen file with the same path. Favorites has a
    // single store, so a matching kind suffices.
    if (choice.kind == StoreNavigator) return pane->chosen == !choice.path.empty() &&
                                              (choice.path.empty() || SamePath(pane->storePath, choice.path));
    return true;
}

void SetStatus(const std::string& text) {
    if (app.statusBar) {
        SendMessageA(app.statusBar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
}

// Sets the pane's store without loading it.
bool SetPaneStore(BookmarkPane* pane, const StoreChoice& choice) {
    // storePath needs room for the terminator, so a path of MAX_PATH characters or more is refused
    // and the pane keeps its previous store.
    if (choice.path.size() >= MAX_PATH) return false;
    // A label edit in progress is ended, with TRUE discarding it, before the pane's store changes
    // beneath it.
    if (pane->tree) SendMessageA(pane->tree, TVM_ENDEDITLABELNOW, TRUE, 0);
    pane->storeKind = choice.kind;
    pane->chosen = !choice.path.empty();
    lstrcpynA(pane->storePath, choice.path.c_str(), MAX_PATH);
    // Only a profile gets a fresh BrowserStoreState holding its browser, name and lock path. Any
    // other kind drops the previous state, so a profile's state never follows the pane onto
    // Favorites or Navigator.
    if (IsBrowserProfileKind(choice.kind)) {
        auto state = std::make_shared<BrowserStoreState>();
        state->browser = BrowserOfKind(choice.kind);
        state->profileName = choice.profileName;
        state->lockPath = choice.lockPath;
        pane->browserStore = std::move(state);
    } else {
        pane->browserStore.reset();
    }
    ShowStoreCaption(pane);
    if (app.captionStrip) InvalidateRect(app.captionStrip, nullptr, TRUE);
    return true;
}

void Remember(const BookmarkPane* pane, const StoreChoice& choice) {
    UniqueKey key;
    // The choice lives under HKEY_CURRENT_USER, unlike the machine-wide "global" value, so each
    // user keeps their own choice and needs only their own write access.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        key.receive(), nullptr) != ERROR_SUCCESS) {
        return;  // not remembered: the choice holds for this run
    }
    std::string text = ChoiceText(choice);
    RegSetValueExA(key.get(), ChoiceValueName(pane), 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(text.c_str()), static_cast<DWORD>(text.size() + 1));
}

std::string Remembered(const BookmarkPane* pane) {
    UniqueKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, key.receive()) !=
        ERROR_SUCCESS) {
        return std::string();
    }
    DWORD type = 0;
    DWORD size = 0;
    // The first query has a null buffer and asks only for the type and size. A non-string value,
    // an empty one or one over 4 * MAX_PATH bytes counts as nothing remembered.
    if (RegQueryValueExA(key.get(), ChoiceValueName(pane), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ || size == 0 || size > 4 * MAX_PATH) {
        return std::string();
    }
    std::string text(size, '\0');
    if (RegQueryValueExA(key.get(), ChoiceValueName(pane), nullptr, nullptr,
                         reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS) {
        return std::string();
    }
    // The text is cut at the first null, because the stored size counts the terminator. For
    // example, a stored "favorites" of 10 bytes leaves a 9-character string.
    text.resize(strnlen(text.c_str(), text.size()));
    return text;
}

bool AskForBookmarkFile(std::string& path) {
    std::string filter;
    if (TextBuffer name = loadText(TXT_BOOKMARK_FILE_FILTER)) filter = name.get();
    // The filter is a display name and a pattern list, each null-terminated. The pushed nulls
    // separate them, and c_str() adds the final null that ends the list. A missing filter text
    // leaves the name empty.
    filter.push_back('\0');
    filter += "*.htm;*.html";
    filter.push_back('\0');
    char file[MAX_PATH] = "";
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = app.mainWindow;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file;
    dialog.nMaxFile = MAX_PATH;
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    // On cancel or a dialog error, false is returned and `path` is left untouched.
    if (!GetOpenFileNameA(&dialog)) return false;
    path = file;
    return true;
}

}  // namespace

std::string ChoiceText(const StoreChoice& choice) {
    // Profiles are written with their folder and not their store path; RestoreStoreChoice finds
    // them again by that folder.
    if (choice.kind == StoreFavorites) return kFavoritesChoice;
    if (choice.kind == StoreNavigator) {
        return choice.path.empty() ? kNavigatorChoice
                                   : std::string(kFileChoice) + kChoiceSeparator + choice.path;
    }
    return std::string(BrowserName(BrowserOfKind(choice.kind))) + kChoiceSeparator + choice.folder;
}

std::vector<StoreChoice> StoreChoicesOnThisMachine() {
    std::vector<StoreChoice> choices;
    // The order here is both the menu order and the command numbering. The fields are kind, path,
    // profile name, lock path and folder, and an empty path means the store found as today.
    choices.push_back({StoreFavorites, "", "", "", ""});
    choices.push_back({StoreNavigator, "", "", "", ""});
    for (const BrowserProfile& profile : FindBrowserProfilesOnThisMachine()) {
        choices.push_back({StoreKindOf(profile.browser), profile.storePath, profile.name,
                           profile.lockPath, profile.folder});
    }
    return choices;
}

void ApplyStoreChoice(BookmarkPane* pane, const StoreChoice& choice, bool remember) {
    // A null pane or a refused choice does nothing: nothing is remembered and nothing loads.
    // Otherwise the store is set, then remembered, then loaded.
    if (!pane || !SetPaneStore(pane, choice)) return;
    if (remember) Remember(pane, choice);
    RefreshStore(pane);
    // The store path goes to the status bar only while this pane has focus.
    if (GetFocus() == pane->tree) SetStatus(pane->storePath);
}

void RestoreStoreChoice(BookmarkPane* pane) {
    if (!pane) return;
    // Only the store is set here; the pane's first load picks it up. With nothing remembered, the
    // pane stays on its home store and nothing is shown.
    const std::string text = Remembered(pane);
    if (text.empty()) return;
    // For example, "file|C:\b.htm" gives head "file" and tail "C:\b.htm", while "favorites" has no
    // separator and leaves the tail empty.
    const std::size_t separator = text.find(kChoiceSeparator);
    const std::string head = text.substr(0, separator);
    const std::string tail = separator == std::string::npos ? "" : text.substr(separator + 1);
    if (head == kFavoritesChoice || head == kNavigatorChoice) {
        SetPaneStore(pane, {head == kFavoritesChoice ? StoreFavorites : StoreNavigator, "", "", "", ""});
        return;
    }
    if (head == kFileChoice) {
        // A remembered file is taken only while something still exists at its path.
        if (GetFileAttributesA(tail.c_str()) != INVALID_FILE_ATTRIBUTES) {
            SetPaneStore(pane, {StoreNavigator, tail, "", "", ""});
            return;
        }
    } else {
        // The store and lock paths are not stored, so the current profiles are scanned for the
        // same browser name and folder.
        for (const StoreChoice& choice : StoreChoicesOnThisMachine()) {
            if (IsBrowserProfileKind(choice.kind) && SamePath(choice.folder, tail) &&
                BrowserName(BrowserOfKind(choice.kind)) == head) {
                SetPaneStore(pane, choice);
                return;
            }
        }
    }
    // The store has gone: the pane shows its own store, found as today.
    std::string notice = FormatText(TXT_STORE_GONE, (head == kFileChoice ? tail : head + " " + tail).c_str());
    lstrcpynA(app.statusNotice, notice.c_str(), sizeof app.statusNotice);
    SetStatus(notice);
}

void ShowStoreMenu(BookmarkPane* pane, POINT at) {
    if (!pane) return;
    UniqueMenu menu(CreatePopupMenu());
    if (!menu) return;
    const std::vector<StoreChoice> choices = StoreChoicesOnThisMachine();
    // The menu's bitmaps must outlive TrackPopupMenu, so they are held here until the function
    // returns, two per entry.
    std::vector<UniqueBitmap> icons;
    WindowDc windowDc(app.mainWindow);
    int previousKind = -1;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const StoreChoice& choice = choices[i];
        // Grouped: the two stores of old, then each browser's profiles together.
        if (previousKind >= 0 && choice.kind != previousKind &&
            (IsBrowserProfileKind(choice.kind) || IsBrowserProfileKind(previousKind))) {
            AppendMenuA(menu.get(), MF_SEPARATOR, 0, nullptr);
        }
        previousKind = choice.kind;
        const UINT command = kFirstChoiceCommand + static_cast<UINT>(i);
        AppendMenuA(menu.get(), MF_STRING | (SameChoice(pane, choice) ? MF_CHECKED : 0), command,
                    MenuLabel(choice).c_str());
        if (app.imageList && windowDc.get()) {
            icons.emplace_back(MakeMenuIcon(windowDc.get(), choice.kind, false));
            icons.emplace_back(MakeMenuIcon(windowDc.get(), choice.kind, true));
            // The last two bitmaps added are this entry's unchecked and checked images.
            SetMenuItemBitmaps(menu.get(), command, MF_BYCOMMAND, icons.end()[-2].get(),
                               icons.back().get());
        }
    }
    AppendMenuA(menu.get(), MF_SEPARATOR, 0, nullptr);
    std::string openFile = FormatText(TXT_OPEN_BOOKMARK_FILE, nullptr);
    AppendMenuA(menu.get(), MF_STRING, kOpenFileCommand, openFile.c_str());

    // With TPM_RETURNCMD the chosen command is returned instead of posted. A dismissed menu
    // returns 0, which matches neither branch below.
    UINT chosen = static_cast<UINT>(TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_LEFTBUTTON,
                                                   at.x, at.y, 0, app.mainWindow, nullptr));
    if (chosen == kOpenFileCommand) {
        std::string path;
        if (AskForBookmarkFile(path)) ApplyStoreChoice(pane, {StoreNavigator, path, "", "", ""}, true);
    } else if (chosen >= kFirstChoiceCommand && chosen < kFirstChoiceCommand + choices.size()) {
        const StoreChoice& choice = choices[chosen - kFirstChoiceCommand];
        if (SameChoice(pane, choice)) {
            // Nothing to load, but a choice all the same: the pane may show this store in
            // place of a chosen one that has gone, which must not take the pane back when
            // it returns.
            Remember(pane, choice);
        } else {
            ApplyStoreChoice(pane, choice, true);
        }
    }
}

bool OnCaptionStripClick(HWND strip, POINT point) {
    int parts[4] = {};
    SendMessageA(strip, SB_GETPARTS, 4, reinterpret_cast<LPARAM>(parts));
    int borders[3] = {};
    SendMessageA(strip, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    BookmarkPane* pane = nullptr;
    // The left icon is anything left of the stored cell's right edge. The right icon starts past
    // the second part's edge plus the gap between parts (borders[2]), and ends rightIconCellWidth
    // after that edge.
    if (point.x < app.leftIconCell.right) {
        pane = PaneOf(app.leftTree);
    } else if (point.x >= parts[1] + borders[2] && point.x < parts[1] + app.rightIconCellWidth) {
        pane = PaneOf(app.rightTree);
    }
    if (!pane) return false;
    POINT screen = point;
    // The menu is placed in screen coordinates.
    ClientToScreen(strip, &screen);
    ShowStoreMenu(pane, screen);
    return true;
}
