// Internet Shortcut file bytes.
#include "ShortcutText.h"

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool InternetShortcutText(std::string_view address, std::string& bytes) {
    if (HasLineBreak(address)) return false;
    static constexpr std::string_view kHead = "[InternetShortcut]\r\nURL=";
    static constexpr std::string_view kTail = "\r\n";
    bytes.clear();
    bytes.reserve(kHead.size() + address.size() + kTail.size());
    bytes.append(kHead).append(address).append(kTail);
    return true;
}
