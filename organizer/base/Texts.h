// Language-dependent texts from the string table, and the one way a failed store
// operation is reported.
#pragma once
#include <memory>
#include <string>

// A text buffer from loadText; it owns its 256 characters.
using TextBuffer = std::unique_ptr<char[]>;

// String n + languageBase (English for a base without texts), or null when there is none.
TextBuffer loadText(int n);

// Text n with its "%s" replaced by `arg` (the argument is never read as a format). An empty
// string when the text does not exist.
std::string FormatText(int n, const char* arg);

// Shows `message`, two blanks and the reason text of `errorNumber` in a message box.
void showError(const char* message, int errorNumber);
