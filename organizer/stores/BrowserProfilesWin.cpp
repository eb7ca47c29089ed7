// Profile discovery in the application-data folders.
#include "BrowserProfilesWin.h"

#include <windows.h>
#include <shlobj.h>

#include "BrowserProfiles.h"

namespace {

// Where a Chromium-family browser keeps its user data, under local or roaming application data.
struct ChromiumPlace {
    Browser browser;
    bool roaming;
    const char* userData;  // below the application-data folder
    bool singleProfile;    // the folder is itself the profile (Opera)
};

// The order here sets the order of the found profiles, and through it the grouping of the store
// menu.
constexpr ChromiumPlace kChromiumPlaces[] = {
    {Browser::Chrome, false, "Google\\Chrome\\User Data", false},
    {Browser::Edge, false, "Microsoft\\Edge\\User Data", false},
    {Browser::Brave, false, "BraveSoftware\\Brave-Browser\\User Data", false},
    {Browser::Vivaldi, false, "Vivaldi\\User Data", false},
    {Browser::Opera, true, "Opera Software\\Opera Stable", true},
};

bool FileExists(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void AddChromiumProfiles(const ChromiumPlace& place, const std::string& base,
                         std::vector<BrowserProfile>& found) {
    std::string userData = base + "\\" + place.userData;
    // There is one lock per user-data folder, shared by all of its profiles.
    std::string lockPath = userData + "\\lockfile";
    std::string localState;
    ChromiumProfileList list;
    // Local State supplies the profile names. When it is missing or unreadable, the list stays
    // empty.
    if (ReadFileBytes(userData + "\\Local State", localState).storeError == BrowserStoreError::kNone) {
        list = ParseLocalState(localState);
    }
    if (place.singleProfile) {
        // A single-profile browser takes its name from the first listed profile, or "Default".
        std::string name = list.profiles.empty() ? "Default" : list.profiles.front().name;
        if (FileExists(userData + "\\Bookmarks")) {
            found.push_back({place.browser, name, userData, userData + "\\Bookmarks", lockPath});
        }
        return;
    }
    // Without a readable list, only the Default folder is tried.
    if (list.profiles.empty()) list.profiles.push_back({"Default", "Default"});
    for (const ChromiumProfile& p : list.profiles) {
        std::string folder = userData + "\\" + p.directory;
        // A profile is listed only when its Bookmarks is a file; a folder of that name does not
        // count.
        if (FileExists(folder + "\\Bookmarks")) {
            found.push_back({place.browser, p.name, folder, folder + "\\Bookmarks", lockPath});
        }
    }
}

void AddFirefoxProfiles(const std::string& roaming, std::vector<BrowserProfile>& found) {
    std::string firefox = roaming + "\\Mozilla\\Firefox";
    std::string ini;
    if (ReadFileBytes(firefox + "\\profiles.ini", ini).storeError != BrowserStoreError::kNone) {
        return;
    }
    for (const FirefoxProfile& p : ParseProfilesIni(ini, firefox).profiles) {
        // Firefox profiles come from profiles.ini, and each is kept only when places.sqlite exists
        // as a file. Its lock is parent.lock in its own folder.
        if (FileExists(p.path + "\\places.sqlite")) {
            found.push_back({Browser::Firefox, p.name, p.path, p.path + "\\places.sqlite",
                             p.path + "\\parent.lock"});
        }
    }
}

std::string SpecialFolder(int csidl) {
    char path[MAX_PATH] = "";
    // A failed lookup gives an empty string, which FindBrowserProfiles treats as no folder, so the
    // browsers kept there are skipped.
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, 0, path))) return std::string();
    return path;
}

}  // namespace

std::vector<BrowserProfile> FindBrowserProfiles(const std::string& localAppData,
                                                const std::string& roamingAppData) {
    std::vector<BrowserProfile> found;
    for (const ChromiumPlace& place : kChromiumPlaces) {
        const std::string& base = place.roaming ? roamingAppData : localAppData;
        if (!base.empty()) AddChromiumProfiles(place, base, found);
    }
    if (!roamingAppData.empty()) AddFirefoxProfiles(roamingAppData, found);
    return found;
}

std::vector<BrowserProfile> FindBrowserProfilesOnThisMachine() {
    return FindBrowserProfiles(SpecialFolder(CSIDL_LOCAL_APPDATA), SpecialFolder(CSIDL_APPDATA));
}
