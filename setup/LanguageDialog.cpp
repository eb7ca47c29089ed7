// Dialog 200, the language choice: English or German for every text loaded afterwards.
#include "LanguageDialog.h"

#include <windows.h>

#include "SettingsBytes.h"
#include "SetupState.h"
#include "SetupTexts.h"
#include "resources/SetupIds.h"

namespace {

enum { kLanguageNext = 1, kLanguageQuit = 2 };

BOOL Language_OnInitDialog(HWND dialog) {
    // LoadIconA hands out one shared icon per resource for the module's lifetime: the
    // system frees it, never the dialog (DestroyIcon would pull it from under the next
    // dialog that loads it).
    HICON icon = LoadIconA(setup.instance, MAKEINTRESOURCEA(IDI_LANGUAGE));
    SendDlgItemMessageA(dialog, IDC_LANGUAGE_ICON, STM_SETIMAGE, IMAGE_ICON,
                        reinterpret_cast<LPARAM>(icon));
    int checked = setup.languageBase == kEnglishBase  ? IDC_ENGLISH
                  : setup.languageBase == kGermanBase ? IDC_GERMAN
                                                      : 0;
    if (checked) SendDlgItemMessageA(dialog, checked, BM_SETCHECK, BST_CHECKED, 0);
    PlaceSetupDialog(dialog);
    return FALSE;
}

void Language_OnCommand(HWND dialog, int id, int notification) {
    if (id == IDOK) EndDialog(dialog, kLanguageNext);
    if (id == IDCANCEL) EndDialog(dialog, kLanguageQuit);
    if (notification == BN_CLICKED) {
        if (id == IDC_ENGLISH) setup.languageBase = kEnglishBase;
        if (id == IDC_GERMAN) setup.languageBase = kGermanBase;
    }
}

// The heading looks like an active title bar.
INT_PTR Language_OnCtlColorStatic(HDC dc, HWND control) {
    if (GetDlgCtrlID(control) != IDC_LANGUAGE_HEADING) return FALSE;
    SetBkColor(dc, GetSysColor(COLOR_ACTIVECAPTION));
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_ACTIVECAPTION));
}

INT_PTR CALLBACK LanguageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return Language_OnInitDialog(dialog);
    case WM_COMMAND:
        Language_OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
        return Language_OnCtlColorStatic(reinterpret_cast<HDC>(wParam),
                                         reinterpret_cast<HWND>(lParam));
    }
    return FALSE;
}

}  // namespace

bool RunLanguageDialog() {
    return DialogBoxParamA(setup.instance, MAKEINTRESOURCEA(IDD_LANGUAGE), nullptr,
                           LanguageDialogProc, 0) == kLanguageNext;
}
