// Reading a Navigator bookmark file: a tag scanner that looks for four tag openings and
// takes names, addresses and titles out of the text; each text cut out is then turned into
// characters (UTF-8) from the file's encoding, with its character references decoded.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>
#include "NavigatorText.h"
#include "NodeTree.h"

// The reader's input: the file's bytes, then the end mark 0x1A and a 0 byte.
std::vector<char> MakeNavigatorBuffer(std::string_view fileBytes);

// Scans `text` (`fileLength` bytes of file, then the two end bytes, as MakeNavigatorBuffer
// lays them out) and inserts the folders, bookmarks and addresses under `parent` through
// `sink`, in file order, with the texts as the file holds them (the scanner alone: nothing
// is converted or decoded). Writes 0 bytes into `text` where pieces end. Never reads or
// writes outside the fileLength + 2 bytes, and keeps no recursion: nesting depth costs heap
// only.
void ReadNavigatorList(NodeRef parent, char* text, std::size_t fileLength, NodeSink& sink);

// Decides the file's encoding (DecideNavigatorEncoding, with `legacyCodePage` the system's
// ANSI code page), inserts the store root "Navigator Bookmarks" at the top level and reads
// the file under it from `buffer`, laid out as MakeNavigatorBuffer does (a loader that reads
// the file straight into such a buffer saves a copy), each text as characters (UTF-8). A
// byte-order mark is passed over. Writes into the buffer. Returns the encoding decided, for
// the next write. A reader of the file that checked its bytes as they arrived (`checked`, a
// check of exactly the file's bytes) spares the decision a pass over the whole buffer.
NavigatorEncoding ReadNavigatorBuffer(std::vector<char>& buffer, NodeSink& sink,
                                      int legacyCodePage = kDefaultLegacyCodePage,
                                      const Utf8Check* checked = nullptr);

// Convenience for tools and tests: makes the buffer and reads it as ReadNavigatorBuffer.
NavigatorEncoding ReadNavigatorFile(std::string_view fileBytes, NodeSink& sink,
                                    int legacyCodePage = kDefaultLegacyCodePage);
