// SaveNavigatorStore: the whole bookmark file is rewritten after each change.
#include "NavigatorStore.h"

#include <cstdlib>
#include <string>

#include "AppState.h"
#include "ErrorNumbers.h"
#include "FileReplace.h"
#include "NavigatorWriter.h"
#include "Nodes.h"
#include "BookmarkPane.h"
#include "ResourceIds.h"
#include "Texts.h"
#include "Unique.h"

namespace {

int LastErrorNumber() { return ErrorNumberOf(GetLastError()); }

// Fails the way opening the store for writing would: a read-only, locked or missing-folder
// store is reported before anything is written.
bool CheckWritable(const char* path, DWORD* attributes) {
    *attributes = GetFileAttributesA(path);
    if (*attributes == INVALID_FILE_ATTRIBUTES) {
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND;  // a new file is fine; a missing folder is not
    }
    // Windows refuses to write a read-only file to anyone; Wine lets root do it. The user
    // marked it read-only: respect that everywhere.
    if (*attributes & FILE_ATTRIBUTE_READONLY) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    UniqueFile probe(CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(probe);
}

}  // namespace

bool WriteNavigatorStoreFile(HWND tree, const char* path, const NavigatorEncoding& encoding,
                             int* errorNumber) {
    DWORD oldAttributes = INVALID_FILE_ATTRIBUTES;
    if (!CheckWritable(path, &oldAttributes)) {
        *errorNumber = LastErrorNumber();
        return false;
    }

    TreeSource source(tree);
    const FileReplaced replaced =
        ReplaceFileContent(path, oldAttributes, [&](const ByteOut& out) {
            return WriteNavigatorFile(source, source.FirstChild(kNoNode), encoding, out);
        });
    if (replaced.ok) return true;
    *errorNumber = ErrorNumberOf(replaced.error == ERROR_SUCCESS ? ERROR_WRITE_FAULT
                                                                 : replaced.error);
    return false;
}

int SystemLegacyCodePage() {
    char number[8] = "";
    // A code page the program has no table for (a double-byte one, or 0 for a locale without
    // one) is read as 1252: every byte still comes back as it was.
    if (!GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE, number,
                        sizeof number)) {
        return kDefaultLegacyCodePage;
    }
    const int codePage = std::atoi(number);
    return FindCodePageTable(codePage) ? codePage : kDefaultLegacyCodePage;
}

bool SaveNavigatorStore() { return SaveNavigatorPane(PaneOfStore(StoreNavigator)); }

bool SaveNavigatorPane(BookmarkPane* pane) {
    if (!pane || pane->storeKind != StoreNavigator) return false;
    if (pane->navigatorEncoding.textsLost) {
        // The tree shows '?' for characters of the file this system cannot show; writing it
        // would put the '?' into the file for good.
        TextBuffer text = loadText(TXT_STORE_UNSHOWABLE);
        MessageBoxA(app.mainWindow, text ? text.get() : "", kAppTitle,
                    MB_SETFOREGROUND | MB_ICONINFORMATION);
        return false;
    }
    // A store file made new is UTF-8 with the META line, whatever the last reading found.
    const NavigatorEncoding encoding =
        GetFileAttributesA(pane->storePath) == INVALID_FILE_ATTRIBUTES &&
                GetLastError() == ERROR_FILE_NOT_FOUND
            ? NavigatorEncoding{}
            : pane->navigatorEncoding;
    int errorNumber = 0;
    if (WriteNavigatorStoreFile(pane->tree, pane->storePath, encoding, &errorNumber)) return true;
    std::string message = FormatText(TXT_STORE_CREATE_FAILED, pane->storePath);
    showError(message.c_str(), errorNumber);
    return false;
}
