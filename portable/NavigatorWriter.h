// Writing a Navigator bookmark file from a tree: the fixed header, then the store root's
// list in the Netscape bookmark file format, with LF line ends.
#pragma once
#include <functional>
#include <string_view>
#include "NodeTree.h"

inline constexpr char kNavigatorHeader[] =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE> Bookmarks</TITLE>\n<H1> Bookmarks</H1>\n";

// Receives the file's bytes in order, in chunks; returns false to stop the writing.
using ByteOut = std::function<bool(std::string_view)>;
// Gives the time written into each ADD_DATE, asked anew for each heading and bookmark.
using SaveClock = std::function<unsigned long()>;

// The seconds since 1970 as the file holds them ("%u").
unsigned long CurrentSaveTime();

// Writes the header and then the tree from `storeRoot` (the first top-level node; only it
// is written). Every title and address is written whole; a double quote in an address is
// written as %22. Returns false as soon as `out` refuses a chunk. No recursion: a deep tree
// costs heap only.
bool WriteNavigatorFile(const NodeSource& tree, NodeRef storeRoot, const ByteOut& out,
                        const SaveClock& clock = CurrentSaveTime);
