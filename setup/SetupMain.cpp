// Process entry of Setup.exe: the version check, then install or uninstall by the
// program's own file name.
#include <windows.h>

#include <cstring>
#include <string>
#include <string_view>

#include "AgreementDialog.h"
#include "DestinationDialog.h"
#include "LanguageDialog.h"
#include "SettingsBytes.h"
#include "SetupRegistry.h"
#include "SetupRules.h"
#include "SetupState.h"
#include "SetupTexts.h"
#include "Uninstall.h"
#include "resources/SetupIds.h"

SetupState setup;

namespace {

using Ctl3dCall = BOOL(WINAPI*)(HINSTANCE);

Ctl3dCall Ctl3dExport(HMODULE library, const char* name) {
    FARPROC found = library ? GetProcAddress(library, name) : nullptr;
    return reinterpret_cast<Ctl3dCall>(reinterpret_cast<void (*)()>(found));
}

// Refuses systems before major version 4 with a message (given 3-D controls by CTL3D32
// where that library exists).
bool IsSupportedWindows(HINSTANCE instance) {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExA(&version) && version.dwMajorVersion >= 4) return true;

    HMODULE ctl3d = LoadLibraryA("CTL3D32.DLL");
    if (Ctl3dCall reg = Ctl3dExport(ctl3d, "Ctl3dRegister")) reg(instance);
    if (Ctl3dCall subclass = Ctl3dExport(ctl3d, "Ctl3dAutoSubclass")) subclass(instance);
    Ctl3dCall unregister = Ctl3dExport(ctl3d, "Ctl3dUnregister");
    MessageBoxA(nullptr, "This programm requires\na newer version of WINDOWS.", kSetupTitle,
                MB_ICONERROR | MB_SETFOREGROUND);
    if (unregister) unregister(instance);
    if (ctl3d) FreeLibrary(ctl3d);
    return false;
}

// The language stored at installation; English when it is missing or not 4 bytes or less.
void ReadInstalledLanguage() {
    unsigned char bytes[4] = {};
    DWORD size = sizeof bytes;
    ReadProductValue(HKEY_LOCAL_MACHINE, kSettingsValue, bytes, &size);
    SettingsValue value{setup.languageBase, setup.swapCount};
    ApplySettingsBytes(bytes, size, value);
    setup.languageBase = value.languageBase;
    setup.swapCount = value.swapCount;
}

void RunUninstall() {
    ReadInstalledLanguage();
    TextBuffer question = loadText(TXT_UNINSTALL_QUESTION);
    // Never a question without its text: a blind Yes would remove everything.
    if (!question) return;
    if (MessageBoxA(nullptr, question.get(), kUninstallTitle,
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_SETFOREGROUND) == IDYES) {
        UninstallProgram();
    }
}

void RunInstall() {
    if (RunLanguageDialog() && RunAgreementDialog()) RunDestinationDialog();
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    if (!IsSupportedWindows(instance)) return 1;

    // A path that filled the buffer may have been cut: no name to trust.
    char path[MAX_PATH] = "";
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return 0;
    path[length] = '\0';
    std::string_view name;
    if (!FileNameOfPath(path, name)) return 0;

    std::memset(&setup, 0, sizeof setup);
    setup.languageBase = kEnglishBase;
    setup.instance = instance;
    setup.dialogIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_SETUP));
    lstrcpynA(setup.modulePath, path, MAX_PATH);
    lstrcpynA(setup.sourceFolder, FolderOfPath(path).c_str(), MAX_PATH);

    switch (SetupModeOf(name)) {
    case SetupMode::Uninstall:
        RunUninstall();
        break;
    case SetupMode::Install:
        RunInstall();
        break;
    case SetupMode::None:
        break;
    }
    return 0;
}
