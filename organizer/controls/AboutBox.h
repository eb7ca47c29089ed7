// The about box (dialog 300) with its pictures and the link to the maker's page, and the two
// control behaviours it brings: a picture with a transparent colour and a link label.
#pragma once
#include <windows.h>

// Shows the about box modally over `owner`.
void ShowAboutBox(HWND owner);

// The about box's dialog procedure (for ShowAboutBox, and for tests that open it modeless).
INT_PTR CALLBACK AboutProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);

// Turns `window` into a picture of bitmap resource `bitmapId`, yellow being transparent.
// A missing bitmap leaves the picture empty.
void BitmapPicture(int bitmapId, HWND window);

// Turns the static `window` into a link: its text, blue and underlined (red while pressed),
// opens the text followed by "/index.htm" when clicked.
void LinkLabel(HWND window);
