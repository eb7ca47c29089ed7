// Drag and drop between and within the panes. The source tree holds the mouse capture while
// a drag runs; its window procedure hands the moves and the release here.
#include "DragDrop.h"

#include <algorithm>
#include <string>

#include "AppState.h"
#include "BookmarkPane.h"
#include "CopyMove.h"
#include "GdiScopes.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "ResourceIds.h"
#include "StoreChanges.h"
#include "Texts.h"

namespace {

constexpr int kNoEntryCursor = 0;
constexpr int kArrowCursor = 1;
// The widest label a drag image of our own shows; a longer one ends in an ellipsis.
constexpr int kDragLabelWidth = 300;
constexpr int kDragIconGap = 2;

bool IsDropTargetKind(HTREEITEM item, HWND tree) {
    int kind = GetNodeKind(tree, item);
    return kind == StoreRoot || kind == Folder || kind == Bookmark;
}

void ClearDragFields(BookmarkPane* pane) {
    pane->dragSourceTree = nullptr;
    pane->dropTree = nullptr;
    pane->dragItem = nullptr;
    pane->dropItem = nullptr;
    pane->dragCursors = nullptr;
    pane->dragImage = nullptr;
}

void RemoveDropHighlights() {
    if (app.leftTree) ClearDropHighlight(app.leftTree);
    if (app.rightTree) ClearDropHighlight(app.rightTree);
}

// The item's icon and label as a one-image list, as the tree's own drag image shows them.
HIMAGELIST MakeItemDragImage(HWND tree, HTREEITEM item) {
    HIMAGELIST icons = TreeView_GetImageList(tree, TVSIL_NORMAL);
    int iconWidth = 0, iconHeight = 0;
    if (icons) ImageList_GetIconSize(icons, &iconWidth, &iconHeight);
    const std::string text = GetNodeText(tree, item);
    WindowDc screen(tree);
    if (!screen.get()) return nullptr;
    UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
    if (!memory) return nullptr;
    auto font = reinterpret_cast<HFONT>(SendMessageA(tree, WM_GETFONT, 0, 0));
    SelectScope fontScope(memory.get(), font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    GetTextExtentPoint32A(memory.get(), text.c_str(), static_cast<int>(text.size()), &extent);
    const int width = iconWidth + kDragIconGap + std::min<int>(extent.cx, kDragLabelWidth);
    const int height = std::max<int>(iconHeight, extent.cy);
    UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    if (!bitmap) return nullptr;
    const COLORREF background = GetSysColor(COLOR_WINDOW);
    {
        SelectScope bitmapScope(memory.get(), bitmap.get());
        RECT all{0, 0, width, height};
        FillRect(memory.get(), &all, GetSysColorBrush(COLOR_WINDOW));
        if (icons) {
            ImageList_Draw(icons, GetNodeKind(tree, item), memory.get(), 0,
                           (height - iconHeight) / 2, ILD_TRANSPARENT);
        }
        RECT label{iconWidth + kDragIconGap, 0, width, height};
        SetBkMode(memory.get(), TRANSPARENT);
        SetTextColor(memory.get(), GetSysColor(COLOR_WINDOWTEXT));
        DrawTextA(memory.get(), text.c_str(), static_cast<int>(text.size()), &label,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    UniqueImageList list(ImageList_Create(width, height, ILC_COLOR16 | ILC_MASK, 1, 0));
    if (!list || ImageList_AddMasked(list.get(), bitmap.get(), background) < 0) return nullptr;
    return list.release();
}

// The tree's drag image of the item. Wine's tree cuts the bitmap it draws into to the
// label's width before adding the icon's, so its list comes back holding no image at all,
// the drag shows nothing, and the cursor is hidden: then the drag image is our own.
HIMAGELIST CreateItemDragImage(HWND tree, HTREEITEM item) {
    HIMAGELIST image = TreeView_CreateDragImage(tree, item);
    if (image && ImageList_GetImageCount(image) > 0) return image;
    if (image) ImageList_Destroy(image);
    return MakeItemDragImage(tree, item);
}

// Ends the image-list drag and gives the image lists back. The fields stay. The image is
// taken off the screen before the drag ends: Wine's ImageList_EndDrag forgets what lay
// under it without redrawing that, so the other order leaves the last image behind.
void EndImageDrag(BookmarkPane* pane) {
    ImageList_DragLeave(nullptr);
    ImageList_EndDrag();
    if (pane->dragImage) ImageList_Destroy(pane->dragImage);
    if (pane->dragCursors) ImageList_Destroy(pane->dragCursors);
}

}  // namespace

bool IsDragging() {
    for (HWND tree : {app.leftTree, app.rightTree}) {
        BookmarkPane* pane = PaneOf(tree);
        if (pane && pane->dragImage) return true;
    }
    return false;
}

LRESULT BeginItemDrag(const NMTREEVIEWA* info) {
    HWND source = info->hdr.hwndFrom;
    HTREEITEM item = info->itemNew.hItem;
    BookmarkPane* pane = PaneOf(source);
    if (app.leftTree) SendMessageA(app.leftTree, TVM_ENDEDITLABELNOW, TRUE, 0);
    if (app.rightTree) SendMessageA(app.rightTree, TVM_ENDEDITLABELNOW, TRUE, 0);
    if (!pane || IsBusy() || IsDragging()) return 0;
    if (GetNodeKind(source, item) == Address) {
        TextBuffer text = loadText(TXT_ADDRESS_ALONE);
        MessageBoxA(source, text ? text.get() : "", kAppTitle,
                    MB_ICONINFORMATION | MB_SETFOREGROUND);
        return 0;
    }
    app.focusedTree = nullptr;
    ClearDragFields(pane);
    TreeView_SelectItem(app.leftTree, nullptr);
    TreeView_SelectItem(app.rightTree, nullptr);

    HIMAGELIST image = CreateItemDragImage(source, item);
    if (!image) return 0;
    pane->dragImage = image;
    pane->dragItem = item;
    pane->dragSourceTree = source;

    pane->dragCursors = ImageList_Create(GetSystemMetrics(SM_CXCURSOR),
                                         GetSystemMetrics(SM_CYCURSOR), ILC_MASK | ILC_COLOR16,
                                         2, 0);
    if (pane->dragCursors) {
        ImageList_AddIcon(pane->dragCursors, LoadCursor(nullptr, IDC_NO));
        ImageList_AddIcon(pane->dragCursors, LoadCursor(nullptr, IDC_ARROW));
        ImageList_SetDragCursorImage(pane->dragCursors, kNoEntryCursor, 0, 0);
    }

    SetCapture(source);
    ShowCursor(FALSE);
    POINT start = info->ptDrag;
    ClientToScreen(source, &start);
    ImageList_BeginDrag(pane->dragImage, 0, 0, 0);
    ImageList_DragEnter(nullptr, start.x, start.y);
    return 0;
}

bool CanDropOn(BookmarkPane* pane, HTREEITEM item) {
    if (!pane || !pane->dragItem || !item || !pane->dropTree) return false;
    if (!IsDropTargetKind(item, pane->dropTree)) return false;
    // Onto a bookmark the item lands in the bookmark's folder, else in the item itself.
    HTREEITEM landsIn = GetNodeKind(pane->dropTree, item) == Bookmark
                            ? TreeView_GetParent(pane->dropTree, item)
                            : item;
    if (!TakesNewChildren(PaneOf(pane->dropTree), landsIn)) return false;
    // A read-only store takes nothing; a move out of one would leave its source behind.
    if (WritesOf(PaneOf(pane->dropTree)) == StoreWrites::Nothing) return false;
    if (pane->dropTree != pane->dragSourceTree) return true;
    if (WritesOf(PaneOf(pane->dragSourceTree)) == StoreWrites::Nothing) return false;
    if (IsFixedFolder(PaneOf(pane->dragSourceTree), pane->dragItem)) return false;
    return !IsAtOrBelow(pane->dropTree, item, pane->dragItem);
}

LRESULT TrackItemDrag(BookmarkPane* pane) {
    POINT cursor{};
    GetCursorPos(&cursor);
    pane->dropTree = nullptr;
    HTREEITEM hit = nullptr;
    for (HWND tree : {app.leftTree, app.rightTree}) {
        if (!tree) continue;
        TVHITTESTINFO test{};
        test.pt = cursor;
        ScreenToClient(tree, &test.pt);
        hit = TreeView_HitTest(tree, &test);
        if (hit) {
            // Scroll by one line at the bottom row or the upper third of the top row.
            RECT client{}, row{};
            GetClientRect(tree, &client);
            TreeView_GetItemRect(tree, hit, &row, FALSE);
            int scroll = -1;
            if (row.bottom >= client.bottom) {
                scroll = SB_LINEDOWN;
            } else if (row.top == 0 && test.pt.y < row.bottom / 3) {
                scroll = SB_LINEUP;
            }
            if (scroll >= 0) {
                ImageList_DragShowNolock(FALSE);
                SendMessageA(tree, WM_VSCROLL, scroll, 0);
                ImageList_DragShowNolock(TRUE);
            }
            hit = TreeView_HitTest(tree, &test);
        }
        if (hit) {
            pane->dropTree = tree;
            if (hit != pane->dropItem) {
                pane->dropItem = hit;
                ImageList_DragShowNolock(FALSE);
                TreeView_SelectDropTarget(tree, hit);
                HWND other = tree == app.leftTree ? app.rightTree : app.leftTree;
                if (other) ClearDropHighlight(other);
                ImageList_DragShowNolock(TRUE);
            }
            break;
        }
        if (DropHighlightOf(tree)) {
            ImageList_DragShowNolock(FALSE);
            ClearDropHighlight(tree);
            ImageList_DragShowNolock(TRUE);
        }
    }
    pane->dropItem = hit;
    if (pane->dragCursors) {
        ImageList_SetDragCursorImage(pane->dragCursors,
                                     CanDropOn(pane, hit) ? kArrowCursor : kNoEntryCursor, 0, 0);
    }
    ImageList_DragMove(cursor.x, cursor.y);
    return 0;
}

LRESULT DropItem(BookmarkPane* pane) {
    EndImageDrag(pane);
    HWND source = pane->dragSourceTree;
    HWND dropTree = pane->dropTree;
    HTREEITEM dragItem = pane->dragItem;
    HTREEITEM dropItem = pane->dropItem;
    const bool allowed = CanDropOn(pane, dropItem);
    // The drag is over before the capture goes, so losing the capture ends nothing more.
    ClearDragFields(pane);
    RemoveDropHighlights();
    if (dropTree && dropItem) {
        TreeView_SelectItem(dropTree, dropItem);
        SetFocus(dropTree);
    } else if (source) {
        SetFocus(source);  // dropped over no item: the source keeps the focus
    }
    ReleaseCapture();
    ShowCursor(TRUE);

    if (!allowed) {
        MessageBeep(MB_ICONASTERISK);
        return 0;
    }
    HTREEITEM parent = dropItem;
    HTREEITEM position = TVI_FIRST;
    if (GetNodeKind(dropTree, dropItem) == Bookmark) {
        // Onto a bookmark: right before it, in its folder.
        parent = TreeView_GetParent(dropTree, dropItem);
        HTREEITEM previous = TreeView_GetPrevSibling(dropTree, dropItem);
        position = previous ? previous : TVI_FIRST;
    }
    HTREEITEM made = dropTree == source
                         ? MoveItemWithinPane(position, dragItem, parent, dropTree)
                         : CopyItemToPane(0, position, dragItem, source, parent, dropTree);
    if (made) {
        TreeView_Expand(dropTree, parent, TVE_EXPAND);
        TreeView_SelectItem(dropTree, made);
    }
    return 0;
}

void CancelItemDrag(BookmarkPane* pane) {
    if (!pane || !pane->dragImage) return;
    EndImageDrag(pane);
    HWND source = pane->dragSourceTree;
    ClearDragFields(pane);
    RemoveDropHighlights();
    if (GetCapture() == source) ReleaseCapture();
    ShowCursor(TRUE);
    // The start of the drag took the focus from the trees; when the window is active again
    // the keys go to the source tree, not to the frame, which has no use for them.
    app.focusedTree = source;
}
