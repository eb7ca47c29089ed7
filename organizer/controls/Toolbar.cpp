// The toolbar across the top of the main window: three flat picture buttons that light up
// under the pointer, their tooltips, the headline, and what each button does.
#include "Toolbar.h"

#include <commctrl.h>
#include <windowsx.h>

#include "AboutBox.h"
#include "AppState.h"
#include "GdiScopes.h"
#include "Look.h"
#include "ResourceIds.h"
#include "Texts.h"

namespace {

constexpr int kPictureSize = 20;
// The pressed state lives in the button's own style bits, as the disabled state does.
constexpr LONG kPressedBit = SS_SUNKEN;  // 0x1000
constexpr char kHeadline[] = "4ve Radarozuvo Rovazoro";

// The toolbar's record, in the dialog's DWLP_USER slot from WM_INITDIALOG to WM_DESTROY.
struct ToolbarRecord {
    HWND tooltip;       // 0 when the tooltip control could not be made
    HIMAGELIST images;  // button n: image 2n idle, 2n + 1 lit
};

ToolbarRecord* RecordOf(HWND toolbar) {
    return reinterpret_cast<ToolbarRecord*>(GetWindowLongPtrA(toolbar, DWLP_USER));
}

// The record of the toolbar a button belongs to; null once the toolbar is being destroyed.
ToolbarRecord* RecordOfButton(HWND button) { return RecordOf(GetParent(button)); }

bool IsButtonEnabled(HWND button) { return !(GetWindowLongA(button, GWL_STYLE) & WS_DISABLED); }

HWND PictureOf(HWND button) { return GetWindow(button, GW_CHILD); }

LRESULT CallClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto classProc = reinterpret_cast<WNDPROC>(GetClassLongPtrA(window, GCLP_WNDPROC));
    return CallWindowProcA(classProc, window, message, wParam, lParam);
}

bool CursorInClient(HWND window) {
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(window, &cursor);
    RECT client{};
    GetClientRect(window, &client);
    return PtInRect(&client, cursor) != FALSE;
}

// Sets or clears WS_DISABLED on every button (without EnableWindow, so that nothing else
// changes) and repaints the pictures that changed.
void SetButtonsEnabled(HWND toolbar, bool enabled) {
    for (int id = 0;; ++id) {
        HWND button = GetDlgItem(toolbar, id);
        if (!button) break;
        LONG style = GetWindowLongA(button, GWL_STYLE);
        LONG wanted = enabled ? (style & ~WS_DISABLED) : (style | WS_DISABLED);
        if (wanted != style) {
            SetWindowLongA(button, GWL_STYLE, wanted);
            InvalidateRect(PictureOf(button), nullptr, FALSE);
        }
    }
}

// ---- the picture in the middle of each button -------------------------------------------

LRESULT CALLBACK ButtonPictureProc(HWND picture, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return CallClassProc(picture, message, wParam, lParam);
    HWND button = GetParent(picture);
    bool enabled = IsButtonEnabled(button);
    int image = 2 * GetDlgCtrlID(picture) + (enabled && GetCapture() == button ? 1 : 0);
    PaintScope paint(picture);
    HDC dc = paint.dc();
    ToolbarRecord* record = RecordOfButton(button);
    if (record && record->images) {
        ImageList_SetBkColor(record->images, GetBkColor(dc));
        int width = 0;
        int height = 0;
        ImageList_GetIconSize(record->images, &width, &height);
        ImageList_DrawEx(record->images, image, dc, 0, 0, width, height, CLR_NONE,
                         RGB(255, 255, 255),
                         enabled ? ILD_NORMAL : (ILD_TRANSPARENT | ILD_BLEND50));
    }
    return 0;
}

// ---- the buttons ------------------------------------------------------------------------

void RelayToTooltip(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    ToolbarRecord* record = RecordOfButton(button);
    if (!record || !record->tooltip) return;
    MSG relayed{button, message, wParam, lParam, 0, {0, 0}};
    SendMessageA(record->tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

// The frame follows the pointer; the button is lit (and holds the capture) while the pointer
// is on it, and keeps the capture while the left button is held outside.
void Button_OnMouseMove(HWND button, WPARAM keys, LPARAM lParam) {
    if (!GetUpdateRect(button, nullptr, FALSE)) InvalidateRect(button, nullptr, FALSE);
    HWND picture = PictureOf(button);
    if (IsButtonEnabled(button) && GetCapture() != button) {
        InvalidateRect(picture, nullptr, FALSE);
        SetCapture(button);
    }
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT client{};
    GetClientRect(button, &client);
    if (!PtInRect(&client, point) && !(keys & MK_LBUTTON)) {
        InvalidateRect(picture, nullptr, FALSE);
        if (GetCapture() == button) ReleaseCapture();
    }
}

void Button_OnLButtonDown(HWND button) {
    if (!IsButtonEnabled(button)) return;
    SetWindowLongA(button, GWL_STYLE, GetWindowLongA(button, GWL_STYLE) | kPressedBit);
    InvalidateRect(button, nullptr, TRUE);
    UpdateWindow(button);
}

// Fires only when released on the button. The command may destroy the whole toolbar (Exit),
// so sending it is the last thing done here.
void Button_OnLButtonUp(HWND button) {
    if (GetCapture() == button) ReleaseCapture();
    InvalidateRect(PictureOf(button), nullptr, FALSE);
    SetWindowLongA(button, GWL_STYLE, GetWindowLongA(button, GWL_STYLE) & ~kPressedBit);
    InvalidateRect(button, nullptr, FALSE);
    if (CursorInClient(button) && IsButtonEnabled(button)) {
        int id = GetDlgCtrlID(button);
        SendMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(id, 0),
                     reinterpret_cast<LPARAM>(button));
    }
}

// Flat when the pointer is elsewhere, raised while hovered, sunken while pressed on it.
void Button_OnPaint(HWND button) {
    PaintScope paint(button);
    RECT client{};
    GetClientRect(button, &client);
    UINT edge = 0;
    if (CursorInClient(button)) {
        if (GetWindowLongA(button, GWL_STYLE) & kPressedBit) {
            edge = EDGE_SUNKEN;
        } else if (IsButtonEnabled(button)) {
            edge = EDGE_RAISED;
        }
    }
    DrawEdge(paint.dc(), &client, edge, BF_RECT | BF_MIDDLE);
}

// The tooltip asks for its text: the tip of this button in the chosen language. A missing
// text leaves the tip empty; the copy never runs past the notification's 80 characters.
void Button_OnNeedText(HWND button, NMTTDISPINFOA* info) {
    TextBuffer text = loadText(TXT_TIP_EXIT + GetDlgCtrlID(button));
    if (text) {
        lstrcpynA(info->szText, text.get(), sizeof info->szText);
    } else {
        info->szText[0] = '\0';
    }
}

LRESULT CALLBACK ToolbarButton(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        RelayToTooltip(button, message, wParam, lParam);
        break;
    }
    switch (message) {
    case WM_NCHITTEST:
        // A plain static is transparent to the mouse; the button must receive it.
        return DefWindowProcA(button, message, wParam, lParam);
    case WM_MOUSEMOVE:
        Button_OnMouseMove(button, wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        Button_OnLButtonDown(button);
        return 0;
    case WM_LBUTTONUP:
        Button_OnLButtonUp(button);
        return 0;
    case WM_PAINT:
        Button_OnPaint(button);
        return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->code == TTN_NEEDTEXTA) {
            Button_OnNeedText(button, reinterpret_cast<NMTTDISPINFOA*>(lParam));
        }
        break;
    }
    }
    return CallClassProc(button, message, wParam, lParam);
}

// Turns the static `button` into a picture button with its tooltip.
void MakeButton(HWND button, int id, HWND tooltip) {
    SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ToolbarButton));
    RECT client{};
    GetClientRect(button, &client);
    HWND picture = CreateWindowExA(0, "static", nullptr, WS_CHILD | WS_VISIBLE,
                                   (client.right - kPictureSize) / 2,
                                   (client.bottom - kPictureSize) / 2, kPictureSize,
                                   kPictureSize, button, reinterpret_cast<HMENU>(INT_PTR{id}),
                                   app.instance, nullptr);
    if (picture) {
        SetWindowLongPtrA(picture, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ButtonPictureProc));
    }
    if (tooltip) {
        TOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V1_SIZE;  // 40: understood by every version of the control
        tool.uFlags = TTF_IDISHWND;
        tool.hwnd = button;
        tool.uId = reinterpret_cast<UINT_PTR>(button);
        tool.lpszText = LPSTR_TEXTCALLBACKA;
        SendMessageA(tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// ---- the toolbar dialog -----------------------------------------------------------------

void Toolbar_OnInitDialog(HWND toolbar) {
    auto* record = new ToolbarRecord{};
    SetWindowLongPtrA(toolbar, DWLP_USER, reinterpret_cast<LONG_PTR>(record));

    record->images = ImageList_Create(kPictureSize, kPictureSize, ILC_MASK, 1, 10);
    for (int id = IDB_TB_EXIT;; ++id) {
        UniqueBitmap bitmap(LoadBitmapA(app.instance, MAKEINTRESOURCEA(id)));
        if (!bitmap) break;
        ImageList_AddMasked(record->images, bitmap.get(), kPictureTransparent);
    }

    record->tooltip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, 0, 0, 0, 0,
                                      toolbar, nullptr, app.instance, nullptr);
    for (int id = 0;; ++id) {
        HWND button = GetDlgItem(toolbar, id);
        if (!button) break;
        MakeButton(button, id, record->tooltip);
    }
}

// The main window's layout asks the toolbar to take the full width of its parent.
void Toolbar_OnSize(HWND toolbar) {
    RECT parent{};
    GetClientRect(GetParent(toolbar), &parent);
    RECT own{};
    GetWindowRect(toolbar, &own);
    SetWindowPos(toolbar, nullptr, 0, 0, parent.right, own.bottom - own.top,
                 SWP_NOMOVE | SWP_NOZORDER);
}

BOOL Toolbar_OnDrawItem(const DRAWITEMSTRUCT* item) {
    if (item->CtlID != IDC_TB_HEADLINE) return FALSE;
    UniqueFont font(CreateFontA(item->rcItem.bottom, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE,
                                ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Times New Roman"));
    SelectScope select(item->hDC, font.get());
    SetTextColor(item->hDC, GetSysColor(COLOR_HIGHLIGHT));
    ExtTextOutA(item->hDC, item->rcItem.left, item->rcItem.top, ETO_OPAQUE | ETO_CLIPPED,
                &item->rcItem, kHeadline, sizeof kHeadline - 1, nullptr);
    return TRUE;
}

// While a command runs (the about box stays open for a while) the buttons are disabled.
void Toolbar_OnCommand(HWND toolbar, int id) {
    SetButtonsEnabled(toolbar, false);
    switch (id) {
    case IDC_TB_EXIT:
        // The toolbar is destroyed with the main window: nothing may touch it afterwards.
        DestroyWindow(app.mainWindow);
        return;
    case IDC_TB_SWAP:
        // The layout belongs to the main window: it is asked, not called.
        SendMessageA(app.mainWindow, WM_COMMAND, IDM_SWAP_PANES, 0);
        break;
    case IDC_TB_ABOUT:
        ShowAboutBox(app.mainWindow);
        break;
    }
    SetButtonsEnabled(toolbar, true);
}

// The buttons and pictures outlive this message by a little: the slot is cleared first so
// that none of them reaches the freed record.
void Toolbar_OnDestroy(HWND toolbar) {
    ToolbarRecord* record = RecordOf(toolbar);
    SetWindowLongPtrA(toolbar, DWLP_USER, 0);
    if (!record) return;
    if (record->images) ImageList_Destroy(record->images);
    delete record;
}

INT_PTR CALLBACK ToolbarProc(HWND toolbar, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        Toolbar_OnInitDialog(toolbar);
        return FALSE;
    case WM_SIZE:
        Toolbar_OnSize(toolbar);
        return TRUE;
    case WM_DRAWITEM:
        return Toolbar_OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_COMMAND:
        Toolbar_OnCommand(toolbar, LOWORD(wParam));
        return TRUE;
    case WM_DESTROY:
        Toolbar_OnDestroy(toolbar);
        return FALSE;
    }
    return FALSE;
}

}  // namespace

HWND CreateToolbar(HWND mainWindow) {
    return CreateDialogParamA(app.instance, MAKEINTRESOURCEA(IDD_TOOLBAR), mainWindow,
                              ToolbarProc, 0);
}
