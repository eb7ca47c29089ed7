// loadText, FormatText and showError.
#include "Texts.h"

#include <windows.h>

#include <cstring>

#include "AppState.h"
#include "ErrorNumbers.h"
#include "TextRules.h"

namespace {
constexpr int kTextBufferSize = 256;
}

// Reads string n plus the language base into a fresh zero-filled 256-character buffer; a missing
// string gives null rather than an empty buffer.
TextBuffer loadText(int n) {
    // Only English and German have texts; any other base would find nothing at all.
    unsigned base = TextLanguageBase(app.languageBase);
    TextBuffer text(new char[kTextBufferSize]());
    // LoadStringA cuts a longer string to fit the buffer, so texts over 255 characters arrive
    // shortened.
    if (LoadStringA(app.instance, base + n, text.get(), kTextBufferSize) <= 0) return nullptr;
    return text;
}

std::string FormatText(int n, const char* arg) {
    TextBuffer text = loadText(n);
    if (!text) return std::string();
    return FillPlaceholder(text.get(), arg ? arg : "");
}

void showError(const char* message, int errorNumber) {
    std::string report = message ? message : "";
    report += "  ";
    // An error number without its own text falls back to a plain line such as "Error 17".
    TextBuffer reason = HasErrorText(errorNumber) ? loadText(errorNumber) : nullptr;
    if (reason) {
        report += reason.get();
    } else {
        report += "Error " + std::to_string(errorNumber);
    }
    MessageBoxA(app.mainWindow, report.c_str(), kAppTitle, MB_SETFOREGROUND | MB_ICONINFORMATION);
}
