// Browser names and the names of their bookmark roots in English and German.
#include "Browsers.h"

// Gives each Browser its caption name and the names its bookmark roots carry in the browser's
// interface, in English or German. The empty string after the switch is reached only by a value
// outside the six enumerators, and in ChromiumRootNamesOf every browser but Edge shares one set of
// names.
std::string_view BrowserName(Browser browser) {
    switch (browser) {
        case Browser::Chrome: return "Chrome";
        case Browser::Edge: return "Edge";
        case Browser::Brave: return "Brave";
        case Browser::Vivaldi: return "Vivaldi";
        case Browser::Opera: return "Opera";
        case Browser::Firefox: return "Firefox";
    }
    return "";
}

ChromiumRootNames ChromiumRootNamesOf(Browser browser, bool german) {
    if (browser == Browser::Edge) {
        if (german) return {"Favoritenleiste", "Weitere Favoriten", "Mobile Favoriten"};
        return {"Favorites bar", "Other favorites", "Mobile favorites"};
    }
    if (german) return {"Lesezeichenleiste", "Weitere Lesezeichen", "Mobile Lesezeichen"};
    return {"Bookmarks bar", "Other bookmarks", "Mobile bookmarks"};
}

FirefoxRootNames FirefoxRootNamesOf(bool german) {
    if (german) {
        return {"Lesezeichen-Menü", "Lesezeichen-Symbolleiste", "Weitere Lesezeichen",
                "Mobile Lesezeichen"};
    }
    return {"Bookmarks Menu", "Bookmarks Toolbar", "Other Bookmarks", "Mobile Bookmarks"};
}
