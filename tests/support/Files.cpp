// Whole files and folder trees; see TestCommon.h. Kept apart from the rest so that the
// recording stand-ins can link these alone.
#include "TestCommon.h"

// Opens with read, write and delete sharing. If the file cannot be opened, the result is the text
// "<missing>", so a missing file and an empty file give different results.
std::string ReadWholeFile(const std::string& path) {
    // Shared for everything: a stand-in reads a file the program under test still holds.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    // The buffer is sized from the file's length at this moment. The resize after the read keeps
    // only the bytes that `done` reports, so a short or failed read returns just what arrived. An
    // empty file skips ReadFile and returns "".
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD done = 0;
    if (!bytes.empty()) {
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    }
    CloseHandle(file);
    bytes.resize(done);
    return bytes;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
    // CREATE_ALWAYS creates the file or truncates an existing one. Sharing 0 locks the file until
    // it is closed.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD done = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
              done == bytes.size();
    // CloseHandle is called before `ok` is checked, so the handle is closed even after a failed or
    // partial write.
    return CloseHandle(file) && ok;
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void RemoveTree(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // Clearing the attributes first lets read-only files and folders be deleted. A path that is
    // not there returns quietly, and failures are ignored.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileA(path.c_str());
        return;
    }
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = entry.cFileName;
            if (name != "." && name != "..") RemoveTree(path + "\\" + name);
        } while (FindNextFileA(find, &entry));
        FindClose(find);
    }
    // Folder contents are removed before this call, because RemoveDirectoryA only removes an empty
    // folder.
    RemoveDirectoryA(path.c_str());
}

bool MakeFolders(const std::string& path) {
    // Starting at index 3 skips a drive prefix. For "C:\a\b" this creates "C:\a" at i=4, then the
    // whole path at i=6. Folders that already exist are accepted.
    for (std::size_t i = 3; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\') {
            std::string part = path.substr(0, i);
            if (!CreateDirectoryA(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
                return false;
            }
        }
    }
    return true;
}
