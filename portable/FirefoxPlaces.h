// Reading Firefox's bookmarks from its places database through SQLite, read-only: the four
// roots found by their fixed GUIDs, their folders and bookmarks in position order.
#pragma once
#include <string>

#include "Browsers.h"
#include "NodeTree.h"

// Opens `databasePath` (UTF-8) read-only and inserts under `parent` the roots Bookmarks
// Menu, Bookmarks Toolbar, Other Bookmarks and Mobile Bookmarks as folders named `names`,
// and below them every folder and bookmark in position order. Separators are skipped; tags
// are not shown (they hang below their own root); "place:" queries are bookmarks with their
// address. A bookmark without a title shows its address, as the browser does. Nothing is
// inserted unless the database could be read to its end.
BrowserStoreError ReadFirefoxPlaces(const std::string& databasePath, NodeRef parent,
                                    const FirefoxRootNames& names, NodeSink& sink);
