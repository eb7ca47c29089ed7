// The organizer's own painting of a tree, read back pixel by pixel from a visible window:
// label colours and fonts, dotted lines, buttons, icons, and the selection colours.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppState.h"
#include "BrowserIcons.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "BookmarkPane.h"
#include "Panes.h"
#include "ResourceIds.h"
#include "TestSupport.h"
#include "TreePainting.h"

namespace {

// A rectangle of pixels copied out of a window or a memory picture.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> colours;
    COLORREF at(int x, int y) const { return colours[y * width + x]; }
};

// A 32-bit memory picture to draw on and read back.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return dc_; }
    void Fill(COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all{0, 0, width_, height_};
        FillRect(dc_, &all, brush);
        DeleteObject(brush);
    }
    Pixels Read() const {
        GdiFlush();
        Pixels p{width_, height_, {}};
        for (int i = 0; i < width_ * height_; ++i) {
            DWORD bgra = static_cast<DWORD*>(bits_)[i];
            p.colours.push_back(RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF));
        }
        return p;
    }

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    void* bits_ = nullptr;
};

Pixels ReadWindow(HWND window, const RECT& area) {
    Canvas canvas(area.right - area.left, area.bottom - area.top);
    HDC dc = GetDC(window);
    BitBlt(canvas.dc(), 0, 0, area.right - area.left, area.bottom - area.top, dc, area.left,
           area.top, SRCCOPY);
    ReleaseDC(window, dc);
    return canvas.Read();
}

// The test tree answers WM_PAINT as the pane window does.
LRESULT CALLBACK PaintingTreeProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PaintTree(PaneOf(tree), tree);
        return 0;
    }
    auto own = reinterpret_cast<WNDPROC>(GetClassLongPtrA(tree, GCLP_WNDPROC));
    return CallWindowProcA(own, tree, message, wParam, lParam);
}

constexpr char kGreeting[] = "Gr\xC3\xBC\xC3\x9F" "e";  // a title with umlauts, in UTF-8

class TreePaintingTest : public testing::Test {
protected:
    void SetUp() override {
        UseTestResources();
        app.appIcon = LoadIconA(app.instance, MAKEINTRESOURCEA(IDI_APP));
        BuildImageList();
        tree = window.tree();
        pane.tree = tree;
        pane.side = SideLeft;
        pane.storeKind = StoreNavigator;
        SetWindowLongPtrA(tree, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&pane));
        SetWindowLongPtrA(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PaintingTreeProc));
        TreeView_SetImageList(tree, app.imageList, TVSIL_NORMAL);

        root = InsertNode(tree, TVI_ROOT, "Navigator Bookmarks", StoreRoot);
        tech = InsertNode(tree, root, "Tech", Folder);
        greeting = InsertNode(tree, tech, kGreeting, Bookmark);
        greetingAddress = InsertNode(tree, greeting, "http://gruss.example/", Address);
        news = InsertNode(tree, root, "News", Bookmark);
        InsertNode(tree, news, "http://news.example/", Address);
        empty = InsertNode(tree, root, "Empty", Folder);
        TreeView_Expand(tree, tech, TVE_EXPAND);
        TreeView_Expand(tree, greeting, TVE_EXPAND);

        SetWindowPos(window.frame(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(window.frame());
        SetFocus(window.frame());
    }
    void TearDown() override {
        TreeView_SetImageList(tree, nullptr, TVSIL_NORMAL);
        ImageList_Destroy(app.imageList);
        app.imageList = nullptr;
        app.appIcon = nullptr;
    }

    Pixels PaintAll() {
        InvalidateRect(tree, nullptr, TRUE);
        UpdateWindow(tree);
        RECT client;
        GetClientRect(tree, &client);
        return ReadWindow(tree, client);
    }
    RECT Label(HTREEITEM item) const {
        RECT r{};
        TreeView_GetItemRect(tree, item, &r, TRUE);
        return r;
    }

    BookmarkPane pane{};  // outlives the window that points at it
    TreeWindow window;
    HWND tree = nullptr;
    HTREEITEM root, tech, greeting, greetingAddress, news, empty;
};

constexpr COLORREF kFolderInk = RGB(160, 0, 0);
constexpr COLORREF kAddressInk = RGB(0, 0, 255);
// Rows tall enough for a larger font, and with the dots of a line where a minus is cleared.
constexpr int kTallRow = 22;

// How a label should look: the text as the user sees it, its ink and ground, its font.
struct LabelLook {
    std::string text;  // UTF-8
    COLORREF ink;
    COLORREF ground;
    bool bold;
    bool underline;
    bool focusFrame;
};

std::string DefaultGuiFace() {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    char face[LF_FACESIZE] = "";
    GetTextFaceA(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return face;
}

// A label of `look` drawn on its own at the place `label` has in the tree: a font of two
// thirds of the row height in the default GUI face, the text one pixel in from the corner.
Pixels ExpectedLabel(const LabelLook& look, const RECT& label) {
    const int width = label.right - label.left;
    const int height = label.bottom - label.top;
    Canvas canvas(width, height);
    HDC dc = canvas.dc();
    HFONT font = CreateFontA(height * 2 / 3, 0, 0, 0, look.bold ? FW_BOLD : FW_NORMAL, FALSE,
                             look.underline, FALSE, 0, 0, 0, 0, 0, DefaultGuiFace().c_str());
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, look.ink);
    SetBkColor(dc, look.ground);
    std::wstring text(look.text.size(), L'\0');
    text.resize(MultiByteToWideChar(CP_UTF8, 0, look.text.data(), static_cast<int>(look.text.size()),
                                    text.data(), static_cast<int>(text.size())));
    RECT all{0, 0, width, height};
    ExtTextOutW(dc, 1, 1, ETO_CLIPPED | ETO_OPAQUE, &all, text.c_str(),
                static_cast<UINT>(text.size()), nullptr);
    SelectObject(dc, old);
    DeleteObject(font);
    if (look.focusFrame) {
        // The dotted frame's pattern is aligned to the window, not to the label.
        SetBrushOrgEx(dc, -label.left, -label.top, nullptr);
        DrawFocusRect(dc, &all);
    }
    return canvas.Read();
}

// Whether `shown` holds `image` of the organizer's image list drawn with `style`, compared
// where the image covers its ground (the lines may show through the rest).
bool ShowsIcon(const Pixels& shown, int image, UINT style) {
    Pixels onGround[2];
    const COLORREF grounds[2] = {RGB(1, 2, 3), RGB(250, 249, 248)};
    for (int i = 0; i < 2; ++i) {
        Canvas canvas(16, 16);
        canvas.Fill(grounds[i]);
        ImageList_DrawEx(app.imageList, image, canvas.dc(), 0, 0, 16, 16, CLR_NONE, CLR_NONE,
                         style);
        onGround[i] = canvas.Read();
    }
    int covered = 0;
    for (int i = 0; i < 256; ++i) {
        if (onGround[0].colours[i] != onGround[1].colours[i]) continue;
        ++covered;
        if (shown.colours[i] != onGround[0].colours[i]) return false;
    }
    return covered > 64;
}

int BlankWidth() {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE blank{};
    GetTextExtentPoint32A(dc, " ", 1, &blank);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return blank.cx;
}

int LevelOf(HWND tree, HTREEITEM item) {
    int level = 0;
    while ((item = TreeView_GetParent(tree, item))) ++level;
    return level;
}

RECT IconArea(const RECT& label) {
    int left = label.left - (16 + BlankWidth());
    return RECT{left, label.top, left + 16, label.top + 16};
}

TEST_F(TreePaintingTest, LabelsTakeTheColourWeightAndUnderlineOfTheirKind) {
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF ground = GetSysColor(COLOR_WINDOW);
    struct Case {
        HTREEITEM item;
        LabelLook look;
    };
    const Case cases[] = {
        {root, {"Navigator Bookmarks", text, ground, true, false, false}},
        {tech, {"Tech", kFolderInk, ground, true, false, false}},
        {greeting, {kGreeting, text, ground, false, false, false}},
        {greetingAddress, {"http://gruss.example/", kAddressInk, ground, false, true, false}},
    };
    // The control's own row height, and a taller one that asks for a larger font.
    for (int rowHeight : {0, kTallRow}) {
        if (rowHeight) TreeView_SetItemHeight(tree, rowHeight);
        PaintAll();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.look.text + " in rows of " + std::to_string(rowHeight));
            RECT label = Label(c.item);
            Pixels shown = ReadWindow(tree, label);
            EXPECT_TRUE(shown.colours == ExpectedLabel(c.look, label).colours);
            // Weight and underline show in the pixels, so the comparison above tells them apart.
            LabelLook otherWeight = c.look;
            otherWeight.bold = !otherWeight.bold;
            EXPECT_FALSE(shown.colours == ExpectedLabel(otherWeight, label).colours);
            LabelLook otherLine = c.look;
            otherLine.underline = !otherLine.underline;
            EXPECT_FALSE(shown.colours == ExpectedLabel(otherLine, label).colours);
        }
    }
}

// Dotted lines: pixels alternate between the workspace and window colours from each row's
// top; an item's own line stops at its middle when no sibling follows, and an ancestor's
// line runs through the row only when that ancestor has a following sibling.
TEST_F(TreePaintingTest, DottedLinesAlternateAndRunWhereSiblingsFollow) {
    enum Run { Through, ToMiddle, Absent };
    struct Case {
        const char* name;
        HTREEITEM item;
        int level;  // column of the line
        Run run;
    };
    const Case cases[] = {
        {"folder with a sibling after it", tech, 1, Through},
        {"root has no sibling", tech, 0, Absent},
        {"bookmark in a folder with a sibling", greeting, 1, Through},
        {"last bookmark of its folder", greeting, 2, ToMiddle},
        {"address below that folder", greetingAddress, 1, Through},
        {"address below the last bookmark", greetingAddress, 2, Absent},
        {"address's own line", greetingAddress, 3, ToMiddle},
        {"last child of the root", empty, 1, ToMiddle},
    };
    const COLORREF dot = GetSysColor(COLOR_APPWORKSPACE);
    const COLORREF gap = GetSysColor(COLOR_WINDOW);
    const int indent = TreeView_GetIndent(tree);
    Pixels shown = PaintAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT label = Label(c.item);
        const int x = c.level * indent + 8;
        const int middle = label.top + (label.bottom - label.top + 1) / 2 + 1;
        const bool ownLine = c.level == LevelOf(tree, c.item);
        const bool boxed = ownLine && TreeView_GetChild(tree, c.item);
        for (int y = label.top; y < label.bottom; ++y) {
            if (boxed && y >= middle - 4 && y <= middle + 4) continue;  // the button
            const int k = y - label.top;
            COLORREF want = gap;
            if (c.run == Through || (c.run == ToMiddle && y < middle)) want = k % 2 ? gap : dot;
            if (ownLine && y == middle) want = dot;  // where the branch starts
            EXPECT_EQ(shown.at(x, y), want) << "y " << y;
        }
        if (ownLine) {
            // The branch towards the icon, which is drawn over its end.
            const int end = std::min(indent - 8, static_cast<int>(IconArea(label).left) - x);
            for (int j = boxed ? 5 : 1; j < end; ++j)
                EXPECT_EQ(shown.at(x + j, middle), j % 2 ? gap : dot) << "branch pixel " << j;
        }
    }
}

TEST_F(TreePaintingTest, ButtonsFrameAMinusWhenExpandedAndAPlusWhenCollapsed) {
    struct Case {
        const char* name;
        HTREEITEM item;
        int level;
        bool expanded;
    };
    const Case cases[] = {{"root", root, 0, true},
                          {"expanded folder", tech, 1, true},
                          {"expanded bookmark", greeting, 2, true},
                          {"collapsed bookmark", news, 1, false}};
    const COLORREF frame = GetSysColor(COLOR_APPWORKSPACE);
    const COLORREF sign = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF gap = GetSysColor(COLOR_WINDOW);
    const int indent = TreeView_GetIndent(tree);
    // In the taller rows the dotted line would put dots where the minus is cleared.
    for (int rowHeight : {0, kTallRow}) {
        if (rowHeight) TreeView_SetItemHeight(tree, rowHeight);
        Pixels shown = PaintAll();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in rows of " + std::to_string(rowHeight));
            RECT label = Label(c.item);
            const int x = c.level * indent + 8;
            const int y = label.top + (label.bottom - label.top + 1) / 2 + 1;
            for (int i = -4; i <= 4; ++i) {
                EXPECT_EQ(shown.at(x + i, y - 4), frame) << "top " << i;
                EXPECT_EQ(shown.at(x + i, y + 4), frame) << "bottom " << i;
                EXPECT_EQ(shown.at(x - 4, y + i), frame) << "left " << i;
                EXPECT_EQ(shown.at(x + 4, y + i), frame) << "right " << i;
            }
            for (int i = -2; i <= 2; ++i) EXPECT_EQ(shown.at(x + i, y), sign) << "minus " << i;
            EXPECT_NE(shown.at(x - 3, y), sign);
            EXPECT_NE(shown.at(x + 3, y), sign);
            for (int i : {-2, -1, 1, 2}) {
                if (c.expanded) {
                    EXPECT_NE(shown.at(x, y + i), sign) << "no plus " << i;
                } else {
                    EXPECT_EQ(shown.at(x, y + i), sign) << "plus " << i;
                }
            }
            if (c.expanded) {
                // No dot of the line shows next to the minus.
                EXPECT_EQ(shown.at(x, y - 2), gap);
                EXPECT_EQ(shown.at(x, y + 2), gap);
            }
        }
        // A folder without children has no button.
        RECT label = Label(empty);
        const int y = label.top + (label.bottom - label.top + 1) / 2 + 1;
        EXPECT_EQ(shown.at(indent + 8 - 4, y), gap);
        EXPECT_EQ(shown.at(indent + 8 + 4, y - 4), gap);
    }
}

// Open folders and store roots show the open image whether selected or not; other kinds show
// the selected image when selected.
TEST_F(TreePaintingTest, IconsFollowKindExpansionAndSelection) {
    struct Case {
        const char* name;
        HTREEITEM item;
        int image;
    };
    const Case cases[] = {
        {"expanded store root", root, StoreRoot + 1},
        {"expanded folder", tech, Folder + 1},
        {"selected folder without children", empty, Folder},
        {"bookmark", greeting, Bookmark},
        {"address", greetingAddress, Address},
    };
    TreeView_SelectItem(tree, empty);
    PaintAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(ShowsIcon(ReadWindow(tree, IconArea(Label(c.item))), c.image, ILD_NORMAL));
    }
    TreeView_SelectItem(tree, greetingAddress);
    PaintAll();
    EXPECT_TRUE(
        ShowsIcon(ReadWindow(tree, IconArea(Label(greetingAddress))), Address + 1, ILD_NORMAL));
    EXPECT_TRUE(ShowsIcon(ReadWindow(tree, IconArea(Label(empty))), Folder, ILD_NORMAL));
}

// The cut mark blends the icon half into the window colour; the label stays as it was.
TEST_F(TreePaintingTest, CutItemShowsItsIconBlendedAndItsLabelUnchanged) {
    RECT label = Label(news);
    RECT icon = IconArea(label);
    PaintAll();
    Pixels iconBefore = ReadWindow(tree, icon);
    Pixels labelBefore = ReadWindow(tree, label);
    TreeView_SetItemState(tree, news, TVIS_CUT, TVIS_CUT);
    PaintAll();
    Pixels iconCut = ReadWindow(tree, icon);
    EXPECT_TRUE(ShowsIcon(iconBefore, Bookmark, ILD_NORMAL));
    EXPECT_TRUE(ShowsIcon(iconCut, Bookmark, ILD_BLEND50));
    EXPECT_FALSE(ShowsIcon(iconCut, Bookmark, ILD_NORMAL));
    EXPECT_FALSE(iconCut.colours == iconBefore.colours);
    EXPECT_TRUE(ReadWindow(tree, label).colours == labelBefore.colours);
    // Other items keep their plain icons.
    EXPECT_TRUE(ShowsIcon(ReadWindow(tree, IconArea(Label(greeting))), Bookmark, ILD_NORMAL));
}

// The selected item is in highlight colours only while its tree has the focus (or in button
// colours with the show-selection-always style); while a drop target is highlighted the
// selection shows its normal colours with a focus frame and the target takes the highlight.
TEST_F(TreePaintingTest, SelectionColoursFollowFocusAndDropHighlight) {
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF ground = GetSysColor(COLOR_WINDOW);
    const COLORREF highText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    const COLORREF high = GetSysColor(COLOR_HIGHLIGHT);
    struct Case {
        const char* name;
        bool focus;
        bool showSelectionAlways;
        bool dropOnFolder;
        LabelLook selected;  // "News"
        LabelLook folder;    // "Tech"
    };
    const Case cases[] = {
        {"focused", true, false, false,
         {"News", highText, high, false, false, false},
         {"Tech", kFolderInk, ground, true, false, false}},
        {"not focused", false, false, false,
         {"News", text, ground, false, false, false},
         {"Tech", kFolderInk, ground, true, false, false}},
        {"not focused, selection always shown", false, true, false,
         {"News", GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE), false, false, false},
         {"Tech", kFolderInk, ground, true, false, false}},
        {"drop target while focused", true, false, true,
         {"News", text, ground, false, false, true},
         {"Tech", highText, high, true, false, false}},
        {"drop target while not focused", false, false, true,
         {"News", text, ground, false, false, true},
         {"Tech", highText, high, true, false, false}},
    };
    const LONG style = GetWindowLongA(tree, GWL_STYLE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetWindowLongA(tree, GWL_STYLE, c.showSelectionAlways ? style | TVS_SHOWSELALWAYS : style);
        TreeView_SelectItem(tree, news);
        SetFocus(c.focus ? tree : window.frame());
        ASSERT_EQ(GetFocus() == tree, c.focus);
        TreeView_SelectDropTarget(tree, c.dropOnFolder ? tech : nullptr);
        PaintAll();
        EXPECT_TRUE(ReadWindow(tree, Label(news)).colours ==
                    ExpectedLabel(c.selected, Label(news)).colours);
        EXPECT_TRUE(ReadWindow(tree, Label(tech)).colours ==
                    ExpectedLabel(c.folder, Label(tech)).colours);
    }
    SetWindowLongA(tree, GWL_STYLE, style);
}

// Scrolled sideways, lines and buttons move with the labels: the offset is the root label's
// distance from where it stood at the first paint.
TEST_F(TreePaintingTest, LinesAndButtonsFollowHorizontalScrolling) {
    TVITEMA longer{};
    longer.mask = TVIF_TEXT;
    longer.hItem = greetingAddress;
    std::string address = "http://gruss.example/" + std::string(120, 'x');
    longer.pszText = address.data();
    SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&longer));
    PaintAll();
    const RECT start = Label(root);
    ASSERT_EQ(pane.textOrigin, start.left);

    SendMessageA(tree, WM_HSCROLL, SB_LINERIGHT, 0);
    Pixels shown = PaintAll();
    const int shift = Label(root).left - start.left;
    ASSERT_LT(shift, 0) << "the tree did not scroll";
    ASSERT_GT(shift, -30) << "scrolled too far for the button to stay in view";
    EXPECT_EQ(pane.textOrigin, start.left);

    const COLORREF frame = GetSysColor(COLOR_APPWORKSPACE);
    const int indent = TreeView_GetIndent(tree);
    RECT label = Label(greeting);
    const int x = 2 * indent + 8 + shift;
    const int y = label.top + (label.bottom - label.top + 1) / 2 + 1;
    for (int i = -4; i <= 4; ++i) {
        EXPECT_EQ(shown.at(x + i, y - 4), frame) << "top " << i;
        EXPECT_EQ(shown.at(x - 4, y + i), frame) << "left " << i;
    }
    EXPECT_EQ(shown.at(x, y), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_TRUE(ShowsIcon(ReadWindow(tree, IconArea(label)), Bookmark, ILD_NORMAL));
}

// A label longer than the first read of its text (a long address) is drawn to its end.
TEST_F(TreePaintingTest, LongAddressIsDrawnToItsEnd) {
    std::string address = "javascript:void(" + std::string(400, '1') + ")/*end*/";
    TVITEMA longer{};
    longer.mask = TVIF_TEXT;
    longer.hItem = greetingAddress;
    longer.pszText = address.data();
    SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&longer));
    PaintAll();
    const LabelLook look{address, kAddressInk, GetSysColor(COLOR_WINDOW), false, true, false};
    Pixels expected = ExpectedLabel(look, Label(greetingAddress));
    int inkEnd = 0;  // the column after the last one with ink
    for (int x = 0; x < expected.width; ++x)
        for (int y = 0; y < expected.height; ++y)
            if (expected.at(x, y) != look.ground) inkEnd = x + 1;

    // Scrolled until the end of the text is in view.
    RECT client;
    GetClientRect(tree, &client);
    const int target = GetScrollPos(tree, SB_HORZ) + Label(greetingAddress).left + inkEnd -
                       (client.right - 20);
    SendMessageA(tree, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, target), 0);
    Pixels shown = PaintAll();
    RECT label = Label(greetingAddress);
    ASSERT_LE(label.left + inkEnd, client.right) << "the end of the address is not in view";

    int compared = 0;
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = std::max(0L, label.left); x < std::min(label.right, client.right); ++x) {
            ASSERT_EQ(shown.at(x, y), expected.at(x - label.left, y - label.top))
                << "at " << x << "," << y;
            ++compared;
        }
    EXPECT_GT(compared, 1000);
}

}  // namespace
