// Finding a browser's profiles from its own files: a Chromium-family browser's "Local State"
// (JSON) and Firefox's "profiles.ini". A profile that would lead outside the browser's own
// folder is refused.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "Browsers.h"

struct ChromiumProfile {
    std::string directory;  // the folder in "User Data", e.g. "Default", "Profile 1"
    std::string name;       // as the browser shows it, e.g. "Jürgen"
};

struct ChromiumProfileList {
    BrowserStoreError error = BrowserStoreError::kNone;
    std::vector<ChromiumProfile> profiles;  // in the browser's order
    std::size_t refused = 0;                // entries whose folder name leads elsewhere
};

// The profiles of "Local State": profile.info_cache, ordered by profile.profiles_order where
// that names them. A profile without a name shows its folder's name.
ChromiumProfileList ParseLocalState(std::string_view bytes);

// True for a name that is one folder inside "User Data": not empty, not "." or "..", no
// path separator, drive colon or control character.
bool IsPlainFolderName(std::string_view name);

struct FirefoxProfile {
    std::string name;  // Name=, as the browser shows it
    std::string path;  // the profile folder, resolved against the browser's folder
};

struct FirefoxProfileList {
    std::vector<FirefoxProfile> profiles;  // in the file's order
    std::size_t refused = 0;               // entries whose Path leads outside the folder
};

// The [ProfileN] sections of "profiles.ini" in `firefoxFolder` (the folder holding the file,
// written with backslashes). IsRelative=1 paths are joined to that folder; absolute ones must
// lie inside it. Paths are returned with backslashes.
FirefoxProfileList ParseProfilesIni(std::string_view bytes, std::string_view firefoxFolder);

// Resolves a profile's Path= value; false when it leads outside `folder` (a ".." part, a
// drive or root in a relative path, an absolute path elsewhere) or is empty.
bool ResolveProfilePath(std::string_view folder, std::string_view path, bool isRelative,
                        std::string& resolved);
