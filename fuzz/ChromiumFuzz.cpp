// Feeds arbitrary bytes to the Chromium bookmark file reader (and to the profile lists'
// parsers): no crash, no sanitizer report, and every file it accepts must survive an
// unchanged write: the written file parses again and reads back to the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "BrowserProfiles.h"
#include "ChromiumBookmarks.h"
#include "MemTree.h"
#include "NodeKind.h"
#include "OpenSslMd5.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "chromium_fuzz: %s\n%s\n", what, detail.substr(0, 2000).c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ParseLocalState(bytes);
    ParseProfilesIni(bytes, "C:\\Fx");

    ChromiumBookmarks file;
    if (file.Parse(std::string(bytes)) != BrowserStoreError::kNone) {
        MemTree empty;
        file.Read(kNoNode, ChromiumRootNamesOf(Browser::Chrome, false), empty, nullptr);
        if (empty.Size() != 0) Fail("a refused file gave nodes", std::string(bytes));
        return 0;
    }
    MemTree tree;
    NodeRef root = tree.Insert(kNoNode, "Chrome", StoreRoot);
    std::map<NodeRef, ChromiumOrigin> origins;
    file.Read(root, ChromiumRootNamesOf(Browser::Chrome, false), tree,
              [&](NodeRef n, ChromiumOrigin o) { origins[n] = o; });

    ChromiumWriteEnv env;
    env.now = [] { return std::uint64_t{13360000000000000}; };
    env.random = [] { return std::uint64_t{42}; };
    env.md5 = OpenSslMd5;
    std::string written;
    BrowserStoreError e = file.Write(
        tree, root,
        [&](NodeRef n) {
            auto it = origins.find(n);
            return it == origins.end() ? kNoOrigin : it->second;
        },
        env,
        [&](std::string_view chunk) {
            written.append(chunk);
            return true;
        });
    if (e == BrowserStoreError::kTooDeep) return 0;  // deeper than the browser could read back
    if (e != BrowserStoreError::kNone) Fail("an accepted file could not be written", std::string(bytes));

    ChromiumBookmarks again;
    if (again.Parse(written) != BrowserStoreError::kNone) Fail("the written file does not parse", written);
    MemTree back;
    NodeRef backRoot = back.Insert(kNoNode, "Chrome", StoreRoot);
    again.Read(backRoot, ChromiumRootNamesOf(Browser::Chrome, false), back, nullptr);
    if (back.Dump() != tree.Dump()) Fail("the written file reads back differently", written);
    if (again.StoredChecksum().size() != 32) Fail("no checksum written", written);
    return 0;
}
