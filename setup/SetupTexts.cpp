// loadText, LocalizeDialogTexts and PlaceSetupDialog.
#include "SetupTexts.h"

#include "SetupRules.h"
#include "SetupState.h"

namespace {
constexpr int kTextBufferSize = 256;

BOOL CALLBACK LocalizeChild(HWND child, LPARAM) {
    int id = GetDlgCtrlID(child);
    if (id > 0) {
        if (TextBuffer text = loadText(id)) SetWindowTextA(child, text.get());
    }
    return TRUE;  // the walk never stops early
}
}  // namespace

TextBuffer loadText(int n) {
    // Only English and German have texts: any other stored base reads English.
    unsigned base = TextLanguageBase(setup.languageBase);
    TextBuffer text(new char[kTextBufferSize]());
    if (LoadStringA(setup.instance, base + n, text.get(), kTextBufferSize) <= 0) return nullptr;
    return text;
}

std::string TextOf(int n) {
    TextBuffer text = loadText(n);
    return text ? std::string(text.get()) : std::string();
}

void LocalizeDialogTexts(HWND dialog) { EnumChildWindows(dialog, LocalizeChild, 0); }

void PlaceSetupDialog(HWND dialog) {
    SetWindowLongA(dialog, GWL_STYLE, GetWindowLongA(dialog, GWL_STYLE) | WS_SYSMENU);
    SetClassLongPtrA(dialog, GCLP_HICON, reinterpret_cast<LONG_PTR>(setup.dialogIcon));
    RECT rect;
    GetWindowRect(dialog, &rect);
    int x = (GetSystemMetrics(SM_CXFULLSCREEN) - (rect.right - rect.left)) / 2;
    int y = (GetSystemMetrics(SM_CYFULLSCREEN) - (rect.bottom - rect.top)) / 2;
    // SWP_FRAMECHANGED: the system menu added above needs the caption redrawn to show.
    SetWindowPos(dialog, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_FRAMECHANGED);
}
