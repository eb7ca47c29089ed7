// Store discovery in the registry, the loader threads, and the tree's side of the batches
// they send: nodes are queued on the loader and inserted on the tree's own thread.
#include "StoreLoading.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AppState.h"
#include "BookmarkPane.h"
#include "BrowserStore.h"
#include "BrowserStoreFiles.h"
#include "FavoritesStore.h"
#include "NavigatorReader.h"
#include "NavigatorStore.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "ProductNames.h"
#include "ResourceIds.h"
#include "SettingsBytes.h"
#include "TextRules.h"
#include "Texts.h"
#include "Unique.h"

namespace {

constexpr char kNavigatorUsersKey[] = "Software\\Netscape\\Netscape Navigator\\Users";
constexpr char kBookmarkListKey[] = "Software\\Netscape\\Netscape Navigator\\Bookmark List";
constexpr char kBookmarkFileName[] = "\\bookmark.htm";

// Batch sizes. A cross-thread SendMessage costs a wineserver round trip (tens of
// microseconds); each batch also costs the tree a fixed amount (redraw off and on, which
// under Wine grows with the tree's size, as do its insertions and paints, since it checks
// every item handle by searching all items). The window's thread measures each batch, and
// the loader sizes the next one so that its insertions take kBatchTargetMs, or several
// times the fixed cost when that is higher, but never more than kBatchMostMs: the message
// and the fixed cost stay small against the insertions, and the window still answers input
// and shows the tree growing between batches. A batch also goes once its first operation
// has waited kBatchWaitMs, so a slow disk still shows progress.
constexpr std::size_t kFirstBatchOperations = 256;
constexpr std::size_t kMinBatchOperations = 16;
constexpr std::size_t kMaxBatchOperations = 16384;
constexpr double kBatchTargetMs = 40;
constexpr double kBatchMostMs = 200;
constexpr double kFixedCostShare = 5;  // insertions take at least this many times the fixed cost
constexpr DWORD kBatchWaitMs = 50;
// Between batches the tree repaints at most every kShowEveryMs, or every kPaintCostShare
// times the last paint's cost when that is longer.
constexpr double kShowEveryMs = 100;
constexpr double kPaintCostShare = 5;

constexpr LRESULT kBatchTaken = 1;

struct LoadRequest {
    BookmarkPane* pane;
    HWND tree;
    int storeKind;
    std::string storePath;
    LONG generation;
    std::string rootText;  // the store root's label
    bool german;           // the language of a browser's root folder names
};

// What reading a browser profile's store learnt, handed to the pane with the last batch: the
// file as read and the node of it each queued folder and bookmark stands for, or why it
// could not be read.
struct BrowserLoadResult {
    ChromiumBookmarks file;
    std::vector<std::pair<NodeRef, ChromiumOrigin>> origins;  // provisional refs
    bool parsed = false;
    bool textsLost = false;  // a character the tree's code page lacks showed as '?'
    BrowserStoreError error = BrowserStoreError::kNone;
    int errorNumber = 0;
};

// What a loader shares with the tree's thread. The tree's thread touches it only while the
// loader waits in SendMessage, so neither needs a lock.
struct LoadJob {
    // The real item of each queued node, by its provisional number; null until the node is
    // inserted, and for good when the control refused it (its children are then left out).
    std::vector<HTREEITEM> items;
    bool busyRaised = false;
    // Measured by the window's thread for the batch just taken.
    double insertMs = 0;
    double fixedMs = 0;
    // When the tree last repainted during the load (0: not yet), and the wait until the next.
    double shownAt = 0;
    double showEveryMs = kShowEveryMs;
};

double NowMs() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) * 1000.0 /
           static_cast<double>(frequency.QuadPart);
}

enum BatchFlags : unsigned { kBatchBegin = 1, kBatchEnd = 2 };
constexpr int kSortOperation = -1;

// Insert `node` (text at `text` in the batch's texts) under `parent`, or, for
// kSortOperation, sort `parent`'s children.
struct LoadOperation {
    NodeRef parent;
    NodeRef node;
    std::size_t text;
    int kind;
};

struct LoadBatch {
    LONG generation;
    unsigned flags;
    LoadJob* job;
    std::vector<LoadOperation> operations;
    std::string texts;  // each text followed by its 0 byte
    // With the last batch of a browser profile's load.
    std::unique_ptr<BrowserLoadResult> browser;
    // With the last batch of a Navigator load: what its reading decided, for the pane.
    bool hasEncoding = false;
    NavigatorEncoding encoding{};
};

// Queued nodes get odd provisional handles (real items are even: they are aligned
// pointers), so a node queued earlier in the same batch can already be a parent.
NodeRef ProvisionalRef(std::size_t index) { return (static_cast<NodeRef>(index) << 1) | 1; }
bool IsProvisional(NodeRef node) { return (node & 1) != 0; }
std::size_t IndexOf(NodeRef node) { return static_cast<std::size_t>(node >> 1); }

HTREEITEM Resolve(const LoadJob& job, NodeRef node) {
    if (node == kNoNode) return TVI_ROOT;
    if (!IsProvisional(node)) return ItemOf(node);
    std::size_t index = IndexOf(node);
    return index < job.items.size() ? job.items[index] : nullptr;
}

LONG CurrentGeneration(BookmarkPane* pane) {
    return InterlockedCompareExchange(&pane->loadGeneration, 0, 0);
}

// The loader's sink: queues insertions and sorts and sends them to the tree in batches.
class BatchSink final : public FavoritesSink {
public:
    explicit BatchSink(const LoadRequest& request) : request_(request) {
        batch_.generation = request.generation;
        batch_.flags = 0;
        batch_.job = &job_;
    }

    NodeRef Insert(NodeRef parent, std::string_view text, int kind) override {
        if (stopped_) return kNoNode;
        NodeRef node = ProvisionalRef(job_.items.size());
        job_.items.push_back(nullptr);
        std::size_t offset = batch_.texts.size();
        batch_.texts.append(text.data(), text.size());
        batch_.texts.push_back('\0');
        batch_.operations.push_back({parent, node, offset, kind});
        Queued();
        return node;
    }

    void SortChildren(NodeRef parent) override {
        if (stopped_) return;
        batch_.operations.push_back({parent, kNoNode, 0, kSortOperation});
        Queued();
    }

    bool Stopped() const override {
        return stopped_ || CurrentGeneration(request_.pane) != request_.generation;
    }

    // Raises the busy count on the tree's thread; false when this load is already outdated
    // or the tree is gone.
    bool Begin() {
        if (!Send(kBatchBegin)) stopped_ = true;
        return !stopped_;
    }

    // After running out of memory: what is queued may be half-made, so none of it is sent.
    void Abandon() {
        Discard();
        stopped_ = true;
    }

    void SetBrowserResult(std::unique_ptr<BrowserLoadResult> result) {
        batch_.browser = std::move(result);
    }

    // The Navigator store's encoding, handed to the pane with the last batch: the pane
    // belongs to the window's thread.
    void SetEncoding(const NavigatorEncoding& encoding) {
        batch_.hasEncoding = true;
        batch_.encoding = encoding;
    }

    // Sends what is left and ends the load on the tree's thread. When the tree is gone
    // (the program is closing) the count is lowered here instead.
    void End() {
        if (stopped_) Discard();
        Send(kBatchEnd);
        if (job_.busyRaised) {
            InterlockedDecrement(&app.busyCount);
            job_.busyRaised = false;
        }
    }

private:
    void Queued() {
        const std::size_t queued = batch_.operations.size();
        DWORD now = GetTickCount();
        if (queued == 1) batchStart_ = now;
        if (queued < batchLimit_ && now - batchStart_ < kBatchWaitMs) return;
        if (!Send(0)) {
            stopped_ = true;
            return;
        }
        NextBatchLimit(queued);
    }

    void NextBatchLimit(std::size_t sent) {
        if (job_.insertMs <= 0) {
            if (sent >= batchLimit_) batchLimit_ = std::min(batchLimit_ * 2, kMaxBatchOperations);
            return;
        }
        const double perOperation = job_.insertMs / static_cast<double>(sent);
        const double wanted =
            std::min(kBatchMostMs, std::max(kBatchTargetMs, kFixedCostShare * job_.fixedMs));
        auto limit = static_cast<std::size_t>(wanted / perOperation);
        // At most doubling per batch: one quick batch says little about the next.
        limit = std::min(limit, batchLimit_ * 2);
        batchLimit_ = std::max(kMinBatchOperations, std::min(limit, kMaxBatchOperations));
    }

    bool Send(unsigned flags) {
        batch_.flags = flags;
        // Fails (0) once the window is destroyed, and for a batch of an outdated load.
        LRESULT result = SendMessageA(request_.tree, kLoadMessage, 0,
                                      reinterpret_cast<LPARAM>(&batch_));
        Discard();
        return result == kBatchTaken;
    }

    void Discard() {
        batch_.operations.clear();
        batch_.texts.clear();
    }

    const LoadRequest& request_;
    LoadJob job_;
    LoadBatch batch_;
    std::size_t batchLimit_ = kFirstBatchOperations;
    DWORD batchStart_ = 0;
    bool stopped_ = false;
};

void LoadFavorites(const LoadRequest& request, BatchSink& sink) {
    NodeRef root = sink.Insert(kNoNode, kFavoritesRootText, StoreRoot);
    if (root != kNoNode) ReadFavoritesFolder(0, request.storePath, root, sink);
}

// Reads the Navigator store into the tree; returns the encoding its reading decided (a file
// that cannot be read counts as a new store).
NavigatorEncoding LoadNavigator(const LoadRequest& request, BatchSink& sink) {
    UniqueFile file(CreateFileA(request.storePath.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return NavigatorEncoding{};
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return NavigatorEncoding{};
    if (size.QuadPart < 0 || static_cast<unsigned long long>(size.QuadPart) > 0x7FFFFFFFull) {
        return NavigatorEncoding{};
    }
    const auto length = static_cast<std::size_t>(size.QuadPart);

    // The reader's layout: the file's bytes, the end mark and a 0 byte.
    std::vector<char> buffer;
    try {
        buffer.resize(length + 2);
    } catch (const std::bad_alloc&) {
        return NavigatorEncoding{};
    }
    // Each piece is checked for UTF-8 as it arrives, while it is in the cache: the encoding
    // needs no second pass over a big file.
    constexpr DWORD kPiece = 1u << 20;
    Utf8Check check;
    std::size_t done = 0;
    while (done < length) {
        DWORD chunk = static_cast<DWORD>(length - done < kPiece ? length - done : kPiece);
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer.data() + done, chunk, &got, nullptr) || got == 0) break;
        check.Add(std::string_view(buffer.data() + done, got));
        done += got;
    }
    file.reset();
    // A read that stopped early leaves the text that arrived; the end mark follows it.
    buffer.resize(done + 2);
    // The reader gives characters (UTF-8); the tree takes them in its own code page.
    TreeTextSink treeTexts(sink, TreeCodePage());
    NavigatorEncoding encoding =
        ReadNavigatorBuffer(buffer, treeTexts, SystemLegacyCodePage(), &check);
    encoding.textsLost = treeTexts.LostCharacters();
    return encoding;
}

std::unique_ptr<BrowserLoadResult> LoadChromium(const LoadRequest& request, BatchSink& sink) {
    auto result = std::make_unique<BrowserLoadResult>();
    std::string bytes;
    StoreFileResult read = ReadFileBytes(request.storePath, bytes);
    if (read.ok()) read.storeError = result->file.Parse(std::move(bytes));
    if (!read.ok()) {
        result->error = read.storeError;
        result->errorNumber = read.errorNumber;
        return result;
    }
    result->parsed = true;
    // The file gives characters (UTF-8); the tree takes them in its own code page.
    TreeTextSink texts(sink, TreeCodePage());
    NodeRef root = texts.Insert(kNoNode, request.rootText, StoreRoot);
    if (root == kNoNode) return result;
    result->file.Read(root, ChromiumRootNamesOf(BrowserOfKind(request.storeKind), request.german),
                      texts, [&](NodeRef node, ChromiumOrigin origin) {
                          result->origins.emplace_back(node, origin);
                      });
    result->textsLost = texts.LostCharacters();
    return result;
}

std::unique_ptr<BrowserLoadResult> LoadFirefox(const LoadRequest& request, BatchSink& sink) {
    auto result = std::make_unique<BrowserLoadResult>();
    // The database is read before anything is shown: nothing arrives unless all of it can.
    TreeTextSink texts(sink, TreeCodePage());
    NodeRef root = texts.Insert(kNoNode, request.rootText, StoreRoot);
    if (root == kNoNode) return result;
    StoreFileResult read =
        ReadFirefoxProfile(request.storePath, root, FirefoxRootNamesOf(request.german), texts);
    result->error = read.storeError;
    result->errorNumber = read.errorNumber;
    return result;
}

// Wine does not ask for the cursor again when the capture goes: ask the window under the
// cursor ourselves, if it is one of this thread's.
void AskForCursorAgain() {
    POINT p{};
    GetCursorPos(&p);
    HWND under = WindowFromPoint(p);
    if (!under || GetWindowThreadProcessId(under, nullptr) != GetCurrentThreadId()) return;
    LRESULT hit = SendMessageA(under, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    SendMessageA(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                 MAKELPARAM(hit, WM_MOUSEMOVE));
}

// Taking and releasing the capture makes the system ask the windows under the cursor for
// their cursor again, so the busy cursor appears and goes at once. SetCapture works only
// for a window of the calling thread, and a capture someone else holds (a scroll bar or
// splitter being dragged) is left alone.
void ChangeBusyCount(HWND tree, bool raise) {
    const bool takeCapture = GetCapture() == nullptr;
    if (takeCapture) SetCapture(tree);
    if (raise) {
        InterlockedIncrement(&app.busyCount);
    } else {
        InterlockedDecrement(&app.busyCount);
    }
    if (takeCapture) {
        ReleaseCapture();
        AskForCursorAgain();
    }
}

void InsertBatch(HWND tree, LoadBatch& batch) {
    LoadJob& job = *batch.job;
    const double start = NowMs();
    const bool hadUpdate = GetUpdateRect(tree, nullptr, FALSE) != FALSE;
    SendMessageA(tree, WM_SETREDRAW, FALSE, 0);
    const double insertStart = NowMs();
    for (const LoadOperation& operation : batch.operations) {
        HTREEITEM parent = Resolve(job, operation.parent);
        if (operation.kind == kSortOperation) {
            if (parent) SortNodeChildren(tree, parent);
            continue;
        }
        HTREEITEM item = nullptr;
        if (parent) {
            item = InsertNode(tree, parent, batch.texts.data() + operation.text, operation.kind);
        }
        std::size_t index = IndexOf(operation.node);
        if (index < job.items.size()) job.items[index] = item;
    }
    const double insertEnd = NowMs();
    SendMessageA(tree, WM_SETREDRAW, TRUE, 0);
    const double end = NowMs();
    job.insertMs = insertEnd - insertStart;
    job.fixedMs = (insertStart - start) + (end - insertEnd);

    // Turning redraw on makes Wine's control ask for a whole repaint each time. The tree is
    // painted here, while the loader waits, when the last paint is long enough ago: the tree
    // visibly grows whatever the scheduling, and paints stay a small share of the load. A
    // paint something else asked for before the batch keeps its request.
    if (job.shownAt == 0 || end - job.shownAt >= job.showEveryMs) {
        InvalidateRect(tree, nullptr, FALSE);
        UpdateWindow(tree);
        job.shownAt = NowMs();
        job.showEveryMs = std::max(kShowEveryMs, kPaintCostShare * (job.shownAt - end));
    } else if (!hadUpdate) {
        ValidateRect(tree, nullptr);
    }
}

// A load that ends takes the focus only from no one: not from the other tree, not from a
// label being typed (a pane gaining the focus ends every label edit), not from under a
// dialog of the organizer.
bool MayTakeFocus(HWND tree) {
    if (app.mainWindow && !IsWindowEnabled(app.mainWindow)) return false;
    HWND focus = GetFocus();
    if (!focus || focus == tree) return true;
    HWND other = tree == app.leftTree ? app.rightTree : app.leftTree;
    if (other && (focus == other || IsChild(other, focus))) return false;
    char className[16] = "";
    GetClassNameA(focus, className, sizeof className);
    return lstrcmpiA(className, "Edit") != 0;
}

// The pane keeps what a browser profile's load learnt; a store that could not be read is
// reported once the loader has let go of the window (a message box must not hold it).
void TakeBrowserResult(HWND tree, BookmarkPane* pane, LoadBatch& batch) {
    BrowserLoadResult& result = *batch.browser;
    if (!pane->browserStore) return;
    BrowserStoreState& state = *pane->browserStore;
    state.origins.clear();
    state.loaded = result.parsed;
    state.textsLost = result.textsLost;
    if (result.parsed) {
        state.file = std::move(result.file);
        for (const auto& [node, origin] : result.origins) {
            if (HTREEITEM item = Resolve(*batch.job, node)) state.origins[item] = origin;
        }
    }
    state.readError = result.error;
    state.readErrorNumber = result.errorNumber;
    if (result.error != BrowserStoreError::kNone) PostMessageA(tree, kLoadFailedMessage, 0, 0);
    ShowStoreCaption(pane);
}

bool FindStore(BookmarkPane* pane) {
    char* path = pane->storePath;
    // The user's choice names its store itself.
    if (pane->chosen || IsBrowserProfileKind(pane->storeKind)) return path[0] != '\0';
    if (pane->storeKind == StoreFavorites) {
        return ReadRegistryString(MAX_PATH, path, "Favorites", kShellFoldersKey, HKEY_CURRENT_USER);
    }
    char user[MAX_PATH];
    if (ReadRegistryString(MAX_PATH, user, "CurrentUser", kNavigatorUsersKey,
                           HKEY_LOCAL_MACHINE)) {
        std::string userKey = std::string(kNavigatorUsersKey) + "\\" + user;
        // A directory too long for the file name to follow within the path buffer counts as
        // not found rather than naming a cut path.
        if (ReadRegistryString(MAX_PATH, path, "DirRoot", userKey.c_str(), HKEY_LOCAL_MACHINE) &&
            std::strlen(path) + sizeof kBookmarkFileName <= MAX_PATH) {
            std::strcat(path, kBookmarkFileName);
            return true;
        }
    }
    return ReadRegistryString(MAX_PATH, path, "File Location", kBookmarkListKey,
                              HKEY_CURRENT_USER);
}

}  // namespace

bool ReadRegistryString(DWORD size, char* buffer, const char* valueName, const char* keyName,
                        HKEY root) {
    if (!buffer || size == 0) return false;
    buffer[0] = '\0';
    UniqueKey key;
    // Read access only: a standard user is refused full access to machine keys.
    if (RegOpenKeyExA(root, keyName, 0, KEY_QUERY_VALUE, key.receive()) != ERROR_SUCCESS) {
        return false;
    }
    DWORD length = size;
    LONG result = RegQueryValueExA(key.get(), valueName, nullptr, nullptr,
                                   reinterpret_cast<BYTE*>(buffer), &length);
    if (result != ERROR_SUCCESS) {
        buffer[0] = '\0';  // a value too long may have left part of itself behind
        return false;
    }
    // The stored bytes need not end with a terminator, whatever the value's type.
    if (length < size) {
        buffer[length] = '\0';
        return true;
    }
    if (buffer[size - 1] == '\0') return true;
    buffer[0] = '\0';
    return false;
}

void StartStoreLoad(BookmarkPane* pane) {
    if (!pane) return;
    // First of all: whatever load of this pane still runs is outdated from here on, even
    // if no new one starts.
    const LONG generation = InterlockedIncrement(&pane->loadGeneration);
    // An empty path is no store: as a Favorites folder it would mean the drive's root.
    if (!FindStore(pane) || pane->storePath[0] == '\0') {
        pane->storePath[0] = '\0';
        return;
    }
    LoadRequest* request = nullptr;
    try {
        request = new LoadRequest{pane,       pane->tree,         pane->storeKind,
                                  pane->storePath, generation, StoreCaption(pane),
                                  TextLanguageBase(app.languageBase) == kGermanBase};
    } catch (const std::bad_alloc&) {
        return;
    }
    HANDLE thread = CreateThread(nullptr, 0, LoadStore, request, 0, nullptr);
    if (!thread) {
        delete request;
        return;
    }
    CloseHandle(thread);  // nothing waits for a loader
}

DWORD WINAPI LoadStore(void* parameter) {
    std::unique_ptr<LoadRequest> request(static_cast<LoadRequest*>(parameter));
    BatchSink sink(*request);
    if (sink.Begin()) {
        try {
            if (request->storeKind == StoreFavorites) {
                LoadFavorites(*request, sink);
            } else if (IsChromiumKind(request->storeKind)) {
                sink.SetBrowserResult(LoadChromium(*request, sink));
            } else if (request->storeKind == StoreFirefox) {
                sink.SetBrowserResult(LoadFirefox(*request, sink));
            } else {
                sink.SetEncoding(LoadNavigator(*request, sink));
            }
        } catch (...) {
            // Out of memory: the load ends with what has arrived.
            sink.Abandon();
        }
    }
    sink.End();
    return 0;
}

LRESULT HandleLoadMessage(HWND tree, WPARAM, LPARAM lParam) {
    auto* batch = reinterpret_cast<LoadBatch*>(lParam);
    BookmarkPane* pane = PaneOf(tree);
    if (!batch) return 0;
    const bool current = pane && pane->loadGeneration == batch->generation;

    if (batch->flags & kBatchBegin) {
        if (!current) return 0;
        ChangeBusyCount(tree, true);
        batch->job->busyRaised = true;
        return kBatchTaken;
    }
    if (current && !batch->operations.empty()) InsertBatch(tree, *batch);
    if (batch->flags & kBatchEnd) {
        if (current && batch->browser) TakeBrowserResult(tree, pane, *batch);
        if (current && batch->hasEncoding) pane->navigatorEncoding = batch->encoding;
        if (current) {
            HTREEITEM root = TreeView_GetRoot(tree);
            if (root) {
                TreeView_SelectItem(tree, root);
                if (MayTakeFocus(tree)) SetFocus(tree);
            }
        }
        InvalidateRect(tree, nullptr, FALSE);
        if (batch->job->busyRaised) {
            ChangeBusyCount(tree, false);
            batch->job->busyRaised = false;
        }
    }
    return current ? kBatchTaken : 0;
}

void RefreshStore(BookmarkPane* pane) {
    if (!pane) return;
    ForgetClipboard();
    TreeView_DeleteItem(pane->tree, TVI_ROOT);
    StartStoreLoad(pane);
}

void ReportLoadFailure(BookmarkPane* pane) {
    if (!pane || !pane->browserStore) return;
    BrowserStoreState& state = *pane->browserStore;
    if (state.readError == BrowserStoreError::kNone) return;
    std::string message = FormatText(TXT_STORE_READ_FAILED, pane->storePath);
    int number = ErrorNumberOfStore(state.readError, state.readErrorNumber);
    state.readError = BrowserStoreError::kNone;
    showError(message.c_str(), number);
}
