// MemTree: nodes in fixed blocks linked by index, texts packed into a block arena. Every walk
// follows the links in a loop, so depth costs nothing but the nodes themselves.
#include "MemTree.h"

#include <cstring>

namespace {

constexpr std::uint32_t kMaxNodes = 0xFFFFFFFFu;  // index + 1 must fit the 32-bit links

// Digits are written backwards from the end of the buffer. The magnitude is taken in unsigned
// arithmetic, so the most negative long long cannot overflow. For example, -305 writes '5', '0',
// '3' and then '-'.
void AppendNumber(std::string& out, long long value) {
    char digits[24];
    unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value)
                  : static_cast<unsigned long long>(value);
    char* p = digits + sizeof digits;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--p = '-';
    out.append(p, static_cast<std::size_t>(digits + sizeof digits - p));
}

// Control bytes, DEL, each byte from 0x80 up (so UTF-8 text too) and the backslash itself are
// escaped. The output is then pure ASCII, and a literal backslash cannot be read as the start of
// an escape.
bool NeedsEscape(unsigned char c) { return c < 0x20 || c >= 0x7F || c == '\\'; }

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    // Bytes between escapes are copied as one run per append. For example, byte 0xC3 becomes the
    // four characters \xc3.
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!NeedsEscape(c)) continue;
        out.append(text.data() + runStart, i - runStart);
        if (c == '\\') {
            out.append("\\\\", 2);
        } else {
            const char escape[4] = {'\\', 'x', kHex[c >> 4], kHex[c & 0xF]};
            out.append(escape, 4);
        }
        runStart = i + 1;
    }
    out.append(text.data() + runStart, text.size() - runStart);
}

const MemTree::Node* MemTree::Find(NodeRef node) const {
    // Valid refs run from 1 to size_, and ref n is stored at index n - 1.
    if (node == kNoNode || node > size_) return nullptr;
    return &At(node - 1);
}

const char* MemTree::StoreText(std::string_view text) {
    // An empty text stores no pointer, and readers test textLength before they use text.
    if (text.empty()) return nullptr;
    if (text.size() > textRoom_) {
        // A text this long gets a block of its own, and the current block's free space stays
        // available for later short texts.
        if (text.size() >= kOwnBlockText) {
            textBlocks_.push_back(std::make_unique<char[]>(text.size()));
            std::memcpy(textBlocks_.back().get(), text.data(), text.size());
            return textBlocks_.back().get();
        }
        // The rest of the current block stays unused: at most kOwnBlockText of each block.
        textBlocks_.push_back(std::make_unique<char[]>(kTextBlockSize));
        textFree_ = textBlocks_.back().get();
        textRoom_ = kTextBlockSize;
    }
    // Blocks are never moved or freed while the tree lives, so the returned pointer stays valid.
    char* stored = textFree_;
    std::memcpy(stored, text.data(), text.size());
    textFree_ += text.size();
    textRoom_ -= text.size();
    return stored;
}

NodeRef MemTree::Insert(NodeRef parent, std::string_view text, int kind) {
    // A parent must already exist, so a child's ref is always greater than its parent's.
    if (parent != kNoNode && !Find(parent)) return kNoNode;
    // The length must fit the 32-bit textLength field.
    if (text.size() >= 0xFFFFFFFFu || size_ >= kMaxNodes) return kNoNode;

    // A new block is allocated when the next node's block index reaches the number of blocks
    // already held.
    if ((size_ >> kNodeBlockShift) == nodeBlocks_.size()) {
        nodeBlocks_.push_back(std::make_unique<Node[]>(kNodesPerBlock));
    }
    const std::uint32_t self = static_cast<std::uint32_t>(size_ + 1);
    Node& node = At(size_);
    node.text = StoreText(text);
    node.parent = static_cast<std::uint32_t>(parent);
    node.firstChild = node.lastChild = node.next = 0;
    node.textLength = static_cast<std::uint32_t>(text.size());
    node.kind = kind;
    ++size_;

    // Top-level nodes are the children of kNoNode and are held in firstTop_ and lastTop_. Each new
    // node is appended at the last child, so siblings keep insertion order in constant time.
    std::uint32_t* first = &firstTop_;
    std::uint32_t* last = &lastTop_;
    if (parent != kNoNode) {
        Node& p = At(parent - 1);
        first = &p.firstChild;
        last = &p.lastChild;
    }
    // A last link of 0 means the list is empty, and the new node then becomes the first as well.
    if (*last) {
        At(*last - 1).next = self;
    } else {
        *first = self;
    }
    *last = self;
    return self;
}

NodeRef MemTree::FirstChild(NodeRef node) const {
    // kNoNode asks for the first top-level node.
    if (node == kNoNode) return firstTop_;
    const Node* n = Find(node);
    return n ? n->firstChild : kNoNode;
}

NodeRef MemTree::NextSibling(NodeRef node) const {
    const Node* n = Find(node);
    return n ? n->next : kNoNode;
}

NodeRef MemTree::Parent(NodeRef node) const {
    const Node* n = Find(node);
    return n ? n->parent : kNoNode;
}

int MemTree::Kind(NodeRef node) const {
    const Node* n = Find(node);
    return n ? n->kind : -1;
}

std::string_view MemTree::TextOf(NodeRef node) const {
    const Node* n = Find(node);
    if (!n || n->textLength == 0) return {};
    return std::string_view(n->text, n->textLength);
}

void MemTree::Text(NodeRef node, std::string& out) const {
    std::string_view text = TextOf(node);
    if (text.empty()) {
        out.clear();
    } else {
        out.assign(text.data(), text.size());
    }
}

// Emits one line per node in depth-first preorder: depth, tab, kind, tab, escaped text. For
// example, a top-level folder of kind 2 named Menu gives "0\t2\tMenu\n".
std::string MemTree::Dump() const {
    std::string out;
    std::uint32_t current = firstTop_;
    long long depth = 0;
    while (current) {
        const Node& node = At(current - 1);
        AppendNumber(out, depth);
        out += '\t';
        AppendNumber(out, node.kind);
        out += '\t';
        if (node.textLength) AppendEscaped(out, std::string_view(node.text, node.textLength));
        out += '\n';

        if (node.firstChild) {
            current = node.firstChild;
            ++depth;
            continue;
        }
        // Climb until a node with a next sibling; past the last top-level node we are done.
        while (current) {
            const Node& up = At(current - 1);
            if (up.next) {
                current = up.next;
                break;
            }
            // A top-level node's parent is 0, which ends both loops once the last top-level node
            // has no sibling.
            current = up.parent;
            --depth;
        }
    }
    return out;
}
