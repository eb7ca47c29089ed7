// Writing the Navigator bookmark file: a walk over the tree with an explicit stack of levels,
// its bytes gathered into large chunks before they are handed on.
#include "NavigatorWriter.h"

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "NodeKind.h"

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::size_t kBlanksPerDepth = 4;

// Gathers the output into kChunkSize pieces. After `out` refuses one, nothing more is sent.
class ChunkOut {
public:
    explicit ChunkOut(const ByteOut& out) : out_(out), chunk_(new char[kChunkSize]) {}

    bool Failed() const { return failed_; }

    void Put(const char* bytes, std::size_t n) {
        if (n == 0) return;  // an empty text may come without bytes at all
        if (n <= kChunkSize - used_) {
            std::memcpy(chunk_.get() + used_, bytes, n);
            used_ += n;
            return;
        }
        while (n > 0 && !failed_) {
            if (used_ == kChunkSize) Flush();
            std::size_t part = n < kChunkSize - used_ ? n : kChunkSize - used_;
            std::memcpy(chunk_.get() + used_, bytes, part);
            used_ += part;
            bytes += part;
            n -= part;
        }
    }
    void Put(std::string_view text) { Put(text.data(), text.size()); }
    template <std::size_t N>
    void Put(const char (&literal)[N]) { Put(literal, N - 1); }

    void Blanks(std::size_t n) {
        while (n > 0 && !failed_) {
            if (used_ == kChunkSize) Flush();
            std::size_t part = n < kChunkSize - used_ ? n : kChunkSize - used_;
            std::memset(chunk_.get() + used_, ' ', part);
            used_ += part;
            n -= part;
        }
    }

    // "%u": unsigned decimal, no leading zeros.
    void Number(unsigned long value) {
        char digits[24];
        char* p = digits + sizeof digits;
        do {
            *--p = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        Put(p, static_cast<std::size_t>(digits + sizeof digits - p));
    }

    // Sends what is left; true when every chunk was taken.
    bool Finish() {
        Flush();
        return !failed_;
    }

private:
    void Flush() {
        if (used_ > 0 && !failed_ && !out_(std::string_view(chunk_.get(), used_))) {
            failed_ = true;
        }
        used_ = 0;
    }

    const ByteOut& out_;
    std::unique_ptr<char[]> chunk_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

// One level being written: the node at hand and the level's depth.
struct Level {
    NodeRef item;
    std::size_t depth;
};

}  // namespace

unsigned long CurrentSaveTime() { return static_cast<unsigned long>(std::time(nullptr)); }

std::string NavigatorHeader(const NavigatorEncoding& encoding) {
    const std::string_view lines = kNavigatorHeader;
    const std::size_t second = lines.find('\n') + 1;
    std::string header;
    if (encoding.byteOrderMark) header += "\xEF\xBB\xBF";
    header += lines.substr(0, second);
    const std::string_view charset = HeaderCharset(encoding);
    if (!charset.empty()) {
        header += "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=";
        header += charset;
        header += "\">\n";
    }
    header += lines.substr(second);
    return header;
}

bool WriteNavigatorFile(const NodeSource& tree, NodeRef storeRoot,
                        const NavigatorEncoding& encoding, const ByteOut& out,
                        const SaveClock& clock) {
    ChunkOut file(out);
    file.Put(NavigatorHeader(encoding));
    NavigatorTextEncoder encoder(encoding);
    auto saveTime = [&clock] { return clock ? clock() : CurrentSaveTime(); };

    // A folder, the store root and a bookmark with a child push a level for their children
    // and are closed when that level ends. A level ends after its last sibling, after an
    // address (its siblings are never visited) and, at depth 0, after its first node.
    std::vector<Level> levels;
    if (storeRoot != kNoNode) levels.push_back({storeRoot, 0});
    std::string text;
    auto closeBookmark = [&](NodeRef bookmark) {
        const std::string_view title = tree.TextView(bookmark, text);
        file.Put("\" ADD_DATE=\"");
        file.Number(saveTime());
        file.Put("\" LAST_VISIT=\"0\" LAST_MODIFIED=\"0\">");
        file.Put(encoder.Title(title));
        file.Put("</A>\n");
    };

    while (!levels.empty() && !file.Failed()) {
        const NodeRef item = levels.back().item;
        const std::size_t depth = levels.back().depth;
        bool levelEnds = item == kNoNode;

        if (item != kNoNode) {
            const int kind = tree.Kind(item);
            if (kind == Folder || kind == StoreRoot) {
                if (kind == Folder) {
                    const std::string_view name = tree.TextView(item, text);
                    file.Blanks(depth * kBlanksPerDepth);
                    file.Put("<DT><H3 ADD_DATE=\"");
                    file.Number(saveTime());
                    file.Put("\">");
                    file.Put(encoder.Title(name));
                    file.Put("</H3>\n");
                }
                file.Blanks(depth * kBlanksPerDepth);
                file.Put("<DL><P>\n");
                NodeRef child = tree.FirstChild(item);
                if (child != kNoNode) {
                    levels.push_back({child, depth + 1});
                    continue;
                }
                file.Blanks(depth * kBlanksPerDepth);
                file.Put("</DL><P>\n");
            } else if (kind == Bookmark) {
                // Without its address child a bookmark writes nothing.
                NodeRef child = tree.FirstChild(item);
                if (child != kNoNode) {
                    file.Blanks(depth * kBlanksPerDepth);
                    file.Put("<DT><A HREF=\"");
                    if (tree.Kind(child) != Address) {
                        levels.push_back({child, depth + 1});
                        continue;
                    }
                    // The usual bookmark, its address first: the whole line at once.
                    file.Put(encoder.Address(tree.TextView(child, text)));
                    closeBookmark(item);
                }
            } else if (kind == Address) {
                file.Put(encoder.Address(tree.TextView(item, text)));
                levelEnds = true;
            }
        }

        // Go on with the next sibling, or end the level and close the node that opened it.
        while (!levels.empty()) {
            Level& level = levels.back();
            if (!levelEnds && level.depth != 0) {
                level.item = tree.NextSibling(level.item);
                break;
            }
            levels.pop_back();
            if (levels.empty()) break;
            const Level& owner = levels.back();
            if (tree.Kind(owner.item) == Bookmark) {
                closeBookmark(owner.item);
            } else {
                file.Blanks(owner.depth * kBlanksPerDepth);
                file.Put("</DL><P>\n");
            }
            levelEnds = false;
        }
    }
    return file.Finish();
}
