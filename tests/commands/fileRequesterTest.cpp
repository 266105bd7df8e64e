// The real common dialogs behind the requesters, driven by a timer on the test's own thread: the
// dialog opens with its child panel and hook, and OK or Cancel come back as the requester's result.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/fileRequester.h"
#include "wg/testing/modalSeam.h"

namespace {

// Link between a test body and driveTimer: the test sets the title, the text to type and zeroed
// counters before each run, and the timer records what it saw. Both run on one thread, so no lock
// is needed, and the counters are read once fileRequesterRun has returned.
struct DialogDrive {
  const char* title;
  std::string typeName;  // typed into the file-name box before OK; empty: Cancel
  int sawPanel;
  int sawDialog;
  int ticks;
};
DialogDrive drive;

void CALLBACK driveTimer(HWND, UINT, UINT_PTR id, DWORD) {
  // The timer gives up after 400 ticks, about 20 seconds at 50 ms, if no dialog with this title
  // turns up.
  if (++drive.ticks > 400) {
    KillTimer(nullptr, id);
    return;
  }
  // "#32770" is the system's window class for dialogs. Until the window exists the tick just
  // returns and the next one looks again.
  HWND dialog = FindWindowA("#32770", drive.title);
  if (!dialog) return;
  drive.sawDialog = 1;
  HWND panelField = nullptr;
  // GetDlgItem finds direct children only, and the panel's field sits one level deeper, so each
  // child of the dialog is asked in turn.
  for (HWND child = GetWindow(dialog, GW_CHILD); child && !panelField; child = GetWindow(child, GW_HWNDNEXT))
    panelField = GetDlgItem(child, fileRequesterPanelDimensions);
  drive.sawPanel = panelField != nullptr;
  if (!drive.typeName.empty()) {
    HWND box = GetDlgItem(dialog, 0x47c);  // cmb13, the explorer file-name box
    if (!box) box = GetDlgItem(dialog, 0x480);
    SetWindowTextA(box, drive.typeName.c_str());
    // Posted, not sent, so this callback returns before the dialog acts on the button.
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  } else {
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }
  KillTimer(nullptr, id);
}

std::string tempPath(const char* name) {
  char folder[MAX_PATH];
  GetTempPathA(sizeof folder, folder);
  return std::string(folder) + name;
}

}  // namespace

TEST(FileRequester, RealDialogsOpenWithTheirPanelAndAnswer) {
  fileRequesterSetSeam(nullptr, nullptr);
  std::string existing = tempPath("filesRequesterProbe.kvr");
  FILE* f = fopen(existing.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("x", f);
  fclose(f);

  char folder[600] = "", name[600] = "", path[600] = "";
  FileRequest request;
  fileRequestSetUp(&request, fileRequestSave, "Save Project", "ProjectFile;", folder, name, path, sizeof path);
  drive = {"Save Project", "", 0, 0, 0};
  // With no window the system picks the timer id, which driveTimer gets back as its argument; the
  // dialog's own message loop dispatches the ticks.
  SetTimer(nullptr, 0, 50, driveTimer);
  EXPECT_EQ(fileRequesterRun(nullptr, &request), 0);
  EXPECT_EQ(drive.sawDialog, 1);
  EXPECT_EQ(drive.sawPanel, 0);
  EXPECT_EQ(request.result, 0u);

  // Several pictures: the panel template is there; the typed file comes back as one path.
  static char big[32768];
  big[0] = 0;
  request.kind = fileRequestOpenSeveral;
  request.title = "Open Project";
  request.typeList = "ImageFile;";
  request.path = big;
  request.pathSize = sizeof big;
  drive = {"Open Project", existing, 0, 0, 0};
  SetTimer(nullptr, 0, 50, driveTimer);
  int confirmed = fileRequesterRun(nullptr, &request);
  EXPECT_EQ(drive.sawDialog, 1);
  if (drive.sawDialog) {
    EXPECT_EQ(drive.sawPanel, 1);
    EXPECT_EQ(confirmed, 1);
    // Compared without case, as Windows file names are.
    EXPECT_EQ(_stricmp(big, existing.c_str()), 0) << big;
    EXPECT_STREQ(name, "filesRequesterProbe.kvr");
    EXPECT_EQ(request.count, 1u);
  }
  remove(existing.c_str());
}

TEST(FileRequester, UnknownKindAndMissingSaversSayTheirMessage) {
  wgSeamInstall();
  wgSeamClear();
  // One answer for each of the two message boxes expected below.
  wgSeamAnswer(1);
  wgSeamAnswer(1);
  FileRequest request = {};
  request.kind = 7;
  EXPECT_EQ(fileRequesterRun(nullptr, &request), 0);
  request.kind = fileRequestSave;
  request.typeList = "ImageFile;";
  // With the filters reset no saver is registered, which the null at position 0 confirms.
  fileRequesterResetFilters();
  EXPECT_EQ(fileRequesterRun(nullptr, &request), 0);
  ASSERT_EQ(wgSeamShownCount(), 2);
  EXPECT_STREQ(wgSeamShownAt(0).text, "Unknown File Requester Type");
  EXPECT_STREQ(wgSeamShownAt(0).title, "Ardentia Error");
  EXPECT_STREQ(wgSeamShownAt(1).text, "No savers available!");
  EXPECT_STREQ(wgSeamShownAt(1).title, "Ardentia error...");
  EXPECT_EQ(saverAtPosition(0), nullptr);
  wgSeamRemove();
}
