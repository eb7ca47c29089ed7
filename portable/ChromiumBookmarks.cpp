// The Chromium bookmark file: RapidJSON keeps the parsed document (every member, in order);
// the nodes the browser reads are listed once, depth first, and both the reading and the
// writing walk that list or the tree with explicit stacks, never by recursion.
#include "ChromiumBookmarks.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/prettywriter.h>

#include "NodeKind.h"

namespace {

// RapidJSON's own allocator hands a failed malloc on as a null pointer, which it then uses;
// this one throws instead, so a file too large for memory ends in kOutOfMemory.
class ThrowingAllocator {
public:
    [[maybe_unused]] static const bool kNeedFree = true;
    void* Malloc(std::size_t size) {
        if (size == 0) return nullptr;
        void* p = std::malloc(size);
        if (!p) throw std::bad_alloc();
        return p;
    }
    void* Realloc(void* original, std::size_t, std::size_t newSize) {
        if (newSize == 0) {
            std::free(original);
            return nullptr;
        }
        void* p = std::realloc(original, newSize);
        if (!p) throw std::bad_alloc();
        return p;
    }
    static void Free(void* p) { std::free(p); }
};

using Pool = rapidjson::MemoryPoolAllocator<ThrowingAllocator>;
using Document = rapidjson::GenericDocument<rapidjson::UTF8<>, Pool, ThrowingAllocator>;
using Value = rapidjson::GenericValue<rapidjson::UTF8<>, Pool>;
using Member = Value::ConstMemberIterator;

constexpr const char* kRootKeys[3] = {"bookmark_bar", "other", "synced"};
constexpr std::uint64_t kMaxIdDigits = 18;  // ids stay far below 2^63

std::string_view ViewOf(const Value& v) { return {v.GetString(), v.GetStringLength()}; }

bool KeyIs(const Value& name, std::string_view key) { return ViewOf(name) == key; }

const Value* FindMember(const Value& object, std::string_view key) {
    for (Member m = object.MemberBegin(); m != object.MemberEnd(); ++m) {
        if (KeyIs(m->name, key)) return &m->value;
    }
    return nullptr;
}

struct NullOut {
    typedef char Ch;
    void Put(char) {}
};

bool IsUtf8(std::string_view text) {
    rapidjson::MemoryStream in(text.data(), text.size());
    NullOut out;
    while (in.Tell() < text.size()) {
        if (!rapidjson::UTF8<>::Validate(in, out)) return false;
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
    return std::string(p, digits + sizeof digits - p);
}

std::string NewGuid(const std::function<std::uint64_t()>& random) {
    unsigned char bytes[16];
    for (int half = 0; half < 2; ++half) {
        std::uint64_t bits = random();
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

// The writer's output stream: bytes gathered into chunks for `out`. After `out` refuses
// one, the rest is dropped.
class ChunkStream {
public:
    typedef char Ch;
    explicit ChunkStream(const ByteOut& out) : out_(out) { buffer_.resize(kChunk); }
    void Put(char c) {
        if (used_ == kChunk) Flush();
        buffer_[used_++] = c;
    }
    void Flush() {
        if (used_ > 0 && !failed_) failed_ = !out_(std::string_view(buffer_.data(), used_));
        used_ = 0;
    }
    bool Failed() const { return failed_; }

private:
    static constexpr std::size_t kChunk = 64 * 1024;
    const ByteOut& out_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

using Writer = rapidjson::PrettyWriter<ChunkStream, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                       ThrowingAllocator>;

void WriteString(Writer& w, std::string_view s) {
    w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
}
void WriteKey(Writer& w, std::string_view s) {
    w.Key(s.data(), static_cast<rapidjson::SizeType>(s.size()));
}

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
    out.append(id);
    rapidjson::MemoryStream in(title.data(), title.size());
    while (in.Tell() < title.size()) {
        unsigned codepoint = 0;
        if (!rapidjson::UTF8<>::Decode(in, &codepoint)) return false;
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

// One folder or bookmark of the file, in the browser's reading order.
struct Entry {
    const Value* value;
    ChromiumOrigin parent;  // kNoOrigin for the three roots
    bool folder;
    bool idValid;  // a decimal id not used by an earlier node
    std::string_view id;
    std::string_view name;
    std::string_view url;
};

struct ChromiumBookmarks::Impl {
    Document document;
    std::vector<Entry> entries;   // origin n is entries[n - 1]
    ChromiumOrigin roots[3] = {};
    std::uint64_t largestId = 0;
    std::string storedChecksum;
};

ChromiumBookmarks::ChromiumBookmarks() = default;
ChromiumBookmarks::~ChromiumBookmarks() = default;
ChromiumBookmarks::ChromiumBookmarks(ChromiumBookmarks&&) noexcept = default;
ChromiumBookmarks& ChromiumBookmarks::operator=(ChromiumBookmarks&&) noexcept = default;

std::size_t ChromiumBookmarks::NodeCount() const { return impl_ ? impl_->entries.size() : 0; }

std::string ChromiumBookmarks::StoredChecksum() const {
    return impl_ ? impl_->storedChecksum : std::string();
}

BrowserStoreError ChromiumBookmarks::Parse(std::string_view bytes) {
    impl_.reset();
    if (bytes.size() > kMaxChromiumFileSize) return BrowserStoreError::kTooLarge;
    // The browser's reader skips a byte order mark; RapidJSON would not.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // Checked first so that no nesting reaches RapidJSON's recursive parts.
    if (JsonNestingDepth(bytes) > kMaxChromiumJsonDepth) return BrowserStoreError::kTooDeep;

    try {
        auto impl = std::make_unique<Impl>();
        Document& doc = impl->document;
        doc.Parse(bytes.data(), bytes.size());
        if (doc.HasParseError()) return BrowserStoreError::kNotJson;
        if (!doc.IsObject()) return BrowserStoreError::kNotBookmarks;

        // What the browser itself insists on: version 1, a string checksum if any, and the
        // three roots as objects.
        const Value* version = FindMember(doc, "version");
        if (!version || !version->IsInt() || version->GetInt() != 1) {
            return BrowserStoreError::kNotBookmarks;
        }
        if (const Value* checksum = FindMember(doc, "checksum")) {
            if (!checksum->IsString()) return BrowserStoreError::kNotBookmarks;
            impl->storedChecksum.assign(ViewOf(*checksum));
        }
        const Value* roots = FindMember(doc, "roots");
        if (!roots || !roots->IsObject()) return BrowserStoreError::kNotBookmarks;

        std::vector<std::uint64_t> seenIds;
        std::vector<std::pair<const Value*, ChromiumOrigin>> stack;  // node, its parent
        for (int r = 0; r < 3; ++r) {
            const Value* root = FindMember(*roots, kRootKeys[r]);
            if (!root || !root->IsObject()) return BrowserStoreError::kNotBookmarks;
            stack.assign(1, {root, kNoOrigin});
            bool isRoot = true;
            while (!stack.empty()) {
                auto [value, parent] = stack.back();
                stack.pop_back();
                if (!value->IsObject()) return BrowserStoreError::kNotBookmarks;
                Entry e{value, parent, false, false, {}, {}, {}};
                const Value* type = FindMember(*value, "type");
                if (!type || !type->IsString()) return BrowserStoreError::kNotBookmarks;
                if (KeyIs(*type, "folder")) {
                    e.folder = true;
                } else if (!KeyIs(*type, "url")) {
                    return BrowserStoreError::kNotBookmarks;
                }
                if (isRoot && !e.folder) return BrowserStoreError::kNotBookmarks;
                if (const Value* name = FindMember(*value, "name"); name && name->IsString()) {
                    e.name = ViewOf(*name);
                    if (!IsUtf8(e.name)) return BrowserStoreError::kNotUtf8;
                }
                if (const Value* id = FindMember(*value, "id"); id && id->IsString()) {
                    e.id = ViewOf(*id);
                    std::uint64_t number = 0;
                    if (ParseId(e.id, number)) {
                        e.idValid = true;
                        seenIds.push_back(number);
                        if (number > impl->largestId) impl->largestId = number;
                    }
                }
                const Value* children = nullptr;
                if (e.folder) {
                    children = FindMember(*value, "children");
                    if (!children || !children->IsArray()) return BrowserStoreError::kNotBookmarks;
                } else {
                    const Value* url = FindMember(*value, "url");
                    if (!url || !url->IsString()) return BrowserStoreError::kNotBookmarks;
                    e.url = ViewOf(*url);
                    if (!IsUtf8(e.url)) return BrowserStoreError::kNotUtf8;
                }
                impl->entries.push_back(e);
                if (impl->entries.size() > 0xFFFFFFF0u) return BrowserStoreError::kTooLarge;
                auto origin = static_cast<ChromiumOrigin>(impl->entries.size());
                if (isRoot) impl->roots[r] = origin;
                isRoot = false;
                if (children) {
                    for (auto c = children->End(); c != children->Begin();) {
                        --c;
                        stack.push_back({&*c, origin});
                    }
                }
            }
        }

        // An id used twice is not valid for the second node; such a node gets a new one
        // when written, as the browser would give it.
        {
            std::vector<std::uint64_t> sorted = seenIds;
            std::sort(sorted.begin(), sorted.end());
            std::vector<std::uint64_t> dups;
            for (std::size_t i = 1; i < sorted.size(); ++i) {
                if (sorted[i] == sorted[i - 1] && (dups.empty() || dups.back() != sorted[i])) {
                    dups.push_back(sorted[i]);
                }
            }
            if (!dups.empty()) {
                std::vector<std::uint64_t> taken;
                for (Entry& e : impl->entries) {
                    std::uint64_t number = 0;
                    if (!e.idValid || !ParseId(e.id, number)) continue;
                    if (!std::binary_search(dups.begin(), dups.end(), number)) continue;
                    if (std::find(taken.begin(), taken.end(), number) != taken.end()) {
                        e.idValid = false;
                    } else {
                        taken.push_back(number);
                    }
                }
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
    std::vector<NodeRef> made(impl_->entries.size() + 1, kNoNode);
    for (std::size_t i = 0; i < impl_->entries.size(); ++i) {
        const Entry& e = impl_->entries[i];
        auto self = static_cast<ChromiumOrigin>(i + 1);
        NodeRef under = parent;
        std::string_view title = e.name;
        if (e.parent != kNoOrigin) {
            under = made[e.parent];
            if (under == kNoNode) continue;  // its folder was refused
        } else {
            for (int r = 0; r < 3; ++r) {
                if (impl_->roots[r] == self) title = rootNames[r];
            }
        }
        NodeRef node = sink.Insert(under, title, e.folder ? Folder : Bookmark);
        if (node == kNoNode) continue;
        if (!e.folder) sink.Insert(node, e.url, Address);
        made[self] = node;
        if (origin) origin(node, self);
    }
}

std::string ChromiumBookmarks::ChecksumBytes() const {
    std::string bytes;
    if (!impl_) return bytes;
    for (const Entry& e : impl_->entries) {
        AppendChecksumBytes(bytes, e.idValid ? e.id : std::string_view(), e.name, e.folder, e.url);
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
    std::string id;
    std::string title;
    std::string url;
};

// The members of a new node, in the order the browser writes them.
constexpr const char* kNewFolderKeys[] = {"children", "date_added", "date_last_used",
                                          "date_modified", "guid", "id", "name", "type"};
constexpr const char* kNewUrlKeys[] = {"date_added", "date_last_used", "guid", "id",
                                       "name", "type", "url"};

}  // namespace

BrowserStoreError ChromiumBookmarks::Write(const NodeSource& tree, NodeRef storeRoot,
                                           const OriginOf& originOf,
                                           const ChromiumWriteEnv& env, const ByteOut& out,
                                           const OriginOut& newOrigin) const {
    if (!impl_) return BrowserStoreError::kTreeShape;
    const std::vector<Entry>& entries = impl_->entries;
    try {
        // The three roots, found among the store root's children by their origins.
        NodeRef rootNodes[3] = {kNoNode, kNoNode, kNoNode};
        for (NodeRef top = tree.FirstChild(storeRoot); top != kNoNode; top = tree.NextSibling(top)) {
            ChromiumOrigin o = originOf ? originOf(top) : kNoOrigin;
            int which = -1;
            for (int r = 0; r < 3; ++r) {
                if (o != kNoOrigin && o == impl_->roots[r]) which = r;
            }
            if (which < 0 || rootNodes[which] != kNoNode || tree.Kind(top) != Folder) {
                return BrowserStoreError::kTreeShape;
            }
            rootNodes[which] = top;
        }
        for (NodeRef r : rootNodes) {
            if (r == kNoNode) return BrowserStoreError::kTreeShape;
        }

        // The plan: every node to write, depth first in the browser's order, which is also
        // the order of the checksum.
        std::vector<Planned> plan;
        std::vector<bool> used(entries.size() + 1, false);
        std::uint64_t nextId = impl_->largestId;
        std::string hashed;
        std::uint32_t rootPlan[3] = {};
        struct Level {
            std::uint32_t plan;  // index of the folder being filled
            NodeRef nextChild;
            std::uint32_t lastChild;  // index + 1 of its last planned child
            int depth;
        };
        std::vector<Level> levels;
        std::string text;

        auto makePlanned = [&](NodeRef node, bool folder, std::string title, std::string url,
                               bool isRoot) -> BrowserStoreError {
            Planned p{node, kNoOrigin, folder, false, false, false, 0, 0, {}, std::move(title),
                      std::move(url)};
            ChromiumOrigin o = originOf ? originOf(node) : kNoOrigin;
            if (o != kNoOrigin && o <= entries.size() && !used[o] && entries[o - 1].folder == folder) {
                const Entry& e = entries[o - 1];
                used[o] = true;
                p.origin = o;
                if (isRoot) {
                    p.title.assign(e.name);  // the file keeps its own names for the roots
                } else {
                    p.titleChanged = p.title != e.name;
                }
                p.urlChanged = !folder && p.url != e.url;
                if (e.idValid) {
                    p.id.assign(e.id);
                } else {
                    p.newId = true;
                    p.id = Decimal(++nextId);
                }
            } else {
                p.newId = true;
                p.id = Decimal(++nextId);
            }
            if (!IsUtf8(p.url)) return BrowserStoreError::kNotUtf8;
            if (!AppendChecksumBytes(hashed, p.id, p.title, folder, p.url)) {
                return BrowserStoreError::kNotUtf8;
            }
            plan.push_back(std::move(p));
            return BrowserStoreError::kNone;
        };

        for (int r = 0; r < 3; ++r) {
            tree.Text(rootNodes[r], text);
            BrowserStoreError e = makePlanned(rootNodes[r], true, text, std::string(), true);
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
                std::string url;
                if (kind == Bookmark) {
                    NodeRef address = tree.FirstChild(child);
                    if (address == kNoNode || tree.Kind(address) != Address) continue;
                    tree.Text(address, url);
                } else if (kind != Folder) {
                    continue;
                }
                // Object, children list and two more levels for what a node may carry must
                // stay within what the browser reads.
                int depth = level.depth + 1;
                if (kind == Folder && 3 + 2 * depth + 4 > kMaxChromiumJsonDepth) {
                    return BrowserStoreError::kTooDeep;
                }
                tree.Text(child, text);
                std::uint32_t parentPlan = level.plan;
                std::uint32_t lastChild = level.lastChild;
                e = makePlanned(child, kind == Folder, text, std::move(url), false);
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

        unsigned char digest[16];
        if (!env.md5 || !env.md5(hashed, digest)) return BrowserStoreError::kHashFailed;
        std::string checksum = HexDigest(digest);
        hashed = std::string();
        std::string now = Decimal(env.now ? env.now() : ChromiumTimeNow());

        ChunkStream stream(out);
        Writer w(stream);
        w.SetIndent(' ', 3);

        // Writes one node and everything below it; `frames` stands in for recursion.
        struct Frame {
            std::uint32_t plan;
            Member next, end;   // origin members still to write
            std::size_t stage;  // for new nodes: the next of their keys
            std::uint32_t nextChild;
            bool inChildren;
        };
        std::vector<Frame> frames;
        auto begin = [&](std::uint32_t index) {
            const Planned& p = plan[index];
            w.StartObject();
            Frame f{index, {}, {}, 0, 0, false};
            if (p.origin != kNoOrigin) {
                const Value& v = *entries[p.origin - 1].value;
                f.next = v.MemberBegin();
                f.end = v.MemberEnd();
            }
            frames.push_back(f);
        };
        // Writes members of the top frame until its children list opens (true) or the node
        // is complete (false).
        auto members = [&]() -> bool {
            Frame& f = frames.back();
            const Planned& p = plan[f.plan];
            if (p.origin != kNoOrigin) {
                for (; f.next != f.end; ++f.next) {
                    std::string_view key = ViewOf(f.next->name);
                    WriteKey(w, key);
                    if (key == "children" && p.folder) {
                        ++f.next;
                        w.StartArray();
                        f.inChildren = true;
                        f.nextChild = p.firstChild;
                        return true;
                    }
                    if (key == "name" && p.titleChanged) {
                        WriteString(w, p.title);
                    } else if (key == "url" && p.urlChanged) {
                        WriteString(w, p.url);
                    } else if (key == "id" && p.newId) {
                        WriteString(w, p.id);
                    } else {
                        f.next->value.Accept(w);
                    }
                }
                // A title given to a node whose file entry had no name at all.
                if (p.titleChanged && !FindMember(*entries[p.origin - 1].value, "name")) {
                    WriteKey(w, "name");
                    WriteString(w, p.title);
                }
                return false;
            }
            const char* const* keys = p.folder ? kNewFolderKeys : kNewUrlKeys;
            std::size_t count = p.folder ? std::size(kNewFolderKeys) : std::size(kNewUrlKeys);
            while (f.stage < count) {
                std::string_view key = keys[f.stage++];
                WriteKey(w, key);
                if (key == "children") {
                    w.StartArray();
                    f.inChildren = true;
                    f.nextChild = p.firstChild;
                    return true;
                }
                if (key == "date_added") {
                    WriteString(w, now);
                } else if (key == "date_last_used" || key == "date_modified") {
                    WriteString(w, "0");
                } else if (key == "guid") {
                    WriteString(w, NewGuid(env.random));
                } else if (key == "id") {
                    WriteString(w, p.id);
                } else if (key == "name") {
                    WriteString(w, p.title);
                } else if (key == "type") {
                    WriteString(w, p.folder ? "folder" : "url");
                } else if (key == "url") {
                    WriteString(w, p.url);
                }
            }
            return false;
        };
        auto writeNode = [&](std::uint32_t index) {
            begin(index);
            while (!frames.empty()) {
                Frame& f = frames.back();
                if (f.inChildren) {
                    if (f.nextChild) {
                        std::uint32_t child = f.nextChild - 1;
                        f.nextChild = plan[child].next;
                        begin(child);
                        continue;
                    }
                    w.EndArray();
                    f.inChildren = false;
                }
                if (!members()) {
                    w.EndObject();
                    frames.pop_back();
                }
            }
        };

        const Document& doc = impl_->document;
        w.StartObject();
        if (!FindMember(doc, "checksum")) {
            WriteKey(w, "checksum");
            WriteString(w, checksum);
        }
        for (Member m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) {
            WriteKey(w, ViewOf(m->name));
            if (KeyIs(m->name, "checksum")) {
                WriteString(w, checksum);
            } else if (KeyIs(m->name, "roots") && m->value.IsObject()) {
                w.StartObject();
                for (Member rm = m->value.MemberBegin(); rm != m->value.MemberEnd(); ++rm) {
                    WriteKey(w, ViewOf(rm->name));
                    int which = -1;
                    for (int r = 0; r < 3; ++r) {
                        if (&rm->value == entries[impl_->roots[r] - 1].value) which = r;
                    }
                    if (which >= 0) {
                        writeNode(rootPlan[which]);
                    } else {
                        rm->value.Accept(w);
                    }
                }
                w.EndObject();
            } else {
                m->value.Accept(w);
            }
        }
        w.EndObject();
        stream.Put('\n');
        stream.Flush();
        if (stream.Failed()) return BrowserStoreError::kWriteFailed;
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
