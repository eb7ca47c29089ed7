// The one image list of item kinds and store icons, and the browsers' program paths.
#pragma once
#include <windows.h>

// Builds app.imageList (ten 16x16 images) and fills app.explorerExePath and
// app.navigatorExePath. Called once while the main window is created.
void BuildImageList();

// EnumResourceNamesA procedure over URL.DLL's icon groups; `slots` points at four HICONs.
BOOL CALLBACK CollectUrlIconsProc(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR slots);
