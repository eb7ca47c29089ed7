// Dialog 100, the licence agreement in the chosen language.
#include "AgreementDialog.h"

#include <windows.h>

#include <string>

#include "SetupRules.h"
#include "SetupState.h"
#include "SetupTexts.h"
#include "resources/SetupIds.h"

namespace {

enum { kAgreementAccepted = 1, kAgreementQuit = 2 };

void SetTextOf(HWND window, int n) {
    if (TextBuffer text = loadText(n)) SetWindowTextA(window, text.get());
}

// The agreement resource holds the text without a terminator: its size is its length.
std::string AgreementText() {
    int id = IDR_AGREEMENT + TextLanguageBase(setup.languageBase);
    HRSRC found = FindResourceA(setup.instance, MAKEINTRESOURCEA(id), RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(setup.instance, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return std::string();
    return std::string(static_cast<const char*>(bytes), SizeofResource(setup.instance, found));
}

BOOL Agreement_OnInitDialog(HWND dialog) {
    SetTextOf(dialog, TXT_AGREEMENT_CAPTION);
    SetTextOf(GetDlgItem(dialog, IDOK), TXT_AGREE);
    SetTextOf(GetDlgItem(dialog, IDCANCEL), TXT_QUIT);
    SetDlgItemTextA(dialog, IDC_AGREEMENT_TEXT, AgreementText().c_str());
    PlaceSetupDialog(dialog);
    // Posted: once the dialog has set its initial focus, the caret stands at the start and
    // nothing is selected.
    PostMessageA(GetDlgItem(dialog, IDC_AGREEMENT_TEXT), EM_SETSEL, 0, 0);
    return FALSE;
}

INT_PTR CALLBACK AgreementDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return Agreement_OnInitDialog(dialog);
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) EndDialog(dialog, kAgreementAccepted);
        if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, kAgreementQuit);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

bool RunAgreementDialog() {
    return DialogBoxParamA(setup.instance, MAKEINTRESOURCEA(IDD_AGREEMENT), nullptr,
                           AgreementDialogProc, 0) == kAgreementAccepted;
}
