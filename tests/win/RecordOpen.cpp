// A stand-in for the program the shell starts for Internet Shortcut files: appends "open",
// the file it was given and that file's bytes as it found them to the file named by
// TAVO_RECORD_FILE, one record per start.
#include <windows.h>

#include <cstdlib>
#include <string>

static std::string ReadAll(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD done = 0;
    if (!bytes.empty()) {
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
    }
    CloseHandle(file);
    bytes.resize(done);
    return bytes;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char record[MAX_PATH] = "";
    if (!GetEnvironmentVariableA("TAVO_RECORD_FILE", record, MAX_PATH)) return 1;
    if (__argc < 2) return 2;
    std::string entry = std::string("open ") + __argv[1] + "\n" + ReadAll(__argv[1]);
    // Append-only access: two starts close together each add their record whole.
    HANDLE file = CreateFileA(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    DWORD done = 0;
    WriteFile(file, entry.data(), static_cast<DWORD>(entry.size()), &done, nullptr);
    CloseHandle(file);
    return 0;
}
