// Feeds arbitrary bytes to the Navigator reader and checks its scanner against a plain
// byte-by-byte transcription of the scanning rules (same tree, same bytes cut in the buffer),
// then that what it read (as characters, in the encoding it decided) survives a write and a
// second read: the same characters, except the ones an address carries percent-encoded. The
// same bytes also describe a tree of arbitrary texts for the writer, which must read back
// whole in every encoding whenever its shape is one the file format can carry.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "CodePages.h"
#include "MemTree.h"
#include "NavigatorReader.h"
#include "NavigatorWriter.h"
#include "NodeKind.h"
#include "TextCompare.h"

namespace {

// The scanning rules spelled out one byte at a time, with a recursive call per list level
// and strtok-like pieces: slow and simple, to compare the real reader against. Searches and
// pieces stop at a 0 byte and at the end mark's index `end`.
class PlainReader {
public:
    PlainReader(char* text, std::size_t end, NodeSink& sink) : t_(text), end_(end), sink_(sink) {}

    void Read(NodeRef root) {
        bool ended = false;
        List(root, 0, ended);
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::size_t Chr(std::size_t i, char c) const {
        for (; i < end_ && t_[i] != 0; ++i) {
            if (t_[i] == c) return i;
        }
        return kNone;
    }

    bool Token(char d, std::size_t& start, std::size_t& stop) {
        std::size_t s = save_;
        while (s < end_ && t_[s] == d) ++s;
        if (s >= end_ || t_[s] == 0) return false;
        start = s;
        while (s < end_ && t_[s] != 0 && t_[s] != d) ++s;
        stop = s;
        if (s < end_ && t_[s] == d) {
            t_[s] = 0;
            save_ = s + 1;
        } else {
            save_ = s;
        }
        return true;
    }

    // Returns where the caller goes on; `ended` when the whole reading ends.
    std::size_t List(NodeRef parent, std::size_t pos, bool& ended) {
        NodeRef listParent = parent;
        for (;; ++pos) {
            if (pos >= end_ + 2 || t_[pos] == 0x1A) {
                ended = true;
                return pos;
            }
            if (t_[pos] != '<') continue;
            if (CompareTextsN(t_ + pos, "</DL>", 5) == 0) return pos + 6;
            if (CompareTextsN(t_ + pos, "<DL>", 4) == 0) {
                pos = List(listParent, pos + 5, ended);
                if (ended) return pos;
            } else if (CompareTextsN(t_ + pos, "<H3", 3) == 0) {
                std::size_t gt = Chr(pos + 4, '>');
                std::size_t lt = gt == kNone ? kNone : Chr(gt + 1, '<');
                if (lt != kNone) {
                    t_[lt] = 0;
                    listParent = sink_.Insert(parent, std::string_view(t_ + gt + 1, lt - gt - 1),
                                              Folder);
                    pos = lt + 1;
                } else {
                    pos += 4;
                }
            } else if (CompareTextsN(t_ + pos, "<A", 2) == 0) {
                std::size_t a, b, addressStart, addressStop, titleStart, titleStop;
                save_ = pos + 3;
                if (Token('"', a, b) && Token('"', addressStart, addressStop) &&
                    Token('>', a, b) && Token('<', titleStart, titleStop)) {
                    std::string_view title(t_ + titleStart, titleStop - titleStart);
                    std::string_view address(t_ + addressStart, addressStop - addressStart);
                    NodeRef bookmark = sink_.Insert(parent, title, Bookmark);
                    if (bookmark != kNoNode) sink_.Insert(bookmark, address, Address);
                    pos = titleStop;
                } else {
                    pos += 3;
                }
            }
        }
    }

    char* t_;
    std::size_t end_;
    NodeSink& sink_;
    std::size_t save_ = 0;
};

std::string WriteTree(const MemTree& tree, const NavigatorEncoding& encoding) {
    std::string bytes;
    WriteNavigatorFile(tree, tree.FirstChild(kNoNode), encoding,
                       [&](std::string_view chunk) {
                           bytes.append(chunk);
                           return true;
                       },
                       [] { return 1234567890ul; });
    return bytes;
}

// `text` as characters: each byte that is no UTF-8 becomes U+FFFD, a 0 byte '0' (a tree
// control's texts end at one).
std::string Characters(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c;
        std::size_t length = static_cast<unsigned char>(text[i]) < 0x80 ? 1 : DecodeUtf8(text, i, c);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, length));
            if (text[i] == 0) out.back() = '0';
            i += length;
        }
    }
    return out;
}

// The tree as a write and a read give it back: addresses with " < > U+001A percent-encoded.
std::string CarriedDump(const MemTree& tree) {
    MemTree carried;
    std::vector<NodeRef> map(tree.Size() + 1, kNoNode);
    for (NodeRef n = 1; n <= tree.Size(); ++n) {
        std::string text(tree.TextOf(n));
        if (tree.Kind(n) == Address) {
            std::string encoded;
            for (char c : text) {
                switch (c) {
                    case '"': encoded += "%22"; break;
                    case '<': encoded += "%3C"; break;
                    case '>': encoded += "%3E"; break;
                    case '\x1A': encoded += "%1A"; break;
                    default: encoded += c; break;
                }
            }
            text = encoded;
        }
        map[n] = carried.Insert(map[tree.Parent(n)], text, tree.Kind(n));
    }
    return carried.Dump();
}

bool AllTextsAreUtf8(const MemTree& tree) {
    for (NodeRef n = 1; n <= tree.Size(); ++n) {
        if (!IsValidUtf8(tree.TextOf(n))) return false;
    }
    return true;
}

NavigatorEncoding Encoding(int codePage, const char* meta, bool mark) {
    NavigatorEncoding encoding{};
    encoding.codePage = codePage;
    encoding.byteOrderMark = mark;
    std::snprintf(encoding.metaCharset, sizeof encoding.metaCharset, "%s", meta);
    return encoding;
}

// The encodings a made tree is written in, chosen by the input's last byte.
const NavigatorEncoding kEncodings[] = {
    Encoding(65001, "", false),  Encoding(65001, "utf-8", true), Encoding(1252, "", false),
    Encoding(1252, "UTF-8", false), Encoding(1251, "windows-1251", false),
    Encoding(1255, "", false), Encoding(874, "", true),      Encoding(28605, "ISO-8859-15", false),
};

// Builds a tree from lines of `data`: the first byte of a line says what to do (& 3: 0 a
// folder, entered when & 4; 1 a bookmark "title|address", without an address when there is
// no '|'; 2 back up one level; 3 a node of the kind byte >> 2), the rest is the text.
MemTree TreeFrom(std::string_view data) {
    MemTree tree;
    std::vector<NodeRef> levels{tree.Insert(kNoNode, kNavigatorRootText, StoreRoot)};
    while (!data.empty()) {
        std::size_t newline = data.find('\n');
        std::string_view line = data.substr(0, newline);
        data.remove_prefix(newline == std::string_view::npos ? data.size() : newline + 1);
        if (line.empty()) continue;
        const unsigned char op = static_cast<unsigned char>(line[0]);
        const std::string characters = Characters(line.substr(1));
        std::string_view text = characters;
        switch (op & 3) {
            case 0: {
                NodeRef folder = tree.Insert(levels.back(), text, Folder);
                if (op & 4) levels.push_back(folder);
                break;
            }
            case 1: {
                std::size_t bar = text.find('|');
                NodeRef bookmark = tree.Insert(levels.back(), text.substr(0, bar), Bookmark);
                if (bar != std::string_view::npos) {
                    tree.Insert(bookmark, text.substr(bar + 1), Address);
                }
                break;
            }
            case 2:
                if (levels.size() > 1) levels.pop_back();
                break;
            default:
                tree.Insert(levels.back(), text, op >> 2);
                break;
        }
    }
    return tree;
}

// What the file format carries: below the store root only folders and bookmarks (a
// non-empty title and exactly one address child, non-empty). Their texts are characters
// without a 0 byte (TreeFrom makes them so); every other character travels.
bool Carryable(const MemTree& tree) {
    std::vector<NodeRef> pending;
    for (NodeRef n = tree.FirstChild(tree.FirstChild(kNoNode)); n; n = tree.NextSibling(n)) {
        pending.push_back(n);
    }
    while (!pending.empty()) {
        NodeRef n = pending.back();
        pending.pop_back();
        std::string_view text = tree.TextOf(n);
        if (tree.Kind(n) == Folder) {
            for (NodeRef c = tree.FirstChild(n); c; c = tree.NextSibling(c)) pending.push_back(c);
        } else if (tree.Kind(n) == Bookmark) {
            NodeRef address = tree.FirstChild(n);
            if (text.empty() || !address || tree.NextSibling(address) ||
                tree.Kind(address) != Address || tree.FirstChild(address) ||
                tree.TextOf(address).empty()) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

[[noreturn]] void Fail(const char* what, const std::string& a, const std::string& b) {
    std::fprintf(stderr, "%s\n--- first:\n%s\n--- second:\n%s\n", what, a.c_str(), b.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);

    // The scanner alone, against the plain rules. These recurse per list level, so they
    // only take inputs of modest size.
    if (size <= 64 * 1024) {
        std::vector<char> buffer = MakeNavigatorBuffer(file);
        MemTree scanned;
        ReadNavigatorList(scanned.Insert(kNoNode, kNavigatorRootText, StoreRoot), buffer.data(),
                          size, scanned);
        std::vector<char> plainBuffer = MakeNavigatorBuffer(file);
        MemTree plain;
        NodeRef root = plain.Insert(kNoNode, kNavigatorRootText, StoreRoot);
        PlainReader(plainBuffer.data(), size, plain).Read(root);
        if (plain.Dump() != scanned.Dump()) {
            Fail("the reader and the plain rules differ", scanned.Dump(), plain.Dump());
        }
        if (plainBuffer != buffer) {
            Fail("the reader and the plain rules cut the buffer differently",
                 std::string(buffer.begin(), buffer.end()),
                 std::string(plainBuffer.begin(), plainBuffer.end()));
        }
    }

    // The whole reading: texts as characters. Every tree it makes can be carried by the file
    // format, so writing it in the encoding decided and reading again gives the same
    // characters, and writing that gives the same bytes.
    MemTree tree;
    const NavigatorEncoding encoding = ReadNavigatorFile(file, tree, 1252);
    const std::string dump = tree.Dump();
    if (!AllTextsAreUtf8(tree)) Fail("a text read is not UTF-8", dump, "");
    const std::string written = WriteTree(tree, encoding);
    MemTree back;
    ReadNavigatorFile(written, back, 1252);
    const std::string backDump = back.Dump();
    if (backDump != CarriedDump(tree)) Fail("read-write-read changed the tree", dump, backDump);
    const std::string rewritten = WriteTree(back, encoding);
    if (rewritten != written) Fail("a second write changed the bytes", written, rewritten);

    const MemTree made = TreeFrom(file);
    if (size > 0 && Carryable(made)) {
        const NavigatorEncoding& madeEncoding =
            kEncodings[data[size - 1] % (sizeof kEncodings / sizeof kEncodings[0])];
        const std::string madeWritten = WriteTree(made, madeEncoding);
        MemTree madeBack;
        ReadNavigatorFile(madeWritten, madeBack, madeEncoding.codePage);
        if (madeBack.Dump() != CarriedDump(made)) {
            Fail(("a carryable tree did not read back from " +
                  DescribeNavigatorEncoding(madeEncoding)).c_str(),
                 CarriedDump(made), madeBack.Dump());
        }
    }
    return 0;
}
