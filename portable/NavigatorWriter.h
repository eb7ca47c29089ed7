// Writing a Navigator bookmark file from a tree: the fixed header, then the store root's
// list in the Netscape bookmark file format, with LF line ends, each text in the file's form.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include "NavigatorText.h"
#include "NodeTree.h"

// The header's three lines; NavigatorHeader adds the byte-order mark and the META line.
inline constexpr char kNavigatorHeader[] =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE> Bookmarks</TITLE>\n<H1> Bookmarks</H1>\n";

// The file's header in `encoding`: the byte-order mark if the file had one, then the three
// lines with, as the second line, the META line for a UTF-8 store or a store whose file had
// one ("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=...\">").
std::string NavigatorHeader(const NavigatorEncoding& encoding);

// Receives the file's bytes in order, in chunks; returns false to stop the writing.
using ByteOut = std::function<bool(std::string_view)>;
// Gives the time written into each ADD_DATE, asked anew for each heading and bookmark.
using SaveClock = std::function<unsigned long()>;

// The seconds since 1970 as the file holds them ("%u").
unsigned long CurrentSaveTime();

// Writes the header (NavigatorHeader) and then the tree from `storeRoot` (the first
// top-level node; only it is written) in `encoding`, the one the store's last reading
// decided. The tree's texts are characters (UTF-8); every title and address is written
// whole, in the file's form (NavigatorTextEncoder). Returns false as soon as `out` refuses
// a chunk. No recursion: a deep tree costs heap only.
bool WriteNavigatorFile(const NodeSource& tree, NodeRef storeRoot,
                        const NavigatorEncoding& encoding, const ByteOut& out,
                        const SaveClock& clock = CurrentSaveTime);
