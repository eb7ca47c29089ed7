// Favorites names and path limits; see FavoritesNames.h.
#include "FavoritesNames.h"

#include <array>

#include "ErrorNumbers.h"
#include "TextCompare.h"

namespace {

constexpr std::string_view kInvalidCharacters = "\\/:*?\"<>|";

// Bytes 0x01-0x1F and the nine listed characters count as invalid. NUL and every byte from 0x80 up
// are kept, so the bytes of UTF-8 characters pass through unchanged.
bool IsInvalidCharacter(char c) {
    auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x01 && byte <= 0x1F) || kInvalidCharacters.find(c) != std::string_view::npos;
}

}  // namespace

void MakeValidFileName(std::string& name) {
    for (char& c : name) {
        if (IsInvalidCharacter(c)) c = '_';
    }
}

bool IsReservedDeviceName(std::string_view name) {
    // The stem ends at the first dot, so "con.txt" and "Con.tar.gz" both test "Con". With no dot,
    // find returns npos and substr keeps the whole name.
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
    for (std::string_view device : kPlain) {
        if (EqualFolded(stem, device)) return true;
    }
    // Only a four-character stem ending in 1-9 matches, so "COM0" and "COM10" are not reserved
    // here.
    if (stem.size() == 4 && stem[3] >= '1' && stem[3] <= '9') {
        std::string_view prefix = stem.substr(0, 3);
        return EqualFolded(prefix, "COM") || EqualFolded(prefix, "LPT");
    }
    return false;
}

int MakeFavoritesName(std::string& title, NameUse use) {
    MakeValidFileName(title);
    if (use == NameUse::Folder) {
        // For example, "a. ." keeps "a", while "..." has no other character, becomes empty and
        // then fails with error 19.
        std::size_t end = title.find_last_not_of(". ");
        title.resize(end == std::string::npos ? 0 : end + 1);
        if (!title.empty() && title[0] == '.') title[0] = '_';
    }
    if (title.empty() || IsReservedDeviceName(title)) return kInvalidArgumentError;
    return 0;
}
