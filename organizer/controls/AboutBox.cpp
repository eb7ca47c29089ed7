// The about box: the picture with the product and notice lines, the emblem, the link to the
// maker's page, and the picture and link behaviours it gives its statics.
#include "AboutBox.h"

#include <commctrl.h>
#include <windowsx.h>

#include <cstring>
#include <string>

#include "AppState.h"
#include "GdiScopes.h"
#include "Look.h"
#include "OpenAddress.h"
#include "ResourceIds.h"

namespace {

constexpr COLORREF kLinkIdle = RGB(0, 0, 255);
constexpr COLORREF kLinkPressed = RGB(255, 0, 0);
constexpr char kLinkPage[] = "/index.htm";
constexpr int kPaintTextSize = 256;

LRESULT CallClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto classProc = reinterpret_cast<WNDPROC>(GetClassLongPtrA(window, GCLP_WNDPROC));
    return CallWindowProcA(classProc, window, message, wParam, lParam);
}

// ---- BitmapPicture ----------------------------------------------------------------------

struct PictureRecord {
    HIMAGELIST images;  // the bitmap as image 0; 0 when the bitmap is missing
};

// Replaces the static's procedure entirely: the static would paint over the picture.
LRESULT CALLBACK PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* record = reinterpret_cast<PictureRecord*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
        PaintScope paint(window);
        if (record && record->images) {
            ImageList_Draw(record->images, 0, paint.dc(), 0, 0, ILD_NORMAL);
        }
        return 0;
    }
    case WM_DESTROY:
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        if (record) {
            if (record->images) ImageList_Destroy(record->images);
            delete record;
        }
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// ---- LinkLabel --------------------------------------------------------------------------

COLORREF LinkColour(HWND link) {
    return static_cast<COLORREF>(GetWindowLongPtrA(link, GWLP_USERDATA));
}

void SetLinkColour(HWND link, COLORREF colour) {
    SetWindowLongPtrA(link, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
    InvalidateRect(link, nullptr, FALSE);
}

void Link_OnPaint(HWND link) {
    COLORREF colour = LinkColour(link);
    char text[kPaintTextSize] = "";
    GetWindowTextA(link, text, sizeof text);
    UniqueFont font(CreateFontA(8, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, ANSI_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif"));
    PaintScope paint(link);
    HDC dc = paint.dc();
    SelectScope select(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    TextOutA(dc, 0, 0, text, lstrlenA(text));
}

// Red while the left button is held on the link; leaving it gives up the capture, so a
// release elsewhere never reaches the link.
void Link_OnMouseMove(HWND link, WPARAM keys, LPARAM lParam) {
    if (GetCapture() != link) SetCapture(link);
    COLORREF colour = (keys & MK_LBUTTON) ? kLinkPressed : kLinkIdle;
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client{};
    GetClientRect(link, &client);
    if (!PtInRect(&client, point)) {
        ReleaseCapture();
        colour = kLinkIdle;
    }
    if (colour != LinkColour(link)) SetLinkColour(link, colour);
}

// The page is the link's whole text followed by "/index.htm"; the target is sized from the
// text, so a long text is neither cut nor written past a buffer.
void Link_OnLButtonUp(HWND link) {
    int length = GetWindowTextLengthA(link);
    std::string target(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(link, target.data(), length + 1);
    target.resize(std::strlen(target.c_str()));
    target += kLinkPage;
    SetLinkColour(link, kLinkIdle);
    UpdateWindow(link);
    OpenAddress(target.c_str());
}

LRESULT CALLBACK LinkProc(HWND link, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Link_OnPaint(link);
        return 0;
    case WM_SETCURSOR:
        SetCursor(app.linkCursor);
        break;
    case WM_NCHITTEST:
        // A plain static is transparent to the mouse; the link must receive it.
        return DefWindowProcA(link, message, wParam, lParam);
    case WM_MOUSEMOVE:
        Link_OnMouseMove(link, wParam, lParam);
        break;
    case WM_LBUTTONDOWN:
        SetLinkColour(link, kLinkPressed);
        break;
    case WM_LBUTTONUP:
        Link_OnLButtonUp(link);
        break;
    }
    return CallClassProc(link, message, wParam, lParam);
}

// ---- the about box ----------------------------------------------------------------------

void About_OnInitDialog(HWND box) {
    HBITMAP picture = LoadBitmapA(app.instance, MAKEINTRESOURCEA(IDB_ABOUT_PICTURE));
    SendDlgItemMessageA(box, IDC_ABOUT_PICTURE, STM_SETIMAGE, IMAGE_BITMAP,
                        reinterpret_cast<LPARAM>(picture));
    BitmapPicture(IDB_ABOUT_EMBLEM, GetDlgItem(box, IDC_ABOUT_EMBLEM));
    LinkLabel(GetDlgItem(box, IDC_ABOUT_LINK));
}

// Both text lines (id 304) are white on black over the picture.
INT_PTR About_OnCtlColorStatic(HDC dc, HWND control) {
    if (GetDlgCtrlID(control) != IDC_ABOUT_LINES) return FALSE;
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    return reinterpret_cast<INT_PTR>(GetStockObject(BLACK_BRUSH));
}

void About_OnDestroy(HWND box) {
    auto picture = reinterpret_cast<HBITMAP>(
        SendDlgItemMessageA(box, IDC_ABOUT_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0));
    if (picture) DeleteObject(picture);
}

}  // namespace

INT_PTR CALLBACK AboutProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        About_OnInitDialog(box);
        return FALSE;
    case WM_CTLCOLORSTATIC:
        return About_OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_COMMAND:
        // OK, Enter and Esc all close the box.
        EndDialog(box, 0);
        return TRUE;
    case WM_DESTROY:
        About_OnDestroy(box);
        return FALSE;
    }
    return FALSE;
}

void ShowAboutBox(HWND owner) {
    DialogBoxParamA(app.instance, MAKEINTRESOURCEA(IDD_ABOUT), owner, AboutProc, 0);
}

void BitmapPicture(int bitmapId, HWND window) {
    if (!window) return;
    auto* record = new PictureRecord{};
    UniqueBitmap bitmap(LoadBitmapA(app.instance, MAKEINTRESOURCEA(bitmapId)));
    if (bitmap) {
        BITMAP size{};
        GetObjectA(bitmap.get(), sizeof size, &size);
        record->images =
            ImageList_Create(size.bmWidth, size.bmHeight, ILC_COLORDDB | ILC_MASK, 1, 0);
        if (record->images) {
            ImageList_AddMasked(record->images, bitmap.get(), kPictureTransparent);
        }
    }
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PictureProc));
}

void LinkLabel(HWND window) {
    if (!window) return;
    // Class-wide: otherwise the default handling would put the class cursor back over the
    // hand that the link sets. Every static of the process loses its class cursor.
    SetClassLongPtrA(window, GCLP_HCURSOR, 0);
    SetWindowLongPtrA(window, GWLP_USERDATA, static_cast<LONG_PTR>(kLinkIdle));
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LinkProc));
}
