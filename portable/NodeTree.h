// The two small interfaces through which the store readers and writers see a tree, so the
// same code fills or walks the tree-view control in the organizer and an in-memory tree in
// the tests, the fuzzer, the benchmark and tavodump.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// An opaque node handle: an HTREEITEM in the organizer, an index in MemTree. 0 is "none".
using NodeRef = std::uintptr_t;
inline constexpr NodeRef kNoNode = 0;

class NodeSink {
public:
    // Appends a node of `kind` with `text` as last child of `parent` (kNoNode: the top
    // level). Returns the new node, or kNoNode when the tree refused it.
    virtual NodeRef Insert(NodeRef parent, std::string_view text, int kind) = 0;

protected:
    ~NodeSink() = default;
};

class NodeSource {
public:
    virtual NodeRef FirstChild(NodeRef node) const = 0;  // kNoNode: the first top-level node
    virtual NodeRef NextSibling(NodeRef node) const = 0;
    virtual int Kind(NodeRef node) const = 0;
    // Replaces `out` with the node's whole text.
    virtual void Text(NodeRef node, std::string& out) const = 0;
    // The node's whole text without a copy where the tree keeps it as it is (the view lasts
    // until the tree changes); otherwise filled into `scratch`.
    virtual std::string_view TextView(NodeRef node, std::string& scratch) const {
        Text(node, scratch);
        return scratch;
    }

protected:
    ~NodeSource() = default;
};
