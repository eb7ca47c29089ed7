// Dialog 300, the destination: the proposed folder, the folder chooser (the common Open
// dialog showing folders only) and Install.
#include "DestinationDialog.h"

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
#include <shellapi.h>

#include <string>

#include "Install.h"
#include "SetupRegistry.h"
#include "SetupRules.h"
#include "SetupState.h"
#include "SetupTexts.h"
#include "resources/SetupIds.h"

namespace {

enum { kDestinationInstalled = 0, kDestinationCancelled = 1 };

// A filter no file matches, so the chooser's list shows folders only.
constexpr char kNoFilesFilter[] = "XXXXXXXXXX\0XXXXXXXXXX\0";

BOOL Destination_OnInitDialog(HWND dialog) {
    HBITMAP picture = LoadBitmapA(setup.instance, MAKEINTRESOURCEA(IDB_DESTINATION));
    SendDlgItemMessageA(dialog, IDC_DEST_PICTURE, STM_SETIMAGE, IMAGE_BITMAP,
                        reinterpret_cast<LPARAM>(picture));
    LocalizeDialogTexts(dialog);
    lstrcpynA(setup.programFilesPath, ReadProgramFilesDir().c_str(), MAX_PATH);
    std::string proposal;
    if (!JoinPath(setup.programFilesPath, "Tavolink", proposal)) proposal = "\\Tavolink";
    // Room for the longest installed name behind the folder within 260 characters.
    SendDlgItemMessageA(dialog, IDC_DEST_FOLDER, EM_LIMITTEXT, kMaxDestinationLength, 0);
    SetDlgItemTextA(dialog, IDC_DEST_FOLDER, proposal.c_str());
    PlaceSetupDialog(dialog);
    return FALSE;
}

void OpenReadme(HWND dialog) {
    // By its full path in the destination: given a bare name, the shell looks in setup's
    // own folder first and would open the distribution's copy. A missing readme is passed
    // over rather than reported by the shell.
    std::string name = TextOf(TXT_README);
    char folder[MAX_PATH] = "";
    DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
    std::string readme;
    if (name.empty() || length == 0 || length >= MAX_PATH || !JoinPath(folder, name, readme) ||
        GetFileAttributesA(readme.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return;
    }
    ShellExecuteA(dialog, "open", readme.c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
}

void Destination_OnInstall(HWND dialog) {
    HWND edit = GetDlgItem(dialog, IDC_DEST_FOLDER);
    char text[MAX_PATH] = "";
    GetWindowTextA(edit, text, MAX_PATH);
    std::string folder = text;
    TrimSpaces(folder);
    if (folder.empty()) {
        SetWindowTextA(edit, "");
        SetFocus(edit);
        MessageBeep(MB_ICONASTERISK);
        return;
    }
    // Disabled while installing: the shell's copy runs a modal loop in which a second
    // Install must not start another installation.
    setup.installing = true;
    EnableWindow(dialog, FALSE);
    bool installed = InstallFromDialog(dialog, folder);
    EnableWindow(dialog, TRUE);
    setup.installing = false;
    if (installed) {
        OpenReadme(dialog);
        EndDialog(dialog, kDestinationInstalled);
        return;
    }
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
}

void SetChooserText(HWND chooser, int control, int n) {
    if (TextBuffer text = loadText(n)) {
        SendMessageA(chooser, CDM_SETCONTROLTEXT, control, reinterpret_cast<LPARAM>(text.get()));
    }
}

UINT_PTR CALLBACK ChooserHook(HWND hook, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    HWND chooser = GetParent(hook);
    for (int control : {cmb1, edt1, stc2, stc3}) {
        SendMessageA(chooser, CDM_HIDECONTROL, control, 0);
    }
    SetChooserText(chooser, IDOK, TXT_CHOOSER_OK);
    SetChooserText(chooser, IDCANCEL, TXT_CHOOSER_CANCEL);
    SetChooserText(chooser, stc4, TXT_CHOOSER_FOLDER);
    return TRUE;
}

void BrowseForFolder(HWND dialog) {
    std::string title = TextOf(TXT_DESTINATION_LABEL);
    title = title.substr(0, title.find(':'));
    char file[MAX_PATH] = "x";  // the dummy name the chooser returns behind the folder
    OPENFILENAMEA chooser{};
    chooser.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    chooser.hwndOwner = dialog;
    chooser.lpstrFilter = kNoFilesFilter;
    chooser.lpstrFile = file;
    chooser.nMaxFile = MAX_PATH;
    chooser.lpstrInitialDir = setup.programFilesPath[0] ? setup.programFilesPath : nullptr;
    chooser.lpstrTitle = title.empty() ? nullptr : title.c_str();
    // OFN_NOCHANGEDIR keeps the current directory; the copy no longer depends on it, but
    // nothing else should see it move either.
    chooser.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLEHOOK | OFN_PATHMUSTEXIST |
                    OFN_NOTESTFILECREATE | OFN_EXPLORER | OFN_LONGNAMES;
    chooser.lpfnHook = ChooserHook;
    if (!GetOpenFileNameA(&chooser)) return;
    file[MAX_PATH - 1] = '\0';
    SetDlgItemTextA(dialog, IDC_DEST_FOLDER, FolderOfPath(file).c_str());
}

void Destination_OnCommand(HWND dialog, int id) {
    // While installing, the dialog is disabled; messages that still arrive are ignored.
    if (setup.installing) return;
    switch (id) {
    case IDC_DEST_INSTALL:
    case IDOK:
        Destination_OnInstall(dialog);
        break;
    case IDC_DEST_CANCEL:
    case IDCANCEL:
        EndDialog(dialog, kDestinationCancelled);
        break;
    case IDC_DEST_BROWSE:
        BrowseForFolder(dialog);
        break;
    }
}

void Destination_OnDestroy(HWND dialog) {
    auto picture = reinterpret_cast<HBITMAP>(
        SendDlgItemMessageA(dialog, IDC_DEST_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0));
    if (picture) DeleteObject(picture);
}

INT_PTR CALLBACK DestinationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        return Destination_OnInitDialog(dialog);
    case WM_COMMAND:
        Destination_OnCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        Destination_OnDestroy(dialog);
        return FALSE;
    }
    return FALSE;
}

}  // namespace

bool RunDestinationDialog() {
    return DialogBoxParamA(setup.instance, MAKEINTRESOURCEA(IDD_DESTINATION), nullptr,
                           DestinationDialogProc, 0) == kDestinationInstalled;
}
