// The toolbar across the top of the main window: Exit, Swap Windows, About.
#pragma once
#include <windows.h>

// Creates the modeless toolbar dialog (resource 800) as a child of the main window.
HWND CreateToolbar(HWND mainWindow);
