// The Navigator bookmark file's texts as characters: which encoding a file is in, how a text
// cut out of the file becomes UTF-8 characters, and how characters go back into the file's
// form (escaped, in the file's encoding, with "&#N;" for what the encoding cannot hold).
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "CodePages.h"

// What a reading decided about its file, kept until the next write. Zero-filled it is a store
// that has not been read: a new file, written as UTF-8 with the META line.
struct NavigatorEncoding {
    // kUtf8CodePage, or a code page FindCodePageTable knows; 0 counts as kUtf8CodePage.
    int codePage;
    // The file began with a UTF-8 byte-order mark; it is written again.
    bool byteOrderMark;
    // Set by the organizer when its tree could not hold every character read (they show as
    // '?'): writing the tree would destroy them, so the store is not written.
    bool textsLost;
    // The charset a META tag of the file named, as written there; empty when there was none.
    char metaCharset[32];
};

// Decides the encoding of `file` (the whole file): a UTF-8 byte-order mark means UTF-8; else
// a charset the program knows, named by a META tag in the first 4 KiB; else UTF-8 when the
// whole file is valid UTF-8; else `legacyCodePage` (the system's ANSI code page), or 1252 when
// the program has no table for it. A file declared UTF-8 (by its mark or its META) whose
// bytes are not valid UTF-8 is read in the legacy code page: its bytes then survive a save.
// `checked`, when given, has seen the whole file (as it was read) and answers for its bytes.
NavigatorEncoding DecideNavigatorEncoding(std::string_view file, int legacyCodePage,
                                          const Utf8Check* checked = nullptr);

// The code page a charset name stands for (case-insensitive): 65001, 874, 1250-1258, 1252 for
// ISO-8859-1, latin1 and US-ASCII (as browsers read them), 28592, 28605; 0 for other names.
int CodePageOfCharset(std::string_view name);

// A human-readable name of the decision, for tools ("windows-1252", "UTF-8 with byte-order
// mark", ...).
std::string DescribeNavigatorEncoding(const NavigatorEncoding& encoding);

// The charset the header's META line names for `encoding`, or empty for no META line: a
// UTF-8 store always has one, a legacy store keeps the one its file had.
std::string_view HeaderCharset(const NavigatorEncoding& encoding);

// Turns texts cut out of a file into characters (UTF-8): converted from the file's code page,
// then every character reference decoded.
class NavigatorTextDecoder {
public:
    explicit NavigatorTextDecoder(const NavigatorEncoding& encoding);

    // The text as characters: `raw` itself when nothing needs converting or decoding (no '&',
    // and no byte above 0x7F in a legacy file), otherwise a view of a buffer of the decoder's
    // that the next call reuses.
    std::string_view Decode(std::string_view raw);

    // Whether bytes above 0x7F need converting (a legacy file), besides every '&'.
    bool ConvertsHighBytes() const { return table_ != nullptr; }

private:
    // A buffer of at least `size` bytes.
    char* Room(std::size_t size);

    const CodePageTable* table_;  // null: UTF-8
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
};

// Puts characters (UTF-8) into the file's form. A title has & < > " ' escaped as browsers
// write them and U+001A as "&#26;"; an address has " < > and U+001A percent-encoded and an
// '&' escaped only where a reference would otherwise be read. Then characters the encoding
// cannot hold become "&#N;" (and a malformed UTF-8 byte the character U+FFFD).
class NavigatorTextEncoder {
public:
    explicit NavigatorTextEncoder(const NavigatorEncoding& encoding);

    // The title or address as written: `text` itself when nothing changes, otherwise a view of
    // a buffer of the encoder's that the next call reuses.
    std::string_view Title(std::string_view text) { return Encode(text, false); }
    std::string_view Address(std::string_view text) { return Encode(text, true); }

private:
    std::string_view Encode(std::string_view text, bool address);
    // Writes the text's file form into the buffer (`converted_`); true when a byte that can
    // start a UTF-8 sequence was written.
    bool Convert(std::string_view text, bool address, bool wellFormed,
                 bool leadBytesAsReferences);
    // A buffer of at least `size` bytes.
    char* Room(std::size_t size);

    const CodePageTable* table_;  // null: UTF-8
    // The next reading decides by the bytes (no META names this code page): a legacy text
    // must then never look like UTF-8.
    bool guardLegacy_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    std::string_view converted_;
};
