// Texts from setup's own string table in the chosen language, and what every setup dialog
// does when it opens.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

// A text buffer from loadText; it owns its 256 characters.
using TextBuffer = std::unique_ptr<char[]>;

// String n + language base (English for a base without texts), or null when there is none.
TextBuffer loadText(int n);

// Text n, or an empty string when there is none.
std::string TextOf(int n);

// Gives every child control whose number has a text that text.
void LocalizeDialogTexts(HWND dialog);

// System menu, class icon, centred on the screen and topmost.
void PlaceSetupDialog(HWND dialog);
