// The main (frame) window: its class, the start-up and shut-down sequences and the routing
// of the trees' notifications.
#pragma once
#include <windows.h>

// Registers "Tavolink CLASS"; false when the class could not be registered.
bool RegisterMainClass(HINSTANCE instance);

// Creates the main window; its WM_CREATE runs the start-up sequence. Null on failure.
HWND CreateMainWindow(HINSTANCE instance);

// The organizer's process entry without the C runtime's wrapper, so tests can reach it.
int RunOrganizer(HINSTANCE instance);

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
