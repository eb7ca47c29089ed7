// Feeds arbitrary bytes to the Navigator reader and checks it against a plain byte-by-byte
// transcription of the scanning rules (same tree, same bytes cut in the buffer), then that
// what it read survives a write and a second read unchanged. The same bytes also describe a
// tree of arbitrary texts for the writer, which must read back whole whenever its texts are
// ones the file format can carry.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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

std::string WriteTree(const MemTree& tree) {
    std::string bytes;
    WriteNavigatorFile(tree, tree.FirstChild(kNoNode),
                       [&](std::string_view chunk) {
                           bytes.append(chunk);
                           return true;
                       },
                       [] { return 1234567890ul; });
    return bytes;
}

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
        std::string_view text = line.substr(1);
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

bool Holds(std::string_view text, std::string_view forbidden) {
    return text.find_first_of(forbidden) == std::string_view::npos;
}

// What the file format carries: below the store root only folders (names without '<' or a
// 0 byte) and bookmarks (a non-empty title without '<' or a 0 byte, and exactly one address
// child, non-empty, without '"' or a 0 byte).
bool Carryable(const MemTree& tree) {
    static const std::string_view kNotInNames("<\0", 2);
    static const std::string_view kNotInAddresses("\"\0", 2);
    std::vector<NodeRef> pending;
    for (NodeRef n = tree.FirstChild(tree.FirstChild(kNoNode)); n; n = tree.NextSibling(n)) {
        pending.push_back(n);
    }
    while (!pending.empty()) {
        NodeRef n = pending.back();
        pending.pop_back();
        std::string_view text = tree.TextOf(n);
        if (!Holds(text, kNotInNames)) return false;
        if (tree.Kind(n) == Folder) {
            for (NodeRef c = tree.FirstChild(n); c; c = tree.NextSibling(c)) pending.push_back(c);
        } else if (tree.Kind(n) == Bookmark) {
            NodeRef address = tree.FirstChild(n);
            if (text.empty() || !address || tree.NextSibling(address) ||
                tree.Kind(address) != Address || tree.FirstChild(address) ||
                tree.TextOf(address).empty() || !Holds(tree.TextOf(address), kNotInAddresses)) {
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
    std::vector<char> buffer = MakeNavigatorBuffer(file);
    MemTree tree;
    ReadNavigatorBuffer(buffer, tree);
    const std::string dump = tree.Dump();

    // The plain reader recurses per list level, so it only takes inputs of modest size.
    if (size <= 64 * 1024) {
        std::vector<char> plainBuffer = MakeNavigatorBuffer(file);
        MemTree plain;
        NodeRef root = plain.Insert(kNoNode, kNavigatorRootText, StoreRoot);
        PlainReader(plainBuffer.data(), size, plain).Read(root);
        if (plain.Dump() != dump) Fail("the reader and the plain rules differ", dump, plain.Dump());
        if (plainBuffer != buffer) {
            Fail("the reader and the plain rules cut the buffer differently",
                 std::string(buffer.begin(), buffer.end()),
                 std::string(plainBuffer.begin(), plainBuffer.end()));
        }
    }

    // Every tree the reader makes can be carried by the file format: folder names hold no
    // '<' or 0 byte, titles are never empty and hold no '<' or 0 byte, addresses are never
    // empty and hold no '"' or 0 byte. So writing and reading again gives the same tree,
    // and writing that tree gives the same bytes.
    const std::string written = WriteTree(tree);
    MemTree back;
    ReadNavigatorFile(written, back);
    const std::string backDump = back.Dump();
    if (backDump != dump) Fail("read-write-read changed the tree", dump, backDump);
    const std::string rewritten = WriteTree(back);
    if (rewritten != written) Fail("a second write changed the bytes", written, rewritten);

    const MemTree made = TreeFrom(file);
    const std::string madeWritten = WriteTree(made);
    if (Carryable(made)) {
        MemTree madeBack;
        ReadNavigatorFile(madeWritten, madeBack);
        if (madeBack.Dump() != made.Dump()) {
            Fail("a carryable tree did not read back", made.Dump(), madeBack.Dump());
        }
    }
    return 0;
}
