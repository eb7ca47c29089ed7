// Process entry of tavomain.exe.
#include <windows.h>

#include "MainWindow.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return RunOrganizer(instance);
}
