// Choosing a pane's store: the menu of the stores found on this machine that a click on a
// pane's icon in the caption strip opens, the choice applied to the pane, and the choice
// remembered per pane for the user.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct BookmarkPane;

// A store a pane can show.
struct StoreChoice {
    int kind = 0;             // StoreKind
    std::string path;         // a bookmark file or a profile's store; empty: found as today
    std::string profileName;  // a browser profile's name as its browser shows it
    std::string lockPath;     // a browser profile's lock
    std::string folder;       // a browser profile's folder: what the remembered choice names
};

// The stores the menu offers: the Favorites folder, the Navigator file, then every browser
// profile found, grouped by browser.
std::vector<StoreChoice> StoreChoicesOnThisMachine();

// Makes `choice` the pane's store and loads it. `remember`: store the choice for the user.
void ApplyStoreChoice(BookmarkPane* pane, const StoreChoice& choice, bool remember);

// At the pane's creation, before its first load: the store the user chose for it last time.
// A store that has gone leaves the pane on its own store and says so in the status bar.
void RestoreStoreChoice(BookmarkPane* pane);

// Shows the store menu for the pane at screen point `at` and applies what is chosen.
void ShowStoreMenu(BookmarkPane* pane, POINT at);

// The caption strip's left button: over a pane's icon it opens that pane's store menu.
// True when the point (strip client coordinates) was over an icon.
bool OnCaptionStripClick(HWND strip, POINT point);

// The remembered choice's registry text for `choice`.
std::string ChoiceText(const StoreChoice& choice);
