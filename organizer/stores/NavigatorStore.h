// The Navigator store on disk: reading the bookmark file into a tree and writing the tree
// back to the file.
#pragma once
#include <windows.h>
#include <commctrl.h>

// Writes the Navigator pane's tree to its store path. On failure the user has been told
// (text 108 with the reason) and the file on disk is as it was.
bool SaveNavigatorStore();

// Writes `tree` as a Navigator bookmark file to `path`. The new content goes to a temporary
// file beside it, which replaces the file only once it is complete and flushed. On failure
// returns false with the error number in `errorNumber`; the old file and its folder are as
// they were.
bool WriteNavigatorStoreFile(HWND tree, const char* path, int* errorNumber);
