// An in-memory bookmark tree with the tree-view control's shape: nodes with a kind and a
// text, appended as last children. Used by tavodump, the tests, the fuzzer and the benchmark.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "NodeTree.h"

class MemTree final : public NodeSink, public NodeSource {
public:
    NodeRef Insert(NodeRef parent, std::string_view text, int kind) override;
    NodeRef FirstChild(NodeRef node) const override;
    NodeRef NextSibling(NodeRef node) const override;
    int Kind(NodeRef node) const override;
    void Text(NodeRef node, std::string& out) const override;

    std::string_view TextOf(NodeRef node) const;
    NodeRef Parent(NodeRef node) const;
    std::size_t Size() const { return nodes_.size(); }

    // One line per node, pre-order: depth (top level 0), tab, kind, tab, the text with
    // backslash as "\\" and bytes below 0x20, 0x7F and above 0x7F as "\xhh".
    std::string Dump() const;

private:
    struct Node {
        std::uint32_t parent, firstChild, lastChild, next;  // index + 1; 0 = none
        std::uint32_t textLength;
        std::uint64_t textOffset;
        int kind;
    };
    std::vector<Node> nodes_;
    std::vector<NodeRef> topLevel_;
    std::string texts_;  // all node texts, back to back
};

// Appends `text` escaped as Dump writes it.
void AppendEscaped(std::string& out, std::string_view text);
