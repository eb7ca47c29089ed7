// The organizer's own colours, shared by tree painting, the label edit and the pictures.
#pragma once
#include <windows.h>

// Label colours by kind: folders dark red, addresses blue; others the window text colour.
inline constexpr COLORREF kFolderTextColour = RGB(160, 0, 0);
inline constexpr COLORREF kAddressTextColour = RGB(0, 0, 255);
// The transparent colour of the toolbar's and the about box's pictures.
inline constexpr COLORREF kPictureTransparent = RGB(255, 255, 0);
// The transparent grey of the tree's item bitmaps.
inline constexpr COLORREF kItemBitmapTransparent = RGB(96, 96, 96);
