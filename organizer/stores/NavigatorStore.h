// The Navigator store on disk: reading the bookmark file into a tree and writing the tree
// back to the file.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include "NavigatorText.h"

// Writes the Navigator pane's tree to its store path, in the encoding the pane's last reading
// decided (a file that does not exist yet: UTF-8). On failure the user has been told (text
// 108 with the reason, or text 111 for a tree that could not hold every character of the
// file) and the file on disk is as it was.
bool SaveNavigatorStore();

// The same for one pane's bookmark file: either pane can show one (the file found through the
// registry, or one the user opened).
struct BookmarkPane;
bool SaveNavigatorPane(BookmarkPane* pane);

// Writes `tree` as a Navigator bookmark file to `path` in `encoding`. The new content goes to
// a temporary file beside it, which replaces the file only once it is complete and flushed.
// On failure returns false with the error number in `errorNumber`; the old file and its
// folder are as they were.
bool WriteNavigatorStoreFile(HWND tree, const char* path, const NavigatorEncoding& encoding,
                             int* errorNumber);

// The system's legacy ANSI code page, which a bookmark file that is not UTF-8 and names no
// charset is read in. With the UTF-8 manifest GetACP says 65001, so it is asked of the system
// locale.
int SystemLegacyCodePage();

