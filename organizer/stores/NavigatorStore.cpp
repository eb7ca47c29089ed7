// SaveNavigatorStore: the whole bookmark file is rewritten after each change.
#include "NavigatorStore.h"

#include <cstdlib>
#include <string>

#include "AppState.h"
#include "ErrorNumbers.h"
#include "NavigatorWriter.h"
#include "Nodes.h"
#include "BookmarkPane.h"
#include "ResourceIds.h"
#include "Texts.h"
#include "Unique.h"

NavigatorFileCalls navigatorFileCalls = {WriteFile, FlushFileBuffers, CloseHandle, MoveFileExA};

namespace {

int LastErrorNumber() { return ErrorNumberOf(GetLastError()); }

// The folder part of `path`, for the temporary file; "." when it has none.
std::string FolderOf(const std::string& path) {
    std::string::size_type slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return ".";
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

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

    char temporary[MAX_PATH + 16] = "";
    if (!GetTempFileNameA(FolderOf(path).c_str(), "tvl", 0, temporary)) {
        *errorNumber = LastErrorNumber();
        return false;
    }

    bool written = false;
    DWORD error = ERROR_SUCCESS;
    {
        UniqueFile file(CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            TreeSource source(tree);
            auto out = [&](std::string_view bytes) {
                while (!bytes.empty()) {
                    DWORD done = 0;
                    if (!navigatorFileCalls.writeFile(file.get(), bytes.data(),
                                                      static_cast<DWORD>(bytes.size()), &done,
                                                      nullptr) ||
                        done == 0) {
                        // Kept now: reading the tree on the way out may set another error.
                        error = GetLastError() == ERROR_SUCCESS ? ERROR_WRITE_FAULT
                                                                : GetLastError();
                        return false;
                    }
                    bytes.remove_prefix(done);
                }
                return true;
            };
            written = WriteNavigatorFile(source, source.FirstChild(kNoNode), encoding, out);
            if (written && !navigatorFileCalls.flushFileBuffers(file.get())) {
                written = false;
                error = GetLastError();
            }
            if (!navigatorFileCalls.closeHandle(file.release()) && written) {
                written = false;
                error = GetLastError();
            }
        } else {
            error = GetLastError();
        }
    }

    if (written) {
        // Keep what the user set on the old file (hidden, archive) on the new one.
        if (oldAttributes != INVALID_FILE_ATTRIBUTES) {
            SetFileAttributesA(temporary, oldAttributes & (FILE_ATTRIBUTE_HIDDEN |
                                                           FILE_ATTRIBUTE_ARCHIVE |
                                                           FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
        }
        if (navigatorFileCalls.moveFileEx(temporary, path,
                                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        error = GetLastError();
    }
    SetFileAttributesA(temporary, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(temporary);
    *errorNumber = ErrorNumberOf(error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error);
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
