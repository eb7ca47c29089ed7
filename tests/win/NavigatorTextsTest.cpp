// The Navigator store's texts in the organizer: files in each encoding loaded into the pane
// as characters (read back wide from the control), saved unchanged in their own form; an
// escaped address opened and sent as the address it stands for; and a tree in a code page
// that lacks characters of the file.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppState.h"
#include "MemTree.h"
#include "NavigatorReader.h"
#include "NavigatorStore.h"
#include "NodeKind.h"
#include "Nodes.h"
#include "PaneWindow.h"
#include "BookmarkPane.h"
#include "Panes.h"
#include "ResourceIds.h"
#include "TestSupport.h"

namespace {

std::wstring WideText(HWND tree, HTREEITEM item) {
    wchar_t buffer[1024] = L"";
    TVITEMW data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = buffer;
    data.cchTextMax = 1024;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    return data.pszText ? data.pszText : L"";
}

// Every text below the store root, in file order, as the control holds it.
std::vector<std::wstring> WideTexts(HWND tree) {
    std::vector<std::wstring> texts;
    std::vector<HTREEITEM> pending{TreeView_GetChild(tree, TreeView_GetRoot(tree))};
    while (!pending.empty()) {
        HTREEITEM item = pending.back();
        pending.pop_back();
        if (!item) continue;
        texts.push_back(WideText(tree, item));
        pending.push_back(TreeView_GetNextSibling(tree, item));
        pending.push_back(TreeView_GetChild(tree, item));
    }
    return texts;
}

// The HREF values, titles and heading names of a file as its bytes hold them.
std::vector<std::string> RawTexts(const std::string& file) {
    std::vector<std::string> texts;
    for (std::size_t at = file.find("<DT>"); at != std::string::npos;
         at = file.find("<DT>", at + 1)) {
        if (file.compare(at + 4, 7, "<A HREF") == 0) {
            const std::size_t open = file.find('"', at);
            const std::size_t close = file.find('"', open + 1);
            texts.push_back(file.substr(open + 1, close - open - 1));
            const std::size_t gt = file.find('>', close);
            texts.push_back(file.substr(gt + 1, file.find('<', gt) - gt - 1));
        } else {
            const std::size_t gt = file.find('>', at + 4);
            texts.push_back(file.substr(gt + 1, file.find('<', gt) - gt - 1));
        }
    }
    return texts;
}

const char kLegacyBody[] =
    "<DL><p>\n"
    "    <DT><H3 ADD_DATE=\"1\">B\xFC" "cher</H3>\n"
    "    <DL><p>\n"
    "        <DT><A HREF=\"http://caf\xE9.example/\" ADD_DATE=\"1\">Caf\xE9</A>\n"
    "        <DT><A HREF=\"http://euro.example/\" ADD_DATE=\"1\">\x80 5</A>\n"
    "    </DL><p>\n"
    "    <DT><A HREF=\"http://strasse.example/\" ADD_DATE=\"1\">Stra\xDF" "e</A>\n"
    "</DL><p>\n";
const char kUtf8Body[] =
    "<DL><p>\n"
    "    <DT><H3 ADD_DATE=\"1\">B\xC3\xBC" "cher</H3>\n"
    "    <DL><p>\n"
    "        <DT><A HREF=\"http://caf\xC3\xA9.example/\" ADD_DATE=\"1\">Caf\xC3\xA9</A>\n"
    "        <DT><A HREF=\"http://euro.example/\" ADD_DATE=\"1\">\xE2\x82\xAC 5</A>\n"
    "    </DL><p>\n"
    "    <DT><A HREF=\"http://strasse.example/\" ADD_DATE=\"1\">Stra\xC3\x9F" "e</A>\n"
    "</DL><p>\n";
const char kDoctype[] = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n";
const char kMeta[] = "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=";

const std::vector<std::wstring> kShown = {
    L"B\u00FCcher", L"Caf\u00E9", L"http://caf\u00E9.example/", L"\u20AC 5",
    L"http://euro.example/", L"Stra\u00DFe", L"http://strasse.example/"};

class NavigatorTextsTest : public testing::Test {
protected:
    void SetUp() override { UseTestResources(1000); }
};

TEST_F(NavigatorTextsTest, EachEncodingShowsCharactersAndSavesItsOwnBytes) {
    ASSERT_EQ(SystemLegacyCodePage(), 1252) << "the files below are the system's legacy ones";
    struct Case {
        const char* what;
        std::string file;
        int codePage;
        const char* metaWritten;  // the META line's charset; null: no META line
        bool mark;
    };
    const Case kCases[] = {
        {"windows-1252 without META", std::string(kDoctype) + kLegacyBody, 1252, nullptr, false},
        {"UTF-8 without META", std::string(kDoctype) + kUtf8Body, 65001, "UTF-8", false},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + std::string(kDoctype) + kUtf8Body,
         65001, "UTF-8", true},
        {"charset=ISO-8859-1", std::string(kDoctype) + kMeta + "ISO-8859-1\">\n" + kLegacyBody,
         1252, "ISO-8859-1", false},
    };
    for (const Case& c : kCases) {
        OrganizerWindow organizer({}, c.file);
        BookmarkPane* pane = PaneOfStore(StoreNavigator);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(WideTexts(pane->tree), kShown) << c.what;
        EXPECT_EQ(pane->navigatorEncoding.codePage, c.codePage) << c.what;
        EXPECT_FALSE(pane->navigatorEncoding.textsLost) << c.what;

        MessageBoxCatcher catcher;
        ASSERT_TRUE(SaveNavigatorStore()) << c.what;
        EXPECT_TRUE(catcher.boxes().empty()) << c.what;
        const std::string saved = ReadWholeFile(organizer.navigatorPath());
        EXPECT_EQ(RawTexts(saved), RawTexts(c.file)) << c.what << ": the same bytes";
        const std::string head =
            std::string(c.mark ? "\xEF\xBB\xBF" : "") + kDoctype +
            (c.metaWritten ? std::string(kMeta) + c.metaWritten + "\">\n" : std::string()) +
            "<TITLE> Bookmarks</TITLE>\n";
        EXPECT_EQ(saved.rfind(head, 0), 0u) << c.what << "\n" << saved.substr(0, 200);
    }
}

TEST_F(NavigatorTextsTest, EscapedAddressIsOpenedAndSentAsTheAddressItStandsFor) {
    const std::string address = "http://news.example/item?n=42&lang=en";
    OrganizerWindow organizer(
        {}, "<DL><p>\n<DT><A HREF=\"http://news.example/item?n=42&amp;lang=en\" ADD_DATE=\"1\" "
            "LAST_VISIT=\"2\">Item &amp; more</A>\n</DL><p>\n");
    HWND tree = PaneOfStore(StoreNavigator)->tree;
    HTREEITEM bookmark = TreeView_GetChild(tree, TreeView_GetRoot(tree));
    ASSERT_NE(bookmark, nullptr);
    EXPECT_EQ(WideText(tree, bookmark), L"Item & more");
    EXPECT_EQ(GetNodeText(tree, TreeView_GetChild(tree, bookmark)), address);

    // Send To starts the browser with a blank and the address.
    const std::string record = organizer.folder() / "args.txt";
    SetEnvironmentVariableA("TAVO_RECORD_FILE", record.c_str());
    const std::string browser = ProgramFolder() + "\\tavo_recordargs.exe";
    lstrcpynA(app.navigatorExePath, browser.c_str(), MAX_PATH);
    app.currentItem = bookmark;
    SendMessageA(tree, WM_COMMAND, IDM_SEND_TO_NAVIGATOR, 0);
    ASSERT_TRUE(PumpUntil([&] { return ReadWholeFile(record) != "<missing>"; }, 10000));
    EXPECT_EQ(ReadWholeFile(record), " " + address);

    // Open hands the shell a launch file with the address; a stand-in opens it.
    RegistryValue urlType(HKEY_CLASSES_ROOT, ".url", "", "TavoTest.TextsOpen");
    RegistryValue command(HKEY_CLASSES_ROOT, "TavoTest.TextsOpen\\shell\\open\\command", "",
                          "\"" + ProgramFolder() + "\\tavo_recordopen.exe\" \"%1\"");
    DeleteFileA(record.c_str());
    app.openThrottle = OpenThrottle{};  // an earlier opening in this process holds nothing back
    SendMessageA(tree, WM_COMMAND, IDM_OPEN, 0);
    ASSERT_TRUE(PumpUntil([&] { return ReadWholeFile(record) != "<missing>"; }, 10000));
    EXPECT_NE(ReadWholeFile(record).find("[InternetShortcut]\r\nURL=" + address + "\r\n"),
              std::string::npos)
        << ReadWholeFile(record);
    SetEnvironmentVariableA("TAVO_RECORD_FILE", nullptr);
    DeleteRegistryTree(HKEY_CLASSES_ROOT, "TavoTest.TextsOpen");
}

// A system that ignores the manifest's code page: the tree holds 1252. This process runs
// with UTF-8, so the control itself cannot show 1252; the conversion on the way in and out
// is what is checked, with the code page given.
TEST_F(NavigatorTextsTest, TreeInACodePageThatLacksCharactersGetsQuestionMarksAndSaysSo) {
    const std::string file =
        "<DL><p><DT><H3 ADD_DATE=\"1\">B\xC3\xBC" "cher</H3><DL><p>"
        "<DT><A HREF=\"http://x.example/\xE6\x97\xA5\" ADD_DATE=\"1\">\xE6\x97\xA5\xE6\x9C\xAC "
        "\xE2\x82\xAC</A></DL><p></DL><p>";
    // The loader's batches: the texts as a 1252 tree gets them.
    MemTree memory;
    TreeTextSink loaderTexts(memory, 1252);
    ReadNavigatorFile(file, loaderTexts);
    EXPECT_TRUE(loaderTexts.LostCharacters());
    EXPECT_EQ(memory.Dump(),
              "0\t8\tNavigator Bookmarks\n1\t0\tB\\xfccher\n2\t2\t?? \\x80\n"
              "3\t4\thttp://x.example/?\n");

    MemTree kept;
    TreeTextSink keptTexts(kept, 1252);
    ReadNavigatorFile("<DL><p><DT><A HREF=\"u\" X=\"1\">Caf\xC3\xA9 \xE2\x82\xAC</A></DL><p>",
                      keptTexts);
    EXPECT_FALSE(keptTexts.LostCharacters()) << "1252 holds all of these";

    // The tree's own sink says the same.
    TreeWindow window;
    TreeSink sink(window.tree(), 1252);
    ReadNavigatorFile(file, sink);
    EXPECT_TRUE(sink.LostCharacters());
    TreeWindow utf8Window;
    TreeSink utf8(utf8Window.tree(), CP_UTF8);
    ReadNavigatorFile(file, utf8);
    EXPECT_FALSE(utf8.LostCharacters());

    // And the way out, for writing: 1252 texts become characters again.
    const std::pair<const char*, const char*> kBack[] = {
        {"B\xFC" "cher", "B\xC3\xBC" "cher"}, {"?? \x80", "?? \xE2\x82\xAC"}, {"", ""}};
    for (const auto& [tree, utf8Text] : kBack) {
        std::string out = "stale";
        TextFromTree(tree, 1252, out);
        EXPECT_EQ(out, utf8Text);
    }
}

}  // namespace
