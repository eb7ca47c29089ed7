// How each kind of store takes a change the user makes in its pane: the one place where an
// editing operation learns whether it changes files one by one, rewrites a whole file from
// the tree, or may change nothing.
#pragma once

struct BookmarkPane;

enum class StoreWrites {
    Files,      // every folder and bookmark is a file-system object (the Favorites folder)
    WholeFile,  // the whole store is one file, written from the tree after each change
    Nothing,    // the store cannot be changed from here
};

StoreWrites WritesOf(const BookmarkPane* pane);

// Writes a whole-file store from its tree. On failure the user has been told why and the
// file on disk is as it was.
bool SaveWholeStore(BookmarkPane* pane);
