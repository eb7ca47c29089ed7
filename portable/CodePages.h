// Characters and bytes: UTF-8 checked and decoded, and the 8-bit code pages a bookmark file
// may be written in, both ways.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "TextTables.h"

inline constexpr int kUtf8CodePage = 65001;
// The legacy code page where the system names none of ours.
inline constexpr int kDefaultLegacyCodePage = 1252;

// The table of `codePage`, or null when the program has none for it.
const CodePageTable* FindCodePageTable(int codePage);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF). Runs of ASCII are checked eight bytes at a time.
bool IsValidUtf8(std::string_view text);

// From a byte above 0x7F at `at`: where the run of well-formed sequences there ends (at
// ASCII or the text's end), or std::string_view::npos when it holds a malformed one.
std::size_t Utf8RunEnd(std::string_view text, std::size_t at);

// Decodes the well-formed sequence at `text[at]` (a lead byte >= 0x80) into `character` and
// returns its length, or returns 0 when no well-formed sequence starts there.
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& character);

// Writes `character` (at most U+10FFFF) as UTF-8 to `out` (room for 4 bytes); returns the
// number of bytes.
std::size_t WriteUtf8(char32_t character, char* out);
void AppendUtf8(std::string& out, char32_t character);

// The character of byte `byte` (>= 0x80) in `table`.
inline char32_t CharacterOfByte(const CodePageTable& table, unsigned char byte) {
    return table.characters[byte - 0x80];
}

// The byte of `character` (>= 0x80) in `table`, or 0 when the code page lacks it.
unsigned char ByteOfCharacter(const CodePageTable& table, char32_t character);

// Checks a text given in pieces as it arrives (a file read in chunks), each piece while it is
// still in the cache: a sequence may be split between two pieces.
class Utf8Check {
public:
    void Add(std::string_view piece);
    // Whether everything added is well-formed UTF-8, ending with a whole sequence.
    bool Valid() const { return valid_ && pendingSize_ == 0; }

private:
    bool valid_ = true;
    unsigned char pending_[4] = {};  // the start of a sequence the last piece cut
    std::size_t pendingSize_ = 0;
};

// Whether any byte of `text` is 0x80 or above.
bool HasHighByte(std::string_view text);
