// PaintTree: the organizer draws its trees itself. The control supplies the geometry (item
// rectangles, indent, image list, item states) and erases its background; every row is then
// drawn here: dotted lines and buttons pixel by pixel, the icon by kind and state, the label
// in the kind's colour and in a font whose height follows the row height.
#include "TreePainting.h"

#include <cwchar>
#include <string>

#include "AppState.h"
#include "BookmarkPane.h"
#include "GdiScopes.h"
#include "Look.h"
#include "NodeKind.h"
#include "Nodes.h"

namespace {

constexpr int kFaceNameLength = 80;
constexpr int kLabelLength = 260;
constexpr int kLongestLabel = 1 << 20;
constexpr UINT kAllStateBits = 0x7F;
constexpr UINT kFocusedState = 0x0001;  // TVIS_FOCUSED, which mingw's headers lack

// The context DottedLinePixel receives through LineDDA.
struct DottedLine {
    HDC dc;
    int counter;
    COLORREF oddColour;   // COLOR_APPWORKSPACE: the first pixel of every line
    COLORREF evenColour;  // COLOR_WINDOW
};

// The end point is left out, as LineTo leaves it out.
void DrawDottedLine(DottedLine& line, int x1, int y1, int x2, int y2) {
    line.counter = 0;
    LineDDA(x1, y1, x2, y2, DottedLinePixel, reinterpret_cast<LPARAM>(&line));
}

int LevelOf(HWND tree, HTREEITEM item) {
    int level = 0;
    for (HTREEITEM parent = TreeView_GetParent(tree, item); parent;
         parent = TreeView_GetParent(tree, parent))
        ++level;
    return level;
}

bool HasNextSibling(HWND tree, HTREEITEM item) {
    return TreeView_GetNextSibling(tree, item) != nullptr;
}

void DrawButton(HDC dc, int x, int middle, bool expanded, COLORREF windowColour) {
    RECT box{x - 4, middle - 4, x + 5, middle + 5};
    FrameRect(dc, &box, GetSysColorBrush(COLOR_APPWORKSPACE));
    MoveToEx(dc, x - 2, middle, nullptr);
    LineTo(dc, x + 3, middle);
    if (expanded) {
        // The dotted line that runs through the box must not read as a plus.
        SetPixel(dc, x, middle - 2, windowColour);
        SetPixel(dc, x, middle + 2, windowColour);
    } else {
        MoveToEx(dc, x, middle - 2, nullptr);
        LineTo(dc, x, middle + 3);
    }
}

}  // namespace

void CALLBACK DottedLinePixel(int x, int y, LPARAM context) {
    auto* line = reinterpret_cast<DottedLine*>(context);
    ++line->counter;
    SetPixel(line->dc, x, y, (line->counter & 1) ? line->oddColour : line->evenColour);
}

void PaintTreeItem(const char* faceName, int offset, HDC dc, HTREEITEM dropItem, HTREEITEM item,
                   HWND tree) {
    const int indent = static_cast<int>(TreeView_GetIndent(tree));
    HIMAGELIST images = TreeView_GetImageList(tree, TVSIL_NORMAL);
    int iconWidth = 0;
    int iconHeight = 0;
    if (images) ImageList_GetIconSize(images, &iconWidth, &iconHeight);
    RECT label{};
    if (!TreeView_GetItemRect(tree, item, &label, TRUE)) return;
    const int level = LevelOf(tree, item);

    // The wide text: the control holds it so, and ExtTextOutA would convert it through the
    // font's character set rather than the program's code page.
    wchar_t shortText[kLabelLength] = L"";
    TVITEMW data{};
    data.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN |
                TVIF_STATE;
    data.hItem = item;
    data.stateMask = kAllStateBits;
    data.pszText = shortText;
    data.cchTextMax = kLabelLength;
    if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data))) return;
    const wchar_t* text = shortText;
    size_t length = std::wcslen(shortText);
    // A label that fills the buffer (a long address) is read again whole: the control sized
    // the label rectangle for all of it.
    std::wstring longText;
    for (int size = kLabelLength;
         length + 1 >= static_cast<size_t>(size) && size < kLongestLabel;) {
        size *= 8;
        longText.assign(size, L'\0');
        TVITEMW whole{};
        whole.mask = TVIF_HANDLE | TVIF_TEXT;
        whole.hItem = item;
        whole.pszText = longText.data();
        whole.cchTextMax = size;
        if (!SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&whole))) break;
        text = longText.c_str();
        length = std::wcslen(text);
    }

    const int kind = data.iImage;
    const bool selected = (data.state & TVIS_SELECTED) != 0;
    const bool expanded = (data.state & TVIS_EXPANDED) != 0;
    const COLORREF windowColour = GetSysColor(COLOR_WINDOW);

    COLORREF textColour = kind == Folder    ? kFolderTextColour
                          : kind == Address ? kAddressTextColour
                                            : GetSysColor(COLOR_WINDOWTEXT);
    COLORREF background = windowColour;
    // While a drag shows a drop target the selection steps aside for it.
    if (selected && !dropItem) {
        if (GetFocus() == tree) {
            textColour = GetSysColor(COLOR_HIGHLIGHTTEXT);
            background = GetSysColor(COLOR_HIGHLIGHT);
        } else if (GetWindowLongA(tree, GWL_STYLE) & TVS_SHOWSELALWAYS) {
            textColour = GetSysColor(COLOR_BTNTEXT);
            background = GetSysColor(COLOR_BTNFACE);
        }
    }
    if (data.state & TVIS_DROPHILITED) {
        textColour = GetSysColor(COLOR_HIGHLIGHTTEXT);
        background = GetSysColor(COLOR_HIGHLIGHT);
    }
    SetTextColor(dc, textColour);
    SetBkColor(dc, background);

    // The gap between icon and label is measured once, at the first row ever drawn.
    if (app.blankWidth == 0) {
        SIZE blank{};
        if (GetTextExtentPoint32A(dc, " ", 1, &blank)) app.blankWidth = blank.cx;
    }

    DottedLine line{dc, 0, GetSysColor(COLOR_APPWORKSPACE), windowColour};
    const int middle = label.top + (label.bottom - label.top + 1) / 2 + 1;
    HTREEITEM ancestor = item;
    for (int lineLevel = level; lineLevel >= 0; --lineLevel) {
        const int x = lineLevel * indent + iconWidth / 2 + offset;
        if (lineLevel == level) {
            const int end = HasNextSibling(tree, item) ? label.bottom : middle;
            DrawDottedLine(line, x, label.top, x, end);
            DrawDottedLine(line, x, middle, x + indent - iconWidth / 2, middle);
            if (data.cChildren) DrawButton(dc, x, middle, expanded, windowColour);
        } else {
            ancestor = TreeView_GetParent(tree, ancestor);
            if (ancestor && HasNextSibling(tree, ancestor))
                DrawDottedLine(line, x, label.top, x, label.bottom);
        }
    }

    if (images) {
        // Open folders show the open image whether selected or not.
        int image;
        if (kind == Folder || kind == StoreRoot)
            image = expanded ? data.iSelectedImage : data.iImage;
        else
            image = selected ? data.iSelectedImage : data.iImage;
        UINT style = (data.state & TVIS_CUT) ? ILD_BLEND50 : ILD_NORMAL;
        ImageList_DrawEx(images, image, dc, label.left - (iconWidth + app.blankWidth), label.top,
                         iconWidth, iconHeight, CLR_NONE, CLR_NONE, style);
    }

    LOGFONTA face{};
    face.lfHeight = (label.bottom - label.top) * 2 / 3;
    face.lfWeight = (data.state & TVIS_BOLD) ? FW_BOLD : FW_NORMAL;
    face.lfUnderline = kind == Address;
    lstrcpynA(face.lfFaceName, faceName, LF_FACESIZE);
    UniqueFont font(CreateFontIndirectA(&face));
    {
        SelectScope selectFont(dc, font.get());
        ExtTextOutW(dc, label.left + 1, label.top + 1, ETO_CLIPPED | ETO_OPAQUE, &label, text,
                    static_cast<UINT>(length), nullptr);
    }

    if ((data.state & kFocusedState) || (selected && dropItem)) DrawFocusRect(dc, &label);
}

void PaintTree(BookmarkPane* pane, HWND tree) {
    PaintScope paint(tree);
    HDC dc = paint.dc();
    if (!dc) return;
    if (paint.paint().fErase) SendMessageA(tree, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);

    UniquePen pen(CreatePen(PS_SOLID, 0, GetSysColor(COLOR_WINDOWTEXT)));
    SelectScope selectPen(dc, pen.get());
    SelectScope selectFont(dc, GetStockObject(DEFAULT_GUI_FONT));
    char faceName[kFaceNameLength] = "";
    GetTextFaceA(dc, kFaceNameLength, faceName);

    HTREEITEM root = TreeView_GetRoot(tree);
    HTREEITEM dropItem = DropHighlightOf(tree);

    // Lines and buttons follow horizontal scrolling through the root label's movement.
    int offset = 0;
    RECT rootLabel{};
    if (root && TreeView_GetItemRect(tree, root, &rootLabel, TRUE) && pane) {
        if (pane->textOrigin == 0) pane->textOrigin = rootLabel.left;
        offset = rootLabel.left - pane->textOrigin;
    }

    const RECT& update = paint.paint().rcPaint;
    for (HTREEITEM item = TreeView_GetFirstVisible(tree); item;
         item = TreeView_GetNextVisible(tree, item)) {
        RECT row{};
        if (!TreeView_GetItemRect(tree, item, &row, FALSE)) continue;
        // Rows come top to bottom: none after this one can meet the update rectangle.
        if (row.top >= update.bottom) break;
        RECT common;
        if (IntersectRect(&common, &row, &update))
            PaintTreeItem(faceName, offset, dc, dropItem, item, tree);
    }
}
