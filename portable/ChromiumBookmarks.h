// A Chromium-family browser's bookmark file ("Bookmarks", JSON): read into a node tree, and
// written back from one while keeping every member of every node the organizer did not
// change, in the order the file had them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Browsers.h"
#include "NavigatorWriter.h"
#include "NodeTree.h"

// Files above this size are refused before parsing: the file is kept with a list of its
// members, which a 32-bit process must still have room for.
inline constexpr std::size_t kMaxChromiumFileSize = std::size_t{256} * 1024 * 1024;
// The browser's own JSON reader refuses deeper nesting, so no file it wrote is deeper.
inline constexpr int kMaxChromiumJsonDepth = 200;

// Which node of the parsed file a tree node was read from: 1 and up, numbered in the order
// the browser reads the file (bookmark bar, other, mobile, each depth first). 0: none.
using ChromiumOrigin = std::uint32_t;
inline constexpr ChromiumOrigin kNoOrigin = 0;
using OriginOut = std::function<void(NodeRef node, ChromiumOrigin origin)>;
using OriginOf = std::function<ChromiumOrigin(NodeRef node)>;

// The MD5 digest of `bytes` into `digest`; false when it could not be computed.
using Md5Hasher = std::function<bool(std::string_view bytes, unsigned char (&digest)[16])>;

struct ChromiumWriteEnv {
    std::function<std::uint64_t()> now;     // microseconds since 1601-01-01 00:00 UTC
    std::function<std::uint64_t()> random;  // 64 random bits a call, for new guids
    Md5Hasher md5;
};

// The browser's time: microseconds since 1601-01-01 00:00 UTC, from the system clock.
std::uint64_t ChromiumTimeNow();

// Lower-case hexadecimal, as the file's "checksum" holds a digest.
std::string HexDigest(const unsigned char (&digest)[16]);

// The bytes the browser hashes for a node: its id, its title as UTF-16 (little-endian, the
// byte order of every machine it runs on), "url" and the address, or "folder". Appends to
// `out`; false when `title` is not UTF-8.
bool AppendChecksumBytes(std::string& out, std::string_view id, std::string_view title,
                         bool folder, std::string_view url);

class ChromiumBookmarks {
public:
    ChromiumBookmarks();
    ~ChromiumBookmarks();
    ChromiumBookmarks(ChromiumBookmarks&&) noexcept;
    ChromiumBookmarks& operator=(ChromiumBookmarks&&) noexcept;
    ChromiumBookmarks(const ChromiumBookmarks&) = delete;
    ChromiumBookmarks& operator=(const ChromiumBookmarks&) = delete;

    // Parses and checks a whole file and keeps it (its text is kept: pass it with std::move
    // to spare the copy). On failure nothing is kept.
    BrowserStoreError Parse(std::string fileBytes);

    // Inserts the three roots as folders named `names` under `parent`, and below them every
    // folder and bookmark (a Bookmark with its Address child) in file order. Tells `origin`
    // where each folder and bookmark came from. A node the sink refuses is left out with
    // everything below it.
    void Read(NodeRef parent, const ChromiumRootNames& names, NodeSink& sink,
              const OriginOut& origin) const;

    // Writes the file for the tree below `storeRoot`, whose children must be the three roots
    // (by their origins). A node keeps every member of its origin, with its title and address
    // replaced where the tree changed them; a node without an origin, or whose origin was
    // already written, is new: a fresh id above the largest, a random guid, the time now.
    // Removed nodes are left out; the checksum is the browser's. `newOrigin` learns each
    // written node's origin in the file as written, for keeping the tree in step with the
    // written file once it is parsed again.
    BrowserStoreError Write(const NodeSource& tree, NodeRef storeRoot, const OriginOf& originOf,
                            const ChromiumWriteEnv& env, const ByteOut& out,
                            const OriginOut& newOrigin = nullptr) const;

    // The checksum the file holds ("" when it has none), and the bytes the browser hashes
    // for the file as parsed, in its order.
    std::string StoredChecksum() const;
    std::string ChecksumBytes() const;

    std::size_t NodeCount() const;  // folders and bookmarks, the three roots included

    struct Impl;  // the file and what was learnt of it; opaque outside its source file

private:
    std::unique_ptr<Impl> impl_;
};

// The deepest nesting of objects and arrays in `json`, counted as the browser's reader does
// (the outermost object is 1). Strings are skipped; broken input just gives some number.
int JsonNestingDepth(std::string_view json);
