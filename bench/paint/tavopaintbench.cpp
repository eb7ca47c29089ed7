// Paint benchmark: a full repaint of a visible tree window showing 60 rows, drawn once by
// PaintTree and once by the tree control itself, timed in the same run and interleaved so
// that both see the same machine load.
//
// Usage: tavopaintbench [--rounds N] [--picture FILE.bmp]
// Prints the median time of one full repaint for each painter and their ratio; exits with 1
// when PaintTree takes more than twice the control's time, 2 when the window cannot show 60
// rows. --picture saves both paintings side by side (PaintTree left, the control right).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AppState.h"
#include "BrowserIcons.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "BookmarkPane.h"
#include "Panes.h"
#include "ResourceIds.h"
#include "TreePainting.h"

namespace {

constexpr int kRows = 60;
constexpr int kPaintsPerBatch = 10;
constexpr double kGoal = 2.0;
constexpr char kFrameClass[] = "tavopaintbench";

bool ownPainting = true;  // which painter answers the tree's WM_PAINT
BookmarkPane pane{};

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

LRESULT CALLBACK BenchTreeProc(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT && ownPainting) {
        PaintTree(&pane, tree);
        return 0;
    }
    auto own = reinterpret_cast<WNDPROC>(GetClassLongPtrA(tree, GCLP_WNDPROC));
    return CallWindowProcA(own, tree, message, wParam, lParam);
}

// A bookmark collection as the organizer shows one: folders in folders, bookmarks with their
// addresses, some folders and bookmarks open. Far more rows than the window shows, so the
// painting must stop at the window's bottom.
void FillTree(HWND tree) {
    HTREEITEM root = InsertNode(tree, TVI_ROOT, kNavigatorRootText, StoreRoot);
    for (int f = 0; f < 40; ++f) {
        std::string name = "Folder " + std::to_string(f) + " \xE2\x80\x93 reading list";
        HTREEITEM folder = InsertNode(tree, root, name.c_str(), Folder);
        for (int s = 0; s < 3; ++s) {
            std::string subName = "Subfolder " + std::to_string(s);
            HTREEITEM sub = InsertNode(tree, folder, subName.c_str(), Folder);
            for (int b = 0; b < 8; ++b) {
                std::string title = "Article " + std::to_string(f * 100 + s * 10 + b) +
                                    " on caching, paging and painting";
                HTREEITEM bookmark = InsertNode(tree, sub, title.c_str(), Bookmark);
                std::string url = "http://www.example.com/articles/" + std::to_string(b) +
                                  "/index.html?ref=" + std::to_string(f * 7919 % 1000);
                InsertNode(tree, bookmark, url.c_str(), Address);
                if (b % 3 == 0) TreeView_Expand(tree, bookmark, TVE_EXPAND);
            }
            if (s != 1) TreeView_Expand(tree, sub, TVE_EXPAND);
        }
        if (f % 2 == 0) TreeView_Expand(tree, folder, TVE_EXPAND);
    }
    // Start the view in the middle, where rows of every depth follow each other.
    HTREEITEM item = TreeView_GetRoot(tree);
    for (int i = 0; i < 400 && item; ++i) item = TreeView_GetNextVisible(tree, item);
    if (item) TreeView_SelectSetFirstVisible(tree, item);
}

double RepaintBatch(HWND tree, bool own) {
    ownPainting = own;
    double start = Now();
    for (int i = 0; i < kPaintsPerBatch; ++i) {
        InvalidateRect(tree, nullptr, TRUE);
        UpdateWindow(tree);
        GdiFlush();
    }
    return (Now() - start) / kPaintsPerBatch;
}

// The tree's client area as 32-bit pixels, top row first.
std::vector<DWORD> Capture(HWND tree, int width, int height) {
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC memory = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HDC dc = GetDC(tree);
    BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    ReleaseDC(tree, dc);
    GdiFlush();
    std::memcpy(pixels.data(), bits, pixels.size() * 4);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

bool SavePicture(HWND tree, const char* path) {
    RECT client;
    GetClientRect(tree, &client);
    const int width = client.right;
    const int height = client.bottom;
    ownPainting = true;
    InvalidateRect(tree, nullptr, TRUE);
    UpdateWindow(tree);
    std::vector<DWORD> own = Capture(tree, width, height);
    ownPainting = false;
    InvalidateRect(tree, nullptr, TRUE);
    UpdateWindow(tree);
    std::vector<DWORD> control = Capture(tree, width, height);

    const int gap = 8;
    const int total = 2 * width + gap;
    std::vector<DWORD> both(static_cast<size_t>(total) * height, 0x00808080);
    for (int y = 0; y < height; ++y) {
        std::memcpy(&both[static_cast<size_t>(y) * total], &own[static_cast<size_t>(y) * width],
                    width * 4);
        std::memcpy(&both[static_cast<size_t>(y) * total + width + gap],
                    &control[static_cast<size_t>(y) * width], width * 4);
    }
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = total;
    info.biHeight = -height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = static_cast<DWORD>(file.bfOffBits + both.size() * 4);
    FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    bool ok = std::fwrite(&file, sizeof file, 1, out) == 1 &&
              std::fwrite(&info, sizeof info, 1, out) == 1 &&
              std::fwrite(both.data(), 4, both.size(), out) == both.size();
    return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 15;
    const char* picture = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--picture") && i + 1 < argc) {
            picture = argv[++i];
        } else {
            std::fprintf(stderr, "usage: tavopaintbench [--rounds N] [--picture FILE.bmp]\n");
            return 2;
        }
    }

    HINSTANCE instance = GetModuleHandleA(nullptr);
    app.instance = instance;
    app.appIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_APP));
    InitCommonControls();
    BuildImageList();

    WNDCLASSA frameClass{};
    frameClass.lpfnWndProc = DefWindowProcA;
    frameClass.hInstance = instance;
    frameClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    frameClass.lpszClassName = kFrameClass;
    RegisterClassA(&frameClass);
    HWND frame = CreateWindowExA(0, kFrameClass, "tavopaintbench", WS_POPUP | WS_BORDER, 0, 0,
                                 600, 400, nullptr, nullptr, instance, nullptr);
    // The organizer's pane style.
    HWND tree = CreateWindowExA(WS_EX_ACCEPTFILES, WC_TREEVIEWA, "",
                                WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES |
                                    TVS_LINESATROOT | TVS_EDITLABELS,
                                0, 0, 600, 400, frame, nullptr, instance, nullptr);
    pane.tree = tree;
    pane.side = SideLeft;
    pane.storeKind = StoreNavigator;
    SetWindowLongPtrA(tree, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&pane));
    SetWindowLongPtrA(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BenchTreeProc));
    TreeView_SetImageList(tree, app.imageList, TVSIL_NORMAL);

    // 60 rows must fit on the screen: a row lower than the control's own if need be.
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    int rowHeight = TreeView_GetItemHeight(tree);
    const int spare = 24;  // border and a bottom margin
    if (kRows * rowHeight + spare > screenHeight) {
        rowHeight = (screenHeight - spare) / kRows;
        TreeView_SetItemHeight(tree, rowHeight);
        rowHeight = TreeView_GetItemHeight(tree);
    }
    const int treeHeight = kRows * rowHeight + 2;
    SetWindowPos(frame, HWND_TOPMOST, 0, 0, 600, treeHeight, SWP_SHOWWINDOW);
    MoveWindow(tree, 0, 0, 598, treeHeight - 2, TRUE);
    SetForegroundWindow(frame);

    SendMessageA(tree, WM_SETREDRAW, FALSE, 0);
    FillTree(tree);
    SendMessageA(tree, WM_SETREDRAW, TRUE, 0);
    UpdateWindow(frame);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);

    const int visible = TreeView_GetVisibleCount(tree);
    std::printf("tree window %d rows of %d px visible, %d items in the tree\n", visible,
                rowHeight, TreeView_GetCount(tree));
    if (visible < kRows) {
        std::fprintf(stderr, "the window shows only %d rows; the screen is %d px high\n", visible,
                     screenHeight);
        return 2;
    }

    RepaintBatch(tree, true);  // warm up fonts, glyphs and the window surface
    RepaintBatch(tree, false);
    std::vector<double> own, control;
    for (int r = 0; r < rounds; ++r) {
        // Alternate which painter goes first, so neither always follows the other.
        if (r % 2 == 0) {
            own.push_back(RepaintBatch(tree, true));
            control.push_back(RepaintBatch(tree, false));
        } else {
            control.push_back(RepaintBatch(tree, false));
            own.push_back(RepaintBatch(tree, true));
        }
    }
    const double ownMedian = Median(own);
    const double controlMedian = Median(control);
    const double ratio = ownMedian / controlMedian;
    std::printf("full repaint, median of %d batches of %d:\n", rounds, kPaintsPerBatch);
    std::printf("  PaintTree          %7.2f ms\n", ownMedian);
    std::printf("  tree control       %7.2f ms\n", controlMedian);
    std::printf("  PaintTree / control = %.2f; goal <= %.0f: %s\n", ratio, kGoal,
                ratio <= kGoal ? "met" : "MISSED");

    if (picture) {
        if (SavePicture(tree, picture))
            std::printf("picture: %s\n", picture);
        else
            std::fprintf(stderr, "cannot write %s\n", picture);
    }
    DestroyWindow(frame);
    ImageList_Destroy(app.imageList);
    return ratio <= kGoal ? 0 : 1;
}
