// An in-memory bookmark tree with the tree-view control's shape: nodes with a kind and a
// text, appended as last children. Used by tavodump, the tests, the fuzzer and the benchmark.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "NodeTree.h"

class MemTree final : public NodeSink, public NodeSource {
public:
    MemTree() = default;
    MemTree(const MemTree&) = delete;
    MemTree& operator=(const MemTree&) = delete;
    MemTree(MemTree&&) = default;
    MemTree& operator=(MemTree&&) = default;

    // Refuses (kNoNode) a parent that is not a node of this tree, a text of 4 GiB or more,
    // and a node past the 4,294,967,295th.
    NodeRef Insert(NodeRef parent, std::string_view text, int kind) override;
    NodeRef FirstChild(NodeRef node) const override;
    NodeRef NextSibling(NodeRef node) const override;
    int Kind(NodeRef node) const override;
    void Text(NodeRef node, std::string& out) const override;
    std::string_view TextView(NodeRef node, std::string&) const override { return TextOf(node); }

    std::string_view TextOf(NodeRef node) const;
    NodeRef Parent(NodeRef node) const;
    std::size_t Size() const { return size_; }

    // One line per node, pre-order: depth (top level 0), tab, kind, tab, the text with
    // backslash as "\\" and bytes below 0x20, 0x7F and above 0x7F as "\xhh".
    std::string Dump() const;

private:
    // Nodes and texts live in fixed blocks that never move, so growing the tree copies
    // nothing and a big tree costs little more than its texts and its links.
    static constexpr std::size_t kNodeBlockShift = 12;
    static constexpr std::size_t kNodesPerBlock = std::size_t{1} << kNodeBlockShift;
    static constexpr std::size_t kTextBlockSize = 256 * 1024;
    static constexpr std::size_t kOwnBlockText = 16 * 1024;  // longer texts get a block each

    struct Node {
        const char* text;
        std::uint32_t parent, firstChild, lastChild, next;  // index + 1; 0 = none
        std::uint32_t textLength;
        std::int32_t kind;
    };

    const Node* Find(NodeRef node) const;
    Node& At(std::size_t index) {
        return nodeBlocks_[index >> kNodeBlockShift][index & (kNodesPerBlock - 1)];
    }
    const Node& At(std::size_t index) const {
        return nodeBlocks_[index >> kNodeBlockShift][index & (kNodesPerBlock - 1)];
    }
    const char* StoreText(std::string_view text);

    std::vector<std::unique_ptr<Node[]>> nodeBlocks_;
    std::size_t size_ = 0;
    std::uint32_t firstTop_ = 0, lastTop_ = 0;  // index + 1; 0 = none
    std::vector<std::unique_ptr<char[]>> textBlocks_;  // the node texts, packed
    char* textFree_ = nullptr;                         // free room in the current text block
    std::size_t textRoom_ = 0;
};

// Appends `text` escaped as Dump writes it.
void AppendEscaped(std::string& out, std::string_view text);
