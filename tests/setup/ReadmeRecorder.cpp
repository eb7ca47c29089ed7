// A stand-in text viewer for the setup tests: writes the command line it was started with
// to the file named by TAVO_README_RECORD, so a test sees which readme setup opened.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    char path[MAX_PATH] = "";
    if (!GetEnvironmentVariableA("TAVO_README_RECORD", path, MAX_PATH)) return 1;
    const char* line = GetCommandLineA();
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    DWORD done = 0;
    WriteFile(file, line, lstrlenA(line), &done, nullptr);
    CloseHandle(file);
    return 0;
}
