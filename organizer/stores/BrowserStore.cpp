// Browser profiles in a pane: captions, the read-only rule and saving a Chromium profile.
#include "BrowserStore.h"

#include <vector>

#include "AppState.h"
#include "BookmarkPane.h"
#include "BrowserStoreFiles.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "ResourceIds.h"
#include "Texts.h"

namespace {

constexpr char kCaptionDash[] = " \xE2\x80\x93 ";  // an en dash between browser and profile

HTREEITEM ItemOfNode(NodeRef node) { return reinterpret_cast<HTREEITEM>(node); }

// The node of the last read or written file that `item` stands for: its own, or for a copy
// made since then (which carries its source's data word) the source's.
ChromiumOrigin OriginOfItem(HWND tree, const BrowserStoreState& state, HTREEITEM item) {
    auto own = state.origins.find(item);
    if (own != state.origins.end()) return own->second;
    TVITEMA data{};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data))) return kNoOrigin;
    auto source = state.origins.find(reinterpret_cast<HTREEITEM>(data.lParam));
    return source == state.origins.end() ? kNoOrigin : source->second;
}

}  // namespace

int StoreKindOf(Browser browser) { return StoreChrome + static_cast<int>(browser); }

Browser BrowserOfKind(int storeKind) { return static_cast<Browser>(storeKind - StoreChrome); }

std::string StoreCaption(const BookmarkPane* pane) {
    if (!pane) return std::string();
    if (pane->browserStore && IsBrowserProfileKind(pane->storeKind)) {
        return std::string(BrowserName(pane->browserStore->browser)) + kCaptionDash +
               pane->browserStore->profileName;
    }
    return pane->storeKind == StoreFavorites ? kFavoritesRootText : kNavigatorRootText;
}

void ShowStoreCaption(BookmarkPane* pane) {
    if (!pane || !pane->tree) return;
    std::string caption = StoreCaption(pane);
    if (IsBrowserStoreReadOnly(pane)) {
        if (TextBuffer mark = loadText(TXT_READ_ONLY_MARK)) caption += mark.get();
    }
    SetWindowTextA(pane->tree, caption.c_str());
}

bool IsBrowserStoreReadOnly(const BookmarkPane* pane) {
    if (!pane || !IsBrowserProfileKind(pane->storeKind)) return false;
    if (pane->storeKind == StoreFirefox) return true;
    return !pane->browserStore || IsLockHeld(pane->browserStore->lockPath);
}

void RefuseBrowserChange(BookmarkPane* pane) {
    MessageBeep(0);
    if (!pane || !pane->browserStore) return;
    ShowStoreCaption(pane);
    if (pane->browserStore->refusalSaid) return;
    pane->browserStore->refusalSaid = true;
    std::string text = pane->storeKind == StoreFirefox
                           ? FormatText(TXT_FIREFOX_READ_ONLY, nullptr)
                           : FormatText(TXT_BROWSER_RUNNING,
                                        std::string(BrowserName(pane->browserStore->browser)).c_str());
    MessageBoxA(app.mainWindow, text.c_str(), kAppTitle, MB_ICONINFORMATION | MB_SETFOREGROUND);
}

int ErrorNumberOfStore(BrowserStoreError error, int systemErrorNumber) {
    switch (error) {
    case BrowserStoreError::kNone:
        return 0;
    case BrowserStoreError::kTooLarge:
        return 27;  // "File too large"
    case BrowserStoreError::kNotJson:
    case BrowserStoreError::kTooDeep:
    case BrowserStoreError::kNotBookmarks:
    case BrowserStoreError::kNotDatabase:
    case BrowserStoreError::kNotPlaces:
        return 11;  // "Invalid format"
    case BrowserStoreError::kNotUtf8:
    case BrowserStoreError::kTreeShape:
        return 13;  // "Invalid data"
    case BrowserStoreError::kOutOfMemory:
        return 8;  // "Not enough memory"
    case BrowserStoreError::kLocked:
        return 44;  // "Resource busy"
    case BrowserStoreError::kCannotOpen:
    case BrowserStoreError::kWriteFailed:
    case BrowserStoreError::kReadFailed:
    case BrowserStoreError::kHashFailed:
        return systemErrorNumber != 0 ? systemErrorNumber : 40;  // "Input/output error"
    }
    return 40;
}

bool SaveChromiumPane(BookmarkPane* pane) {
    if (!pane || !pane->browserStore || !IsChromiumKind(pane->storeKind)) return false;
    BrowserStoreState& state = *pane->browserStore;
    HWND tree = pane->tree;
    if (!state.loaded) {
        // Without the file as read nothing of it could be kept: never write over it.
        std::string message = FormatText(TXT_STORE_CREATE_FAILED, pane->storePath);
        showError(message.c_str(), 13);
        return false;
    }
    if (state.textsLost) {
        // The tree shows some of the file's characters as '?': written, they would be lost.
        TextBuffer text = loadText(TXT_STORE_UNSHOWABLE);
        MessageBoxA(app.mainWindow, text ? text.get() : "", kAppTitle,
                    MB_ICONINFORMATION | MB_SETFOREGROUND);
        return false;
    }
    if (IsLockHeld(state.lockPath)) {
        RefuseBrowserChange(pane);
        return false;
    }
    TreeSource source(tree);  // the tree's texts as characters (UTF-8), as the file has them
    std::vector<std::pair<HTREEITEM, ChromiumOrigin>> written;
    StoreFileResult result = SaveChromiumBookmarks(
        pane->storePath, state.lockPath, state.file, source, source.FirstChild(kNoNode),
        [&](NodeRef node) { return OriginOfItem(tree, state, ItemOfNode(node)); },
        [&](NodeRef node, ChromiumOrigin origin) { written.emplace_back(ItemOfNode(node), origin); });
    if (!result.ok()) {
        if (result.storeError == BrowserStoreError::kLocked) {
            RefuseBrowserChange(pane);
        } else {
            std::string message = FormatText(TXT_STORE_CREATE_FAILED, pane->storePath);
            showError(message.c_str(), ErrorNumberOfStore(result.storeError, result.errorNumber));
        }
        return false;
    }
    // The next write keeps what this one wrote: the file as written, and the nodes of it
    // each item now stands for.
    std::string bytes;
    ChromiumBookmarks reread;
    if (ReadFileBytes(pane->storePath, bytes).ok() &&
        reread.Parse(std::move(bytes)) == BrowserStoreError::kNone) {
        state.file = std::move(reread);
        state.origins.clear();
        for (const auto& [item, origin] : written) state.origins[item] = origin;
    } else {
        state.loaded = false;  // refuse further writes until the store is read again
    }
    return true;
}
