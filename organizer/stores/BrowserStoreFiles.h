// The browsers' bookmark stores on disk: reading a file whole, the profile lock, writing
// a Chromium "Bookmarks" through a temporary file and a replace, reading a Firefox places
// database from a snapshot copy, and the MD5 hasher the Chromium checksum needs.
#pragma once
#include <functional>
#include <string>

#include "Browsers.h"
#include "ChromiumBookmarks.h"
#include "NodeTree.h"

struct StoreFileResult {
    BrowserStoreError storeError = BrowserStoreError::kNone;
    int errorNumber = 0;  // the error number of a failed system call, for the message
    bool ok() const { return storeError == BrowserStoreError::kNone; }
};

// Reads the whole file into `bytes`; refuses files above kMaxChromiumFileSize (kTooLarge).
// The file is opened sharing everything, as a running browser may have it open.
StoreFileResult ReadFileBytes(const std::string& path, std::string& bytes);

// MD5 through the system's CryptoAPI.
bool CryptoApiMd5(std::string_view bytes, unsigned char (&digest)[16]);

// Writes `path` from what `produce` hands its output: to a temporary file beside it, which
// replaces the file only once `produce` succeeded and the file is flushed and closed. On any
// failure the old file is as it was and the temporary file is gone.
StoreFileResult WriteStoreFile(const std::string& path,
                               const std::function<BrowserStoreError(const ByteOut&)>& produce);

// True while some process holds `lockPath` open the way a running browser does: Chromium
// opens its "lockfile" for writing and shares it for reading only, Firefox its
// "parent.lock" without sharing. A lock file left behind by a crash is not held.
bool IsLockHeld(const std::string& lockPath);

// Writes a Chromium profile's "Bookmarks" at `storePath` from `tree` as `file.Write` does,
// refusing (kLocked, nothing written) while the browser holds `lockPath`. `newOrigin` hears
// of the written origins only once the new file is in place.
StoreFileResult SaveChromiumBookmarks(const std::string& storePath, const std::string& lockPath,
                                      const ChromiumBookmarks& file, const NodeSource& tree,
                                      NodeRef storeRoot, const OriginOf& originOf,
                                      const OriginOut& newOrigin);

// Reads a Firefox profile's places database into the tree under `parent`. The database and
// its write-ahead log are copied into a folder of their own in the temporary folder and the
// copy is read: it reads the same while the browser holds the database locked, and the
// profile folder gains no files (SQLite would add its index file beside a WAL database even
// when it only reads). The copy is removed afterwards.
StoreFileResult ReadFirefoxProfile(const std::string& placesPath, NodeRef parent,
                                   const FirefoxRootNames& names, NodeSink& sink);
