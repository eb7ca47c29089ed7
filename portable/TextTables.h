// The tables behind the text conversions, generated at build time by
// buildtools/texttables.py (code pages from Python's codecs, the HTML named character
// references from html.entities).
#pragma once
#include <cstddef>
#include <cstdint>

struct CodePagePair {
    std::uint16_t character;
    unsigned char byte;
};

struct CodePageTable {
    int codePage;
    // The character of each byte 0x80..0xFF; the bytes below are ASCII. A byte the code page
    // leaves undefined has a character of its own too (C1 control or private use), so every
    // byte survives reading and writing.
    const std::uint16_t* characters;
    // The same 128 pairs sorted by character, for writing.
    const CodePagePair* bytes;
    // The byte of each character U+0080..U+07FF, 0 for none: the common case of writing.
    const unsigned char* lowBytes;
};

struct NamedReference {
    const char* name;  // without '&' and ';'
    std::size_t nameLength;
    const char* text;  // UTF-8, one or two characters, at most 8 bytes
    std::size_t textLength;
};

extern const CodePageTable kCodePageTables[];
extern const std::size_t kCodePageTableCount;
extern const NamedReference kNamedReferences[];
extern const std::size_t kNamedReferenceCount;
extern const std::size_t kLongestReferenceName;
