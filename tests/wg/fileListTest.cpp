// File list over a fixture folder: rows, navigation into and out of folders, and the selection rules.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "controlsTestSupport.h"
#include "wg/fileList.h"
#include "wg/shelf.h"

namespace {

const char* root = "C:\\wgFileListFixture";

// CREATE_ALWAYS truncates a leftover from an earlier run, so the fixture can be set up again over
// it. A failed ASSERT_NE leaves only this helper: the caller carries on with a failure recorded.
void touch(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    CloseHandle(h);
}

// Builds a small folder tree on disk and a list control of 300 by 300 with control id 55 on the
// recorder's window. The list is a shelf underneath, so rows are counted and clicked through the
// shelf functions and read as items through the file list functions.
struct FileListFixture : ::testing::Test {
    Recorder rec{600, 500};
    HWND list = nullptr;
    int rowHeight = 0;
    void SetUp() override
    {
        CreateDirectoryA(root, nullptr);
        CreateDirectoryA((std::string(root) + "\\sub").c_str(), nullptr);
        touch(std::string(root) + "\\a.txt");
        touch(std::string(root) + "\\b.dll");
        touch(std::string(root) + "\\sub\\c.txt");
        list = wgFileListCreate(rec.window, "files", 10, 10, 300, 300, 55);
        ASSERT_NE(list, nullptr);
        // Repeats the control's own row height, the small icon height plus 2, so 16-pixel icons
        // give 18. click() aims with it, and CreationAsOneColumnShelf checks it against the
        // shelf's itemHeight.
        rowHeight = GetSystemMetrics(SM_CYSMICON) + 2;
    }
    void TearDown() override
    {
        // TearDown runs even when an assertion ended SetUp early, so list may still be null here.
        if (list)
            DestroyWindow(list);
        // RemoveDirectoryA takes only empty folders: files go first, then sub, then the root. The
        // .sel deletions simply fail in tests that made no such files.
        DeleteFileA((std::string(root) + "\\sub\\c.txt").c_str());
        DeleteFileA((std::string(root) + "\\a.txt").c_str());
        DeleteFileA((std::string(root) + "\\b.dll").c_str());
        for (int i = 0; i < 4; i++)
            DeleteFileA((std::string(root) + "\\s" + std::to_string(i) + ".sel").c_str());
        RemoveDirectoryA((std::string(root) + "\\sub").c_str());
        RemoveDirectoryA(root);
    }
    int count() { return (int)wgShelfControl(list, WG_SHELF_COUNT, 0, 0); }
    std::set<std::string> names()
    {
        std::set<std::string> s;
        for (int i = 0; i < count(); i++)
            s.insert(wgFileListGetItem(list, i)->name);
        return s;
    }
    int rowOf(const char* name)
    {
        for (int i = 0; i < count(); i++)
            if (strcmp(wgFileListGetItem(list, i)->name, name) == 0)
                return i;
        return -1;
    }
    void click(int row, WPARAM keys = 0)
    {
        HWND area = wgShelfGetRecord(list)->itemArea;
        // Aims at the middle of the row, so row 2 at height 18 is clicked at y 45. This holds
        // while the list is not scrolled.
        int y = row * rowHeight + rowHeight / 2;
        sendMouse(area, WM_LBUTTONDOWN, MK_LBUTTON | keys, 40, y);
        sendMouse(area, WM_LBUTTONUP, keys, 40, y);
    }
    std::vector<int> selectedRows()
    {
        std::vector<int> v;
        for (int i = 0; i < count(); i++)
            if (wgFileListGetItem(list, i)->selected)
                v.push_back(i);
        return v;
    }
};

} // namespace

TEST_F(FileListFixture, CreationAsOneColumnShelf)
{
    WGShelfRecord* r = wgShelfGetRecord(list);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->columns, 1);
    EXPECT_EQ(r->itemWidth, 300 - 14);
    EXPECT_EQ(r->itemHeight, rowHeight);
    EXPECT_EQ(GetDlgCtrlID(list), 55);
    EXPECT_TRUE(IsWindowVisible(list));
}

TEST_F(FileListFixture, ScanListsDotDotButNeverDot)
{
    ASSERT_EQ(wgFileListScan(list, "C:\\wgFileListFixture\\*.*", 1), 1);
    EXPECT_EQ(names(), (std::set<std::string>{"..", "a.txt", "b.dll", "sub"}));
    for (int i = 0; i < count(); i++) {
        WGFileListItem* item = wgFileListGetItem(list, i);
        EXPECT_STREQ(item->patternName, "*");
        EXPECT_EQ(std::string(item->path), std::string(root) + "\\" + item->name);
    }
    EXPECT_TRUE(wgFileListGetItem(list, rowOf("sub"))->attributes & FILE_ATTRIBUTE_DIRECTORY);
    // Painting looks the icons up once; a rescan releases them.
    UpdateWindow(wgShelfGetRecord(list)->itemArea);
    // UpdateWindow paints before it returns, so the icon paths can be read straight away.
    for (int i = 0; i < count(); i++)
        EXPECT_NE(wgFileListGetItem(list, i)->iconPath[0], 0) << i;
    // Each scan must replace the rows: appending would end at 24 instead of 4.
    for (int k = 0; k < 5; k++)
        wgFileListScan(list, "C:\\wgFileListFixture\\*.*", 1);
    EXPECT_EQ(count(), 4);
    // A pattern whose parts do not fit lists nothing.
    std::string longPattern = std::string(root) + "\\" + std::string(200, 'p') + "*.*";
    // The pattern is 224 characters, below MAX_PATH, and the scan still returns 1, so the empty
    // result shows in the count alone.
    EXPECT_EQ(wgFileListScan(list, longPattern.c_str(), 1), 1);
    EXPECT_EQ(count(), 0);
}

TEST_F(FileListFixture, FoldersOpenAndDotDotGoesBack)
{
    wgFileListScan(list, "C:\\wgFileListFixture\\*.*", 1);
    // A click on a file never refills the list.
    WGFileListItem* file = wgFileListGetItem(list, rowOf("a.txt"));
    click(rowOf("a.txt"));
    EXPECT_EQ(wgFileListGetItem(list, rowOf("a.txt")), file);
    // Neither does a click on a folder with Ctrl or Shift.
    click(rowOf("sub"), MK_CONTROL);
    EXPECT_EQ(count(), 4);

    click(rowOf("sub"));
    EXPECT_EQ(names(), (std::set<std::string>{"..", "c.txt"}));
    WGFileListItem* c = wgFileListGetItem(list, rowOf("c.txt"));
    EXPECT_EQ(std::string(c->path), std::string(root) + "\\sub\\c.txt");
    EXPECT_STREQ(c->patternName, "*"); // no extension is kept
    WGFileListItem* up = wgFileListGetItem(list, rowOf(".."));
    // The stored path keeps the dots as text; Windows resolves them when the next click scans that
    // folder.
    EXPECT_EQ(std::string(up->path), std::string(root) + "\\sub\\..");

    click(rowOf(".."));
    EXPECT_EQ(names(), (std::set<std::string>{"..", "a.txt", "b.dll", "sub"}));
    // Only the first strlen(root) characters count, so the path may go on with the detour it was
    // reached by.
    EXPECT_EQ(std::string(wgFileListGetItem(list, 0)->path).substr(0, strlen(root)), root);
}

TEST_F(FileListFixture, SelectionWithCtrlAndShift)
{
    // Files only, so that no click opens a folder; rows come in the file system's order.
    for (int i = 0; i < 4; i++)
        touch(std::string(root) + "\\s" + std::to_string(i) + ".sel");
    // The pattern also keeps out "..", which leaves exactly the four new files.
    wgFileListScan(list, "C:\\wgFileListFixture\\*.sel", 1);
    ASSERT_EQ(count(), 4);
    click(1);
    EXPECT_EQ(selectedRows(), (std::vector<int>{1}));
    // The shelf selected row 1 at the release: Shift extends from there.
    click(3, MK_SHIFT);
    EXPECT_EQ(selectedRows(), (std::vector<int>{1, 2, 3}));
    click(0);
    EXPECT_EQ(selectedRows(), (std::vector<int>{0}));
    click(2, MK_CONTROL);
    EXPECT_EQ(selectedRows(), (std::vector<int>{0, 2}));
    // The second Ctrl click takes row 2 out of the selection and still leaves it as the row the
    // next Shift click starts from.
    click(2, MK_CONTROL);
    EXPECT_EQ(selectedRows(), (std::vector<int>{0}));
    // The last release was on row 2: Shift above it selects the clicked row alone.
    click(1, MK_SHIFT);
    EXPECT_EQ(selectedRows(), (std::vector<int>{1}));
    click(1);
    click(3, MK_SHIFT);
    EXPECT_EQ(selectedRows(), (std::vector<int>{1, 2, 3}));
    // Clicks below the last row change nothing.
    HWND area = wgShelfGetRecord(list)->itemArea;
    // With 18-pixel rows this is y 180, past the end of the fourth row at 72 but still inside the
    // 300-high list.
    sendMouse(area, WM_LBUTTONDOWN, MK_LBUTTON, 40, 10 * rowHeight);
    sendMouse(area, WM_LBUTTONUP, 0, 40, 10 * rowHeight);
    EXPECT_EQ(selectedRows(), (std::vector<int>{1, 2, 3}));
}
