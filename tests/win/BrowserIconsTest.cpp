// The image list of item kinds and store icons: the program's own pictures, and which system
// icon replaces which image (shell folders, the browsers from App Paths, URL.DLL's groups).
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppState.h"
#include "BrowserIcons.h"
#include "ResourceIds.h"
#include "TestSupport.h"

namespace {

constexpr char kAppPaths[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
constexpr int kSize = 16;
// Two grounds that no picture uses: an image drawn on both shows its colours and its mask.
constexpr COLORREF kGrounds[] = {RGB(1, 2, 3), RGB(250, 249, 248)};

// A picture as drawn over each of the two grounds, row by row.
using Picture = std::vector<COLORREF>;

Picture Draw(HIMAGELIST list, int index) {
    Picture pixels;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kSize;
    info.bmiHeader.biHeight = -kSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC dc = CreateCompatibleDC(nullptr);
    for (COLORREF ground : kGrounds) {
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, bitmap);
        HBRUSH brush = CreateSolidBrush(ground);
        RECT all{0, 0, kSize, kSize};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        ImageList_DrawEx(list, index, dc, 0, 0, kSize, kSize, CLR_NONE, CLR_NONE, ILD_NORMAL);
        GdiFlush();
        for (int i = 0; i < kSize * kSize; ++i) {
            DWORD bgra = static_cast<DWORD*>(bits)[i];
            pixels.push_back(RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF));
        }
        SelectObject(dc, old);
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
    return pixels;
}

// A one-image list of the organizer's kind, so the reference goes through the same colour
// reduction as the image it is compared with.
HIMAGELIST NewList() { return ImageList_Create(kSize, kSize, ILC_MASK | ILC_COLOR4, 1, 1); }

Picture IconPicture(HICON icon) {
    HIMAGELIST list = NewList();
    ImageList_AddIcon(list, icon);
    Picture picture = Draw(list, 0);
    ImageList_Destroy(list);
    return picture;
}

Picture BitmapPicture(int resource) {
    HIMAGELIST list = NewList();
    HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource));
    ImageList_AddMasked(list, bitmap, RGB(96, 96, 96));
    DeleteObject(bitmap);
    Picture picture = Draw(list, 0);
    ImageList_Destroy(list);
    return picture;
}

Picture ShellPicture(const std::string& path, UINT flags) {
    SHFILEINFOA info{};
    if (!SHGetFileInfoA(path.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON | flags))
        return {};
    Picture picture = IconPicture(info.hIcon);
    DestroyIcon(info.hIcon);
    return picture;
}

// The 16x16 image of an icon group of a module loaded as data; "#n" names group n.
Picture GroupPicture(HMODULE module, const std::string& name) {
    LPCSTR resource =
        name[0] == '#' ? MAKEINTRESOURCEA(std::stoi(name.substr(1))) : name.c_str();
    HICON icon = static_cast<HICON>(LoadImageA(module, resource, IMAGE_ICON, kSize, kSize, 0));
    if (!icon) return {};
    Picture picture = IconPicture(icon);
    DestroyIcon(icon);
    return picture;
}

std::string SystemDirectory() {
    char path[MAX_PATH] = "";
    GetSystemDirectoryA(path, MAX_PATH);
    return path;
}

bool UnderWine() {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

struct GroupNames {
    std::vector<std::string> names;
    size_t count;
};

BOOL CALLBACK RecordGroupName(HMODULE, LPCSTR, LPSTR name, LONG_PTR context) {
    auto* found = reinterpret_cast<GroupNames*>(context);
    found->names.push_back(IS_INTRESOURCE(name)
                               ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name))
                               : std::string(name));
    return found->names.size() < found->count;
}

// The names of a module's first icon groups, in the order the enumeration reports them.
std::vector<std::string> IconGroupNames(HMODULE module, size_t count) {
    GroupNames found{{}, count};
    EnumResourceNamesA(module, RT_GROUP_ICON, RecordGroupName, reinterpret_cast<LONG_PTR>(&found));
    return found.names;
}

// CollectUrlIconsProc's slots, and what it answered to each group.
struct CollectRun {
    HICON slots[4];
    std::vector<BOOL> answers;
};

BOOL CALLBACK RecordCollect(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR context) {
    auto* run = reinterpret_cast<CollectRun*>(context);
    BOOL answer = CollectUrlIconsProc(module, type, name, reinterpret_cast<LONG_PTR>(run->slots));
    run->answers.push_back(answer);
    return answer;
}

// Sets the default value of a browser's App Paths key for its lifetime; an empty value
// removes it (Wine registers a browser of its own).
class AppPathsEntry {
public:
    AppPathsEntry(const char* exeName, const std::string& value)
        : key_(std::string(kAppPaths) + exeName),
          value_(HKEY_LOCAL_MACHINE, key_.c_str(), "", value) {
        HKEY key;
        if (value.empty() && RegOpenKeyA(HKEY_LOCAL_MACHINE, key_.c_str(), &key) == ERROR_SUCCESS) {
            RegDeleteValueA(key, "");
            RegCloseKey(key);
        }
    }

private:
    std::string key_;
    RegistryValue value_;
};

class BrowserIconsTest : public testing::Test {
protected:
    void SetUp() override {
        UseTestResources();
        // As the main window's class icon is loaded.
        app.appIcon = LoadIconA(app.instance, MAKEINTRESOURCEA(IDI_APP));
        app.imageList = nullptr;
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, (std::string(kAppPaths) + "NETSCAPE.EXE").c_str());
    }
    void TearDown() override {
        if (app.imageList) ImageList_Destroy(app.imageList);
        app.imageList = nullptr;
        app.appIcon = nullptr;
    }
    std::string OrganizerExe() const { return ProgramFolder() + "\\tavomain.exe"; }
};

// The own pictures are what the image list falls back to: 16 colours, 16x16, the grey ground
// in the corner, and the colours each one is described by.
TEST_F(BrowserIconsTest, ItemBitmapsAreSixteenColourPicturesOnTheGreyGround) {
    struct Case {
        int resource;
        std::vector<COLORREF> colours;
    };
    const Case cases[] = {
        {202, {RGB(255, 255, 0), RGB(255, 0, 0)}},  // jewel, yellow and red
        {203, {RGB(255, 0, 255)}},                  // jewel, magenta
        {204, {RGB(255, 255, 0)}},                  // arrow, yellow
        {205, {RGB(0, 255, 0)}},                    // arrow, green
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resource);
        auto bitmap = static_cast<HBITMAP>(LoadImageA(app.instance, MAKEINTRESOURCEA(c.resource),
                                                      IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(bitmap, nullptr);
        DIBSECTION section{};
        GetObjectA(bitmap, sizeof section, &section);
        EXPECT_EQ(section.dsBmih.biWidth, 16);
        EXPECT_EQ(section.dsBmih.biHeight, 16);
        EXPECT_EQ(section.dsBmih.biBitCount, 4);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(96, 96, 96));
        for (COLORREF colour : c.colours) {
            bool found = false;
            for (int i = 0; i < 256 && !found; ++i) found = GetPixel(dc, i % 16, i / 16) == colour;
            EXPECT_TRUE(found) << std::hex << colour;
        }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
}

// Wine has the shell's folder icons and a URL.DLL without icon groups: folders and store
// roots show the folder icons, bookmarks and addresses the own bitmaps with the grey clear.
TEST_F(BrowserIconsTest, ShellFolderIconsAndOwnBitmapsFillTheirImages) {
    HMODULE urlDll = LoadLibraryExA((SystemDirectory() + "\\URL.DLL").c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE);
    bool urlIcons = urlDll && !IconGroupNames(urlDll, 1).empty();
    if (urlDll) FreeLibrary(urlDll);
    if (urlIcons) GTEST_SKIP() << "this system's URL.DLL has icons of its own";

    BuildImageList();
    ASSERT_NE(app.imageList, nullptr);
    ASSERT_EQ(ImageList_GetImageCount(app.imageList), IMG_COUNT);
    Picture closed = ShellPicture(SystemDirectory(), 0);
    Picture open = ShellPicture(SystemDirectory(), SHGFI_OPENICON);
    ASSERT_FALSE(closed.empty());
    ASSERT_FALSE(open.empty());
    ASSERT_NE(closed, IconPicture(app.appIcon));

    const std::pair<int, Picture> expected[] = {
        {0, closed}, {1, open}, {2, BitmapPicture(202)}, {3, BitmapPicture(203)},
        {4, BitmapPicture(204)}, {5, BitmapPicture(205)}, {8, closed}, {9, open},
        // The other browsers' stores, whose programs this system does not have.
        {IMG_CHROME, open}, {IMG_EDGE, open}, {IMG_BRAVE, open}, {IMG_VIVALDI, open},
        {IMG_OPERA, open}, {IMG_FIREFOX, open}};
    for (const auto& [index, picture] : expected)
        EXPECT_TRUE(Draw(app.imageList, index) == picture) << "image " << index;
    // The grey of the bitmaps is see-through: the corner shows either ground.
    for (int index = 2; index <= 5; ++index) {
        Picture drawn = Draw(app.imageList, index);
        EXPECT_EQ(drawn[0], kGrounds[0]) << "image " << index;
        EXPECT_EQ(drawn[kSize * kSize], kGrounds[1]) << "image " << index;
    }
}

// An image that cannot be had leaves a blank in its place rather than moving the later ones.
TEST_F(BrowserIconsTest, WithoutTheProgramIconLaterImagesKeepTheirIndex) {
    app.appIcon = nullptr;
    BuildImageList();
    ASSERT_NE(app.imageList, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(app.imageList), IMG_COUNT);
    EXPECT_TRUE(Draw(app.imageList, 4) == BitmapPicture(204));
    EXPECT_TRUE(Draw(app.imageList, 5) == BitmapPicture(205));
}

// Each browser's App Paths entry gives its path and, when the file has an icon, its image;
// otherwise the image keeps the shell's open folder.
TEST_F(BrowserIconsTest, BrowsersFromAppPathsReplaceTheirStoreImages) {
    ScratchFolder scratch;
    const std::string organizer = OrganizerExe();
    const std::string missing = scratch / "gone.exe";
    Picture open = ShellPicture(SystemDirectory(), SHGFI_OPENICON);
    Picture organizerIcon = ShellPicture(organizer, 0);
    ASSERT_FALSE(organizerIcon.empty());
    ASSERT_NE(organizerIcon, open);

    struct Case {
        const char* name;
        std::string explorer, navigator;  // App Paths values; empty: not registered
        const Picture* image6;
        const Picture* image7;
    };
    const Case cases[] = {
        {"explorer only", organizer, "", &organizerIcon, &open},
        {"navigator only", "", organizer, &open, &organizerIcon},
        {"both", organizer, organizer, &organizerIcon, &organizerIcon},
        {"explorer file missing", missing, "", &open, &open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppPathsEntry explorer("IEXPLORE.EXE", c.explorer);
        AppPathsEntry navigator("NETSCAPE.EXE", c.navigator);
        BuildImageList();
        ASSERT_NE(app.imageList, nullptr);
        EXPECT_EQ(std::string(app.explorerExePath), c.explorer);
        EXPECT_EQ(std::string(app.navigatorExePath), c.navigator);
        EXPECT_TRUE(Draw(app.imageList, 6) == *c.image6);
        EXPECT_TRUE(Draw(app.imageList, 7) == *c.image7);
        // The browsers touch no other image.
        EXPECT_EQ(Draw(app.imageList, 1), open);
        EXPECT_EQ(Draw(app.imageList, 9), open);
        ImageList_Destroy(app.imageList);
        app.imageList = nullptr;
    }
}

// Enumerating a module's icon groups with CollectUrlIconsProc: the first group fills slots
// 0 and 1, the second slots 2 and 3, and the third ends the enumeration. Shell32 stands in
// for a URL.DLL with icons; loaded as data, as the image list loads URL.DLL.
TEST_F(BrowserIconsTest, CollectUrlIconsTakesTheFirstTwoGroupsAndStopsAtTheThird) {
    HMODULE shell = LoadLibraryExA((SystemDirectory() + "\\shell32.dll").c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(shell, nullptr);
    std::vector<std::string> groups = IconGroupNames(shell, 3);
    ASSERT_EQ(groups.size(), 3u);

    CollectRun run{};
    EnumResourceNamesA(shell, RT_GROUP_ICON, RecordCollect, reinterpret_cast<LONG_PTR>(&run));

    EXPECT_EQ(run.answers, (std::vector<BOOL>{TRUE, TRUE, FALSE}));
    ASSERT_NE(run.slots[0], nullptr);
    ASSERT_NE(run.slots[2], nullptr);
    EXPECT_EQ(run.slots[1], run.slots[0]);
    EXPECT_EQ(run.slots[3], run.slots[2]);
    EXPECT_EQ(IconPicture(run.slots[0]), GroupPicture(shell, groups[0]));
    EXPECT_EQ(IconPicture(run.slots[2]), GroupPicture(shell, groups[1]));
    DestroyIcon(run.slots[0]);
    DestroyIcon(run.slots[2]);
    FreeLibrary(shell);
}

// A URL.DLL with icon groups replaces the folder pair with its first group and the bookmark
// pair with its second; images 4 to 9 stay. Wine's URL.DLL has no icons, so the test puts
// shell32 in its place for the moment (only under Wine: a system folder is written).
TEST_F(BrowserIconsTest, UrlDllIconsReplaceFolderAndBookmarkImages) {
    if (!UnderWine()) GTEST_SKIP() << "replaces a file in the system folder";
    const std::string urlDll = SystemDirectory() + "\\url.dll";
    const std::string aside = urlDll + ".tavo-aside";
    // A run that died halfway left the real one aside.
    if (GetFileAttributesA(aside.c_str()) != INVALID_FILE_ATTRIBUTES)
        MoveFileExA(aside.c_str(), urlDll.c_str(), MOVEFILE_REPLACE_EXISTING);

    BuildImageList();
    std::vector<Picture> before;
    for (int i = 0; i < 10; ++i) before.push_back(Draw(app.imageList, i));
    ImageList_Destroy(app.imageList);
    app.imageList = nullptr;

    ASSERT_TRUE(MoveFileA(urlDll.c_str(), aside.c_str()));
    BOOL copied = CopyFileA((SystemDirectory() + "\\shell32.dll").c_str(), urlDll.c_str(), FALSE);
    if (copied) BuildImageList();
    DeleteFileA(urlDll.c_str());
    ASSERT_TRUE(MoveFileA(aside.c_str(), urlDll.c_str()));
    ASSERT_TRUE(copied);
    ASSERT_NE(app.imageList, nullptr);

    HMODULE shell = LoadLibraryExA((SystemDirectory() + "\\shell32.dll").c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(shell, nullptr);
    std::vector<std::string> groups = IconGroupNames(shell, 2);
    ASSERT_EQ(groups.size(), 2u);
    Picture first = GroupPicture(shell, groups[0]);
    Picture second = GroupPicture(shell, groups[1]);
    FreeLibrary(shell);
    ASSERT_NE(first, before[0]);
    ASSERT_NE(second, before[2]);

    for (int i = 0; i < 10; ++i) {
        const Picture& want = i < 2 ? first : i < 4 ? second : before[i];
        EXPECT_TRUE(Draw(app.imageList, i) == want) << "image " << i;
    }
}

}  // namespace
