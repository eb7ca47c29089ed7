// Text rules; see TextRules.h.
#include "TextRules.h"

#include "SettingsBytes.h"

std::uint16_t TextLanguageBase(std::uint16_t languageBase) {
    // Only the German base is kept; any other value, an unknown one included, falls back to
    // English.
    return languageBase == kGermanBase ? kGermanBase : kEnglishBase;
}

std::string FillPlaceholder(std::string_view text, std::string_view arg) {
    std::string result(text);
    std::size_t at = result.find("%s");
    // Only the first "%s" is replaced, and `arg` goes in as it is, so a "%s" inside `arg` is not
    // filled again.
    if (at != std::string::npos) result.replace(at, 2, arg);
    return result;
}

void TrimSpaces(std::string& text) {
    std::size_t first = text.find_first_not_of(' ');
    // Empty text or text of blanks only ends up empty.
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    std::size_t last = text.find_last_not_of(' ');
    text = text.substr(first, last - first + 1);
}
