// View > Grid Toggle and Project > Close.
#include "shell/commandHandlers.h"
#include "canvasFixture.h"

using namespace canvasTest;

namespace {
// Checks that the grid toggle changes the active project alone and that a locked project refuses
// to close. Both tests call the command handlers directly with the frame window; the close test
// then polls until the window is really gone.
class GridAndClose : public CanvasTest {};

void waitClosed(HWND window) {
  // Pumps messages for up to 3000 rounds with a 1 ms sleep in each, so a window that stays open
  // ends the wait and fails the caller's check instead of hanging the run.
  for (int i = 0; i < 3000 && IsWindow(window); ++i) {
    pump();
    Sleep(1);
  }
}
}  // namespace

TEST_F(GridAndClose, GridToggleTwiceRestoresEachProjectsState) {
  Project* a = openProject(20, 20, colorModeRgb, "A");
  Project* b = openProject(20, 20, colorModeRgb, "B");
  ASSERT_TRUE(a && b);
  ASSERT_EQ(projectGetActive(), b);
  projectSetGridShown(a, 1);
  EXPECT_EQ(cmdGridToggle(frameWindow(), 40613, 0), 1);
  EXPECT_EQ(projectGetGridShown(b), 1);
  EXPECT_EQ(projectGetGridShown(a), 1);
  cmdGridToggle(frameWindow(), 40613, 0);
  EXPECT_EQ(projectGetGridShown(b), 0);
  EXPECT_EQ(projectGetGridShown(a), 1);
  EXPECT_EQ(historyCount(b), 0u);
  EXPECT_FALSE(projectIsModified(b));
}

TEST_F(GridAndClose, CloseLeavesABusyProjectOpen) {
  EXPECT_EQ(cmdCloseProject(frameWindow(), 40006, 0), 0);
  Project* p = openProject(20, 20, colorModeRgb);
  ASSERT_NE(p, nullptr);
  HWND window = projectGetWindow(p);
  projectTryLock(p);
  cmdCloseProject(frameWindow(), 40006, 0);
  SendMessageA(window, WM_CLOSE, 0, 0);
  pump();
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(wgSeamShownCount(), 0);
  projectUnlock(p);
  EXPECT_EQ(cmdCloseProject(frameWindow(), 40006, 0), 1);
  waitClosed(window);
  EXPECT_FALSE(IsWindow(window));
}
