// Finding the stores through the registry and loading them on threads of their own while
// the window stays responsive.
#pragma once
#include <windows.h>

struct BookmarkPane;

// Reads a string value into `buffer` (`size` bytes, always terminated inside it). Found
// exactly when the key opened (read access only) and the query succeeded. A value that
// does not fit with its terminator is not found (the buffer is then empty): a store path
// cut short would name another file.
bool ReadRegistryString(DWORD size, char* buffer, const char* valueName, const char* keyName,
                        HKEY root);

// Finds the pane's store, writes its path into the pane and starts LoadStore on a new
// thread. Any load of this pane still running stops inserting at once.
void StartStoreLoad(BookmarkPane* pane);

// Refresh: clears the clipboard, empties the pane's tree and loads its store again.
void RefreshStore(BookmarkPane* pane);

// The loader thread: fills the pane's tree from its store. Its argument is the request
// StartStoreLoad made for it (the pane, a copy of the store path and the load's
// generation); the thread owns and frees it.
DWORD WINAPI LoadStore(void* request);

// Loaders hand their nodes to the tree's own thread in batches through this message; the
// tree's window procedure passes it to HandleLoadMessage. Returns 1 when the batch was
// taken, 0 when its load is no longer the pane's newest (the loader then stops).
inline constexpr UINT kLoadMessage = WM_APP + 0x100;
LRESULT HandleLoadMessage(HWND tree, WPARAM wParam, LPARAM lParam);

// Posted to a tree whose browser store could not be read; its window procedure passes it
// to ReportLoadFailure, which says why.
inline constexpr UINT kLoadFailedMessage = WM_APP + 0x101;
void ReportLoadFailure(BookmarkPane* pane);
