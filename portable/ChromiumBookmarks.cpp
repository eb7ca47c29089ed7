// The Chromium bookmark file. RapidJSON's SAX reader runs over the file once; its events
// record each folder and bookmark (in file order, depth first) with where its object, its
// children list and its name, address and id lie in the file, so a write is the file's own
// text with only what changed written anew. No recursion: the reader stops at the browser's
// nesting limit, and the writer walks the tree with explicit stacks.
#include "ChromiumBookmarks.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "NodeKind.h"

namespace {

constexpr std::string_view kRootKeys[3] = {"bookmark_bar", "other", "synced"};
constexpr std::size_t kMaxIdDigits = 18;  // ids stay far below 2^63
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

struct NullOut {
    typedef char Ch;
    void Put(char) {}
};

bool IsUtf8(std::string_view text) {
    rapidjson::MemoryStream in(text.data(), text.size());
    NullOut out;
    while (in.Tell() < text.size()) {
        if (static_cast<unsigned char>(in.Peek()) < 0x80) {
            in.Take();
        } else if (!rapidjson::UTF8<>::Validate(in, out)) {
            return false;
        }
    }
    return true;
}

// A decimal id the browser accepts as a 64-bit number; its value in `id`.
bool ParseId(std::string_view text, std::uint64_t& id) {
    if (text.empty() || text.size() > kMaxIdDigits) return false;
    id = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        id = id * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

std::string Decimal(std::uint64_t value) {
    char digits[24];
    char* p = digits + sizeof digits;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return std::string(p, static_cast<std::size_t>(digits + sizeof digits - p));
}

std::string NewGuid(const std::function<std::uint64_t()>& random) {
    unsigned char bytes[16];
    for (int half = 0; half < 2; ++half) {
        std::uint64_t bits = random ? random() : 0;
        for (int i = 0; i < 8; ++i) bytes[half * 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static const char kHex[] = "0123456789abcdef";
    std::string guid;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) guid.push_back('-');
        guid.push_back(kHex[bytes[i] >> 4]);
        guid.push_back(kHex[bytes[i] & 0x0F]);
    }
    return guid;
}

// A JSON string token for `text`, escaped by RapidJSON's writer.
std::string Quoted(std::string_view text) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    return std::string(buffer.GetString(), buffer.GetSize());
}

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Output gathered into chunks for `out`; after `out` refuses one, the rest is dropped.
class ChunkStream {
public:
    explicit ChunkStream(const ByteOut& out) : out_(out) { buffer_.reserve(kChunk); }
    void Put(std::string_view bytes) {
        if (failed_) return;
        if (buffer_.size() + bytes.size() > kChunk) {
            Flush();
            if (bytes.size() >= kChunk) {
                if (!failed_) failed_ = !out_(bytes);
                return;
            }
        }
        buffer_.append(bytes);
    }
    void Indent(int level) {
        static const std::string kBlanks(3 * 64, ' ');
        std::size_t n = static_cast<std::size_t>(level) * 3;
        while (n > kBlanks.size()) {
            Put(kBlanks);
            n -= kBlanks.size();
        }
        Put(std::string_view(kBlanks).substr(0, n));
    }
    void Flush() {
        if (!buffer_.empty() && !failed_) failed_ = !out_(buffer_);
        buffer_.clear();
    }
    bool Failed() const { return failed_; }

private:
    static constexpr std::size_t kChunk = 64 * 1024;
    const ByteOut& out_;
    std::string buffer_;
    bool failed_ = false;
};

}  // namespace

std::uint64_t ChromiumTimeNow() {
    // 369 years of 1601-1969, 89 of them leap years, in microseconds.
    constexpr std::uint64_t kUnixEpochIn1601 = 11644473600ull * 1000000ull;
    auto since1970 = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return kUnixEpochIn1601 + static_cast<std::uint64_t>(since1970.count());
}

std::string HexDigest(const unsigned char (&digest)[16]) {
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : digest) {
        hex.push_back(kHex[b >> 4]);
        hex.push_back(kHex[b & 0x0F]);
    }
    return hex;
}

bool AppendChecksumBytes(std::string& out, std::string_view id, std::string_view title,
                         bool folder, std::string_view url) {
    out.reserve(out.size() + id.size() + 2 * title.size() + url.size() + 6);
    out.append(id);
    rapidjson::MemoryStream in(title.data(), title.size());
    while (in.Tell() < title.size()) {
        unsigned codepoint = 0;
        if (static_cast<unsigned char>(in.Peek()) < 0x80) {
            codepoint = static_cast<unsigned char>(in.Take());
        } else if (!rapidjson::UTF8<>::Decode(in, &codepoint)) {
            return false;
        }
        auto unit = [&out](unsigned u) {
            out.push_back(static_cast<char>(u & 0xFF));
            out.push_back(static_cast<char>(u >> 8));
        };
        if (codepoint < 0x10000) {
            unit(codepoint);
        } else {
            codepoint -= 0x10000;
            unit(0xD800 + (codepoint >> 10));
            unit(0xDC00 + (codepoint & 0x3FF));
        }
    }
    if (folder) {
        out.append("folder");
    } else {
        out.append("url");
        out.append(url);
    }
    return true;
}

int JsonNestingDepth(std::string_view json) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        char c = json[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > deepest) deepest = depth;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

namespace {

// A stretch of the file: [start, end). start == kNone: absent.
struct Range {
    std::uint32_t start = kNone, end = kNone;
};

// A text of the file, decoded: in the file itself where it has no escapes, else in the
// texts arena.
struct Slice {
    std::uint32_t at = 0, size = 0;
    bool inFile = false;
};

// One folder or bookmark of the file, in file order: where its object lies, where its
// children list and the values of its name, address and id lie, and those texts decoded.
struct Entry {
    ChromiumOrigin parent = kNoOrigin;  // kNoOrigin for the three roots
    Range object, children, nameValue, urlValue, idValue;
    Slice id, name, url;
    std::int8_t root = -1;  // which of the three roots' subtree it lies in
    std::int8_t type = -1;  // 0 url, 1 folder
    bool idValid = false;   // a decimal id not used by an earlier node
};

}  // namespace

struct ChromiumBookmarks::Impl {
    std::string text;   // the file
    std::string texts;  // decoded texts that had escapes
    std::vector<Entry> entries;  // origin n is entries[n - 1]
    std::uint32_t documentStart = 0;  // the document's opening brace
    Range checksumValue;
    ChromiumOrigin roots[3] = {};  // the three roots' origins
    std::uint64_t largestId = 0;
    std::string storedChecksum;

    std::string_view View(Slice s) const {
        return std::string_view(s.inFile ? text : texts).substr(s.at, s.size);
    }
    std::string_view Raw(std::uint32_t start, std::uint32_t end) const {
        return std::string_view(text).substr(start, end - start);
    }
};

namespace {

using Impl = ChromiumBookmarks::Impl;

std::uint32_t BackOver(const std::string& text, std::uint32_t at, char also) {
    while (at > 0 && (IsJsonSpace(text[at - 1]) || text[at - 1] == also)) --at;
    return at;
}

// The SAX events of one parse. Each open object or array is a frame; the frames of the
// document, the roots object, the nodes and their children lists are understood, anything
// else is passed over (it stays in the file's text).
//
// Where things lie comes from the stream's position during the events. RapidJSON parses
// strings and numbers on a local copy of a string stream and writes the position back after
// the event, so during a String, Key or number event the stream stands at the token's first
// byte; during the other events it stands just after the token. A string value's end is
// found when the next member or the closing bracket comes, by stepping back over blanks and
// the comma between them.
class Collector : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Collector> {
public:
    Collector(Impl& impl, const rapidjson::StringStream& stream) : impl_(impl), stream_(stream) {}

    BrowserStoreError error = BrowserStoreError::kNone;
    bool versionOne = false;
    bool sawRoots = false;

    bool StartObject() {
        if (!Depth()) return false;
        std::uint32_t at = Here() - 1;
        if (frames_.empty()) {
            impl_.documentStart = at;
            frames_.push_back({Ctx::kTop, 0});
            return true;
        }
        Frame& f = frames_.back();
        Ctx ctx = Ctx::kOther;
        std::uint32_t entry = 0;
        if (f.ctx == Ctx::kChildren) {
            std::uint32_t parent = f.entry;
            if (!NewEntry(parent + 1, impl_.entries[parent].root, at, entry)) return false;
            ctx = Ctx::kNode;
        } else if (f.ctx == Ctx::kTop && key_ == "roots") {
            if (sawRoots) return Refuse();  // "roots" twice
            sawRoots = true;
            ctx = Ctx::kRoots;
        } else if (f.ctx == Ctx::kRoots && rootKey_ >= 0) {
            if (impl_.roots[rootKey_] != kNoOrigin) return Refuse();  // a root twice
            if (!NewEntry(kNoOrigin, rootKey_, at, entry)) return false;
            impl_.roots[rootKey_] = entry + 1;
            ctx = Ctx::kNode;
        }
        frames_.push_back({ctx, entry});
        return true;
    }

    bool EndObject(rapidjson::SizeType) {
        Frame f = frames_.back();
        frames_.pop_back();
        CloseValue(f, Here() - 1);
        if (f.ctx == Ctx::kNode) {
            Entry& e = impl_.entries[f.entry];
            e.object.end = Here();
            if (e.type < 0) return Refuse();
            if (e.parent == kNoOrigin && e.type != 1) return Refuse();  // a root is a folder
            if (e.type == 1 && e.children.start == kNone) return Refuse();
            if (e.type == 0 && e.urlValue.start == kNone) return Refuse();
        }
        return true;
    }

    bool StartArray() {
        if (!Depth()) return false;
        if (frames_.empty()) return Refuse();  // the document is not an object
        Frame& f = frames_.back();
        if (f.ctx == Ctx::kChildren) return Refuse();  // a child that is not an object
        Ctx ctx = Ctx::kOther;
        if (f.ctx == Ctx::kNode && key_ == "children") {
            Entry& e = impl_.entries[f.entry];
            if (e.children.start != kNone) return Refuse();
            e.children.start = Here() - 1;
            ctx = Ctx::kChildren;
        }
        frames_.push_back({ctx, f.entry});
        return true;
    }

    bool EndArray(rapidjson::SizeType) {
        Frame f = frames_.back();
        frames_.pop_back();
        if (f.ctx == Ctx::kChildren) impl_.entries[f.entry].children.end = Here();
        return true;
    }

    bool Key(const char* str, rapidjson::SizeType length, bool) {
        Frame& f = frames_.back();
        if (f.ctx == Ctx::kOther) return true;
        CloseValue(f, Here());
        key_.assign(str, length);
        rootKey_ = -1;
        if (f.ctx == Ctx::kRoots) {
            for (int r = 0; r < 3; ++r) {
                if (key_ == kRootKeys[r]) rootKey_ = r;
            }
        }
        return true;
    }

    bool String(const char* str, rapidjson::SizeType length, bool) {
        if (!Value()) return false;
        Frame& f = frames_.back();
        std::string_view value(str, length);
        std::uint32_t at = Here();
        if (f.ctx == Ctx::kTop && key_ == "checksum") {
            if (impl_.checksumValue.start != kNone) return Refuse();
            impl_.storedChecksum.assign(value);
            impl_.checksumValue.start = at;
            pending_ = &impl_.checksumValue;
            pendingEntry_ = kNone;
        } else if (f.ctx == Ctx::kNode) {
            Entry& e = impl_.entries[f.entry];
            if (key_ == "type") {
                if (e.type >= 0) return Refuse();
                if (value == "url") {
                    e.type = 0;
                } else if (value == "folder") {
                    e.type = 1;
                } else {
                    return Refuse();
                }
            } else if (key_ == "name") {
                if (e.nameValue.start != kNone) return Refuse();
                if (!IsUtf8(value)) return Refuse(BrowserStoreError::kNotUtf8);
                e.name = Keep(value, at);
                Pending(f.entry, e.nameValue, at);
            } else if (key_ == "url") {
                if (e.urlValue.start != kNone) return Refuse();
                if (!IsUtf8(value)) return Refuse(BrowserStoreError::kNotUtf8);
                e.url = Keep(value, at);
                Pending(f.entry, e.urlValue, at);
            } else if (key_ == "id") {
                if (e.idValue.start != kNone) return Refuse();
                e.id = Keep(value, at);
                Pending(f.entry, e.idValue, at);
                std::uint64_t number = 0;
                if (ParseId(value, number)) {
                    e.idValid = true;
                    if (number > impl_.largestId) impl_.largestId = number;
                }
            }
        }
        return true;
    }

    bool Uint(unsigned u) { return Other(u == 1); }
    bool Int(int i) { return Other(i == 1); }
    bool Int64(std::int64_t) { return Other(false); }
    bool Uint64(std::uint64_t) { return Other(false); }
    bool Double(double) { return Other(false); }
    bool Null() { return Other(false); }
    bool Bool(bool) { return Other(false); }

private:
    enum class Ctx : std::uint8_t { kTop, kRoots, kNode, kChildren, kOther };
    struct Frame {
        Ctx ctx;
        std::uint32_t entry;  // the node, for kNode and kChildren
    };

    std::uint32_t Here() const { return static_cast<std::uint32_t>(stream_.Tell()); }

    bool Refuse(BrowserStoreError why = BrowserStoreError::kNotBookmarks) {
        error = why;
        return false;
    }

    bool Depth() {
        if (static_cast<int>(frames_.size()) + 1 > kMaxChromiumJsonDepth) {
            return Refuse(BrowserStoreError::kTooDeep);
        }
        return true;
    }

    bool NewEntry(ChromiumOrigin parent, int root, std::uint32_t at, std::uint32_t& index) {
        if (impl_.entries.size() >= 0xFFFFFFF0u) return Refuse(BrowserStoreError::kTooLarge);
        impl_.entries.emplace_back();
        Entry& e = impl_.entries.back();
        e.parent = parent;
        e.root = static_cast<std::int8_t>(root);
        e.object.start = at;
        index = static_cast<std::uint32_t>(impl_.entries.size() - 1);
        return true;
    }

    // The decoded text of the string token at `at`: the file's own bytes when the token
    // holds no escape (it then is the text between two quotes), else a copy.
    Slice Keep(std::string_view value, std::uint32_t at) {
        const std::string& text = impl_.text;
        std::size_t inside = std::size_t{at} + 1;
        if (inside + value.size() < text.size() && text[inside + value.size()] == '"' &&
            text.compare(inside, value.size(), value) == 0) {
            return {static_cast<std::uint32_t>(inside), static_cast<std::uint32_t>(value.size()), true};
        }
        Slice s{static_cast<std::uint32_t>(impl_.texts.size()), static_cast<std::uint32_t>(value.size()),
                false};
        impl_.texts.append(value);
        return s;
    }

    // A string value whose end is found when the next member or the closing brace comes.
    // Entries may move while their children are read, so the range is found by its node.
    void Pending(std::uint32_t entry, Range& range, std::uint32_t at) {
        range.start = at;
        pending_ = &range;
        pendingEntry_ = entry;
        pendingOffset_ = reinterpret_cast<char*>(&range) - reinterpret_cast<char*>(&impl_.entries[entry]);
    }

    void CloseValue(const Frame& f, std::uint32_t next) {
        if (!pending_) return;
        Range* range = pending_;
        if (pendingEntry_ != kNone) {
            if (f.ctx != Ctx::kNode || f.entry != pendingEntry_) return;
            range = reinterpret_cast<Range*>(reinterpret_cast<char*>(&impl_.entries[pendingEntry_]) +
                                             pendingOffset_);
        } else if (f.ctx != Ctx::kTop) {
            return;
        }
        range->end = BackOver(impl_.text, next, ',');
        pending_ = nullptr;
    }

    bool Value() {
        if (frames_.empty()) return Refuse();  // the document is not an object
        if (frames_.back().ctx == Ctx::kChildren) return Refuse();  // a child that is not an object
        return true;
    }

    // Any value but a string or a container: in a node, "type", "name", "url" or "id" of
    // such a kind is not what the browser writes; the version must be the integer 1.
    bool Other(bool isOne) {
        if (!Value()) return false;
        Ctx ctx = frames_.back().ctx;
        if (ctx == Ctx::kNode && (key_ == "type" || key_ == "name" || key_ == "url" || key_ == "id")) {
            return Refuse();
        }
        if (ctx == Ctx::kTop && key_ == "version") versionOne = isOne;
        if (ctx == Ctx::kTop && key_ == "checksum") return Refuse();
        return true;
    }

    Impl& impl_;
    const rapidjson::StringStream& stream_;
    std::vector<Frame> frames_;
    std::string key_;
    int rootKey_ = -1;
    Range* pending_ = nullptr;
    std::uint32_t pendingEntry_ = kNone;
    std::ptrdiff_t pendingOffset_ = 0;
};

}  // namespace

ChromiumBookmarks::ChromiumBookmarks() = default;
ChromiumBookmarks::~ChromiumBookmarks() = default;
ChromiumBookmarks::ChromiumBookmarks(ChromiumBookmarks&&) noexcept = default;
ChromiumBookmarks& ChromiumBookmarks::operator=(ChromiumBookmarks&&) noexcept = default;

std::size_t ChromiumBookmarks::NodeCount() const { return impl_ ? impl_->entries.size() : 0; }

std::string ChromiumBookmarks::StoredChecksum() const {
    return impl_ ? impl_->storedChecksum : std::string();
}

BrowserStoreError ChromiumBookmarks::Parse(std::string bytes) {
    impl_.reset();
    if (bytes.size() > kMaxChromiumFileSize) return BrowserStoreError::kTooLarge;
    try {
        auto impl = std::make_unique<Impl>();
        impl->text = std::move(bytes);
        // The browser's reader skips a byte order mark; RapidJSON would not.
        if (impl->text.compare(0, 3, "\xEF\xBB\xBF") == 0) impl->text.erase(0, 3);
        impl->entries.reserve(impl->text.size() / 300);
        // RapidJSON reads to the terminating 0 byte; one inside the file ends it there,
        // which is caught below as text left over.
        rapidjson::StringStream stream(impl->text.c_str());
        Collector collector(*impl, stream);
        rapidjson::Reader reader;
        rapidjson::ParseResult ok = reader.Parse(stream, collector);
        if (!ok) {
            if (collector.error != BrowserStoreError::kNone) return collector.error;
            return BrowserStoreError::kNotJson;
        }
        if (stream.Tell() != impl->text.size()) return BrowserStoreError::kNotJson;
        if (!collector.versionOne || !collector.sawRoots) return BrowserStoreError::kNotBookmarks;
        for (ChromiumOrigin r : impl->roots) {
            if (r == kNoOrigin) return BrowserStoreError::kNotBookmarks;
        }

        // An id used twice is valid for its first node only; the later ones get new ids
        // when written, as the browser would give them. Ids are small numbers counted up
        // from 1, so a bit per id finds repeats; sorting is the way for far larger ones.
        constexpr std::uint64_t kMostBits = std::uint64_t{1} << 26;
        if (impl->largestId < kMostBits) {
            std::vector<bool> seen(static_cast<std::size_t>(impl->largestId) + 1, false);
            for (Entry& e : impl->entries) {
                std::uint64_t number = 0;
                if (!e.idValid || !ParseId(impl->View(e.id), number)) continue;
                if (seen[number]) e.idValid = false;
                seen[number] = true;
            }
        } else {
            std::vector<std::pair<std::uint64_t, std::uint32_t>> ids;
            for (std::uint32_t i = 0; i < impl->entries.size(); ++i) {
                std::uint64_t number = 0;
                if (impl->entries[i].idValid && ParseId(impl->View(impl->entries[i].id), number)) {
                    ids.emplace_back(number, i);
                }
            }
            std::sort(ids.begin(), ids.end());
            for (std::size_t i = 1; i < ids.size(); ++i) {
                if (ids[i].first == ids[i - 1].first) impl->entries[ids[i].second].idValid = false;
            }
        }
        impl_ = std::move(impl);
        return BrowserStoreError::kNone;
    } catch (const std::bad_alloc&) {
        return BrowserStoreError::kOutOfMemory;
    }
}

void ChromiumBookmarks::Read(NodeRef parent, const ChromiumRootNames& names, NodeSink& sink,
                             const OriginOut& origin) const {
    if (!impl_) return;
    const std::string_view rootNames[3] = {names.bookmarkBar, names.other, names.mobile};
    // The roots are shown in the browser's order, whatever order the file has them in.
    std::vector<NodeRef> made(impl_->entries.size() + 1, kNoNode);
    for (int r = 0; r < 3; ++r) {
        ChromiumOrigin rootOrigin = impl_->roots[r];
        NodeRef root = sink.Insert(parent, rootNames[r], Folder);
        if (root == kNoNode) continue;
        made[rootOrigin] = root;
        if (origin) origin(root, rootOrigin);
        for (std::size_t i = rootOrigin; i < impl_->entries.size(); ++i) {
            const Entry& e = impl_->entries[i];
            if (e.root != r || e.parent == kNoOrigin) break;  // past the root's subtree
            auto self = static_cast<ChromiumOrigin>(i + 1);
            NodeRef under = made[e.parent];
            if (under == kNoNode) continue;  // its folder was refused
            NodeRef node = sink.Insert(under, impl_->View(e.name), e.type == 1 ? Folder : Bookmark);
            if (node == kNoNode) continue;
            if (e.type == 0) sink.Insert(node, impl_->View(e.url), Address);
            made[self] = node;
            if (origin) origin(node, self);
        }
    }
}

std::string ChromiumBookmarks::ChecksumBytes() const {
    std::string bytes;
    if (!impl_) return bytes;
    for (int r = 0; r < 3; ++r) {
        for (std::size_t i = impl_->roots[r] - 1; i < impl_->entries.size(); ++i) {
            const Entry& e = impl_->entries[i];
            if (e.root != r || (e.parent == kNoOrigin && i != impl_->roots[r] - 1)) break;
            AppendChecksumBytes(bytes, e.idValid ? impl_->View(e.id) : std::string_view(),
                                impl_->View(e.name), e.type == 1, impl_->View(e.url));
        }
    }
    return bytes;
}

namespace {

// One node as it will be written.
struct Planned {
    NodeRef node;
    ChromiumOrigin origin;  // kNoOrigin: written as a new node
    bool folder;
    bool titleChanged;
    bool urlChanged;
    bool newId;
    std::uint32_t firstChild;  // index + 1 into the plan; 0: none
    std::uint32_t next;
    std::string id;     // a new id
    std::string title;  // a new or changed title
    std::string url;    // a new or changed address
};

// A stretch of a node's text that is written differently: a new value, or the children list.
struct Splice {
    Range range;
    enum What : std::uint8_t { kName, kUrl, kId, kChildren, kAddName } what;
};

}  // namespace

BrowserStoreError ChromiumBookmarks::Write(const NodeSource& tree, NodeRef storeRoot,
                                           const OriginOf& originOf,
                                           const ChromiumWriteEnv& env, const ByteOut& out,
                                           const OriginOut& newOrigin) const {
    if (!impl_) return BrowserStoreError::kTreeShape;
    const Impl& impl = *impl_;
    const std::vector<Entry>& entries = impl.entries;
    try {
        // The three roots, found among the store root's children by their origins.
        NodeRef rootNodes[3] = {kNoNode, kNoNode, kNoNode};
        for (NodeRef top = tree.FirstChild(storeRoot); top != kNoNode; top = tree.NextSibling(top)) {
            ChromiumOrigin o = originOf ? originOf(top) : kNoOrigin;
            int which = -1;
            for (int r = 0; r < 3; ++r) {
                if (o != kNoOrigin && o == impl.roots[r]) which = r;
            }
            if (which < 0 || rootNodes[which] != kNoNode || tree.Kind(top) != Folder) {
                return BrowserStoreError::kTreeShape;
            }
            rootNodes[which] = top;
        }
        for (NodeRef r : rootNodes) {
            if (r == kNoNode) return BrowserStoreError::kTreeShape;
        }

        // The roots in the order the file has them, which is the order they are written in
        // and so the order of origins when the written file is read again.
        int fileOrder[3] = {0, 1, 2};
        std::sort(std::begin(fileOrder), std::end(fileOrder),
                  [&](int a, int b) { return impl.roots[a] < impl.roots[b]; });

        // The plan: every node to write, depth first. The checksum covers the roots in the
        // browser's order.
        std::vector<Planned> plan;
        std::vector<bool> used(entries.size() + 1, false);
        std::uint64_t nextId = impl.largestId;
        std::string hashed[3];
        std::uint32_t rootPlan[3] = {};
        struct Level {
            std::uint32_t plan;  // index of the folder being filled
            NodeRef nextChild;
            std::uint32_t lastChild;  // index + 1 of its last planned child
            int depth;
        };
        std::vector<Level> levels;
        std::string text, url;

        // Titles and addresses are kept in the plan only where they are written anew.
        std::string newId;
        auto makePlanned = [&](NodeRef node, bool folder, std::string_view titleText,
                               std::string_view urlText, bool isRoot, std::string& hash) -> BrowserStoreError {
            Planned p{node, kNoOrigin, folder, false, false, false, 0, 0, {}, {}, {}};
            std::string_view id;
            ChromiumOrigin o = originOf ? originOf(node) : kNoOrigin;
            if (o != kNoOrigin && o <= entries.size() && !used[o] &&
                (entries[o - 1].type == 1) == folder) {
                const Entry& e = entries[o - 1];
                used[o] = true;
                p.origin = o;
                if (isRoot) {
                    titleText = impl.View(e.name);  // the file keeps its names for the roots
                } else {
                    p.titleChanged = titleText != impl.View(e.name);
                }
                p.urlChanged = !folder && urlText != impl.View(e.url);
                p.newId = !e.idValid;
                if (e.idValid) id = impl.View(e.id);
            } else {
                p.newId = true;
            }
            if (p.newId) {
                newId = Decimal(++nextId);
                id = newId;
                p.id = newId;
            }
            if (!IsUtf8(urlText)) return BrowserStoreError::kNotUtf8;
            if (!AppendChecksumBytes(hash, id, titleText, folder, urlText)) return BrowserStoreError::kNotUtf8;
            if (p.origin == kNoOrigin || p.titleChanged) p.title.assign(titleText);
            if (p.origin == kNoOrigin || p.urlChanged) p.url.assign(urlText);
            plan.push_back(std::move(p));
            return BrowserStoreError::kNone;
        };

        for (int r : fileOrder) {
            tree.Text(rootNodes[r], text);
            BrowserStoreError e = makePlanned(rootNodes[r], true, text, {}, true, hashed[r]);
            if (e != BrowserStoreError::kNone) return e;
            rootPlan[r] = static_cast<std::uint32_t>(plan.size() - 1);
            levels.assign(1, {rootPlan[r], tree.FirstChild(rootNodes[r]), 0, 0});
            while (!levels.empty()) {
                Level& level = levels.back();
                NodeRef child = level.nextChild;
                if (child == kNoNode) {
                    levels.pop_back();
                    continue;
                }
                level.nextChild = tree.NextSibling(child);
                int kind = tree.Kind(child);
                url.clear();
                if (kind == Bookmark) {
                    NodeRef address = tree.FirstChild(child);
                    if (address == kNoNode || tree.Kind(address) != Address) continue;
                    tree.Text(address, url);
                } else if (kind != Folder) {
                    continue;
                }
                // The document, "roots", the root and two levels per folder, and room for what
                // a node carries, must stay within what the browser reads.
                int depth = level.depth + 1;
                if (kind == Folder && 3 + 2 * depth + 4 > kMaxChromiumJsonDepth) {
                    return BrowserStoreError::kTooDeep;
                }
                tree.Text(child, text);
                std::uint32_t parentPlan = level.plan;
                std::uint32_t lastChild = level.lastChild;
                e = makePlanned(child, kind == Folder, text, url, false, hashed[r]);
                if (e != BrowserStoreError::kNone) return e;
                auto self = static_cast<std::uint32_t>(plan.size());  // index + 1
                if (lastChild) {
                    plan[lastChild - 1].next = self;
                } else {
                    plan[parentPlan].firstChild = self;
                }
                levels.back().lastChild = self;
                if (kind == Folder) levels.push_back({self - 1, tree.FirstChild(child), 0, depth});
            }
        }
        if (plan.size() > 0xFFFFFFF0u) return BrowserStoreError::kTooLarge;

        hashed[0] += hashed[1];
        hashed[0] += hashed[2];
        unsigned char digest[16];
        if (!env.md5 || !env.md5(hashed[0], digest)) return BrowserStoreError::kHashFailed;
        std::string checksum = "\"" + HexDigest(digest) + "\"";
        for (std::string& h : hashed) std::string().swap(h);
        std::string now = Quoted(Decimal(env.now ? env.now() : ChromiumTimeNow()));

        ChunkStream o(out);

        // Writes one node and everything below it; `frames` stands in for recursion. A node
        // read from the file is its own text with the changed values and the children list
        // written anew; a new node gets the members the browser writes, in its order.
        struct Frame {
            std::uint32_t plan;
            int level;            // indentation of the node's braces
            Splice splices[5];    // for nodes from the file, in text order
            int spliceCount;
            int nextSplice;
            std::uint32_t at;     // how far the node's own text is written
            std::size_t stage;    // for new nodes: the next of their keys
            std::uint32_t nextChild;
            bool inChildren;
            bool firstChild;
        };
        std::vector<Frame> frames;
        auto begin = [&](std::uint32_t index, int level) {
            const Planned& p = plan[index];
            Frame f{};
            f.plan = index;
            f.level = level;
            f.firstChild = true;
            if (p.origin != kNoOrigin) {
                const Entry& e = entries[p.origin - 1];
                f.at = e.object.start;
                // Kept in text order as they come (at most five).
                auto add = [&](Range r, Splice::What what) {
                    int i = f.spliceCount++;
                    for (; i > 0 && f.splices[i - 1].range.start > r.start; --i) {
                        f.splices[i] = f.splices[i - 1];
                    }
                    f.splices[i] = {r, what};
                };
                if (p.titleChanged && e.nameValue.start != kNone) add(e.nameValue, Splice::kName);
                if (p.urlChanged) add(e.urlValue, Splice::kUrl);
                if (p.newId && e.idValue.start != kNone) add(e.idValue, Splice::kId);
                if (p.folder) add(e.children, Splice::kChildren);
                if ((p.titleChanged && e.nameValue.start == kNone) ||
                    (p.newId && e.idValue.start == kNone)) {
                    std::uint32_t before = BackOver(impl.text, e.object.end - 1, '\0');
                    add({before, before}, Splice::kAddName);
                }
            } else {
                o.Put("{\n");
            }
            frames.push_back(f);
        };
        auto openChildren = [&](Frame& f, const Planned& p) {
            o.Put("[ ");
            f.inChildren = true;
            f.nextChild = p.firstChild;
        };
        // Writes the top frame's node until its children list opens (true) or the node is
        // complete (false).
        auto members = [&]() -> bool {
            Frame& f = frames.back();
            const Planned& p = plan[f.plan];
            if (p.origin != kNoOrigin) {
                const Entry& e = entries[p.origin - 1];
                while (f.nextSplice < f.spliceCount) {
                    const Splice& s = f.splices[f.nextSplice++];
                    o.Put(impl.Raw(f.at, s.range.start));
                    f.at = s.range.end;
                    switch (s.what) {
                        case Splice::kName: o.Put(Quoted(p.title)); break;
                        case Splice::kUrl: o.Put(Quoted(p.url)); break;
                        case Splice::kId: o.Put(Quoted(p.id)); break;
                        case Splice::kAddName:
                            // Members the file's entry lacked: after its last one.
                            if (p.titleChanged && e.nameValue.start == kNone) {
                                o.Put(",\n");
                                o.Indent(f.level + 1);
                                o.Put("\"name\": ");
                                o.Put(Quoted(p.title));
                            }
                            if (p.newId && e.idValue.start == kNone) {
                                o.Put(",\n");
                                o.Indent(f.level + 1);
                                o.Put("\"id\": ");
                                o.Put(Quoted(p.id));
                            }
                            break;
                        case Splice::kChildren:
                            openChildren(f, p);
                            return true;
                    }
                }
                o.Put(impl.Raw(f.at, e.object.end));
                return false;
            }
            static constexpr std::string_view kFolderKeys[] = {
                "children", "date_added", "date_last_used", "date_modified", "guid", "id", "name", "type"};
            static constexpr std::string_view kUrlKeys[] = {
                "date_added", "date_last_used", "guid", "id", "name", "type", "url"};
            const std::string_view* keys = p.folder ? kFolderKeys : kUrlKeys;
            std::size_t count = p.folder ? std::size(kFolderKeys) : std::size(kUrlKeys);
            while (f.stage < count) {
                std::string_view k = keys[f.stage++];
                if (f.stage > 1) o.Put(",\n");
                o.Indent(f.level + 1);
                o.Put("\"");
                o.Put(k);
                o.Put("\": ");
                if (k == "children") {
                    openChildren(f, p);
                    return true;
                }
                if (k == "date_added") {
                    o.Put(now);
                } else if (k == "date_last_used" || k == "date_modified") {
                    o.Put("\"0\"");
                } else if (k == "guid") {
                    o.Put(Quoted(NewGuid(env.random)));
                } else if (k == "id") {
                    o.Put(Quoted(p.id));
                } else if (k == "name") {
                    o.Put(Quoted(p.title));
                } else if (k == "type") {
                    o.Put(p.folder ? "\"folder\"" : "\"url\"");
                } else if (k == "url") {
                    o.Put(Quoted(p.url));
                }
            }
            o.Put("\n");
            o.Indent(f.level);
            o.Put("}");
            return false;
        };
        auto writeNode = [&](std::uint32_t index, int level) {
            begin(index, level);
            while (!frames.empty()) {
                Frame& f = frames.back();
                if (f.inChildren) {
                    if (f.nextChild) {
                        std::uint32_t child = f.nextChild - 1;
                        f.nextChild = plan[child].next;
                        if (!f.firstChild) o.Put(", ");
                        f.firstChild = false;
                        begin(child, f.level + 2);
                        continue;
                    }
                    o.Put(" ]");
                    f.inChildren = false;
                }
                if (!members()) frames.pop_back();
            }
        };

        // The document as the file has it, with the checksum and the three roots written anew.
        struct Part {
            Range range;
            int root;  // -1: the checksum
        };
        Part parts[4];
        int partCount = 0;
        for (int r = 0; r < 3; ++r) parts[partCount++] = {entries[impl.roots[r] - 1].object, r};
        if (impl.checksumValue.start != kNone) parts[partCount++] = {impl.checksumValue, -1};
        std::sort(parts, parts + partCount,
                  [](const Part& a, const Part& b) { return a.range.start < b.range.start; });
        std::uint32_t at = impl.documentStart + 1;
        o.Put("{");
        if (impl.checksumValue.start == kNone) {
            o.Put("\n");
            o.Indent(1);
            o.Put("\"checksum\": ");
            o.Put(checksum);
            o.Put(",");
        }
        for (int i = 0; i < partCount; ++i) {
            o.Put(impl.Raw(at, parts[i].range.start));
            at = parts[i].range.end;
            if (parts[i].root < 0) {
                o.Put(checksum);
            } else {
                writeNode(rootPlan[parts[i].root], 2);
            }
        }
        o.Put(impl.Raw(at, static_cast<std::uint32_t>(impl.text.size())));
        o.Flush();
        if (o.Failed()) return BrowserStoreError::kWriteFailed;
        if (newOrigin) {
            for (std::size_t i = 0; i < plan.size(); ++i) {
                newOrigin(plan[i].node, static_cast<ChromiumOrigin>(i + 1));
            }
        }
        return BrowserStoreError::kNone;
    } catch (const std::bad_alloc&) {
        return BrowserStoreError::kOutOfMemory;
    }
}
