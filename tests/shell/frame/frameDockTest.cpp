// The palettes under Wine: docking and undocking them, and the order of the palette notifications.
#include "tests/shell/frame/frameFixture.h"
#include "tools/transformFrame.h"

using namespace frameTest;

TEST_F(Frame, PaletteDockAndUndock) {
  ASSERT_EQ(palettesDockCreate(screen, 1), 1);
  palettesDockSetOpen(1, 1);
  pump();
  EXPECT_EQ(palettesDockIsOpen(), 1);
  // Unknown template or empty descriptor: nothing.
  WGPaletteDescriptor bad = {};
  bad.size = WG_PALETTE_DESCRIPTOR_SIZE;
  bad.contentsTemplate = 320;
  EXPECT_EQ(paletteCreate(&bad), nullptr);
  bad.size = 0;
  bad.contentsTemplate = 327;
  EXPECT_EQ(paletteCreate(&bad), nullptr);

  WGPaletteDescriptor* d = frameDescriptorGet(paletteDescriptorSlot(paletteObjects));
  ASSERT_NE(d, nullptr);
  d->docked = 1;
  d->title[0] = 0;  // a stored descriptor without its title
  SendMessageA(frame, WM_COMMAND, commandPaletteObjects, 0);
  HWND dialog = paletteGetDialog(paletteObjects);
  ASSERT_NE(dialog, nullptr);
  HWND window = GetParent(dialog);
  ASSERT_NE(wgPaletteGetRecord(window), nullptr);
  EXPECT_EQ(wgPaletteIsDocked(window), 1);
  char title[64];
  GetWindowTextA(window, title, sizeof title);
  EXPECT_STREQ(title, "Objects");
  EXPECT_EQ(d->contentsTemplate, 327u);
  // By code.
  EXPECT_EQ(paletteUndockFrom(dialog), 1);
  EXPECT_EQ(wgPaletteIsDocked(window), 0);
  EXPECT_EQ(paletteDockInto(dialog), 1);
  EXPECT_EQ(wgPaletteIsDocked(window), 1);
  // Dock All and Undock All with only the Objects palette open.
  SendMessageA(frame, WM_COMMAND, commandUndockAll, 0);
  EXPECT_EQ(wgPaletteIsDocked(window), 0);
  EXPECT_EQ(paletteGetDialog(paletteInfoBox), nullptr);
  // By drag: the drag's end over the dock docks it, elsewhere it stays floating.
  RECT dr;
  GetWindowRect(palettesDockGetWindow(), &dr);
  WGNotify n = {WG_PALETTE_DRAG_END, window, 5, 5};
  paletteDockNotify(&n);
  EXPECT_EQ(wgPaletteIsDocked(window), 0);
  n.cursorX = (dr.left + dr.right) / 2;
  n.cursorY = dr.bottom - 5;
  n.code = WG_PALETTE_DRAG;
  paletteDockNotify(&n);
  EXPECT_EQ(wgPaletteGetRecord(window)->canDock, 1u);
  n.code = WG_PALETTE_DRAG_END;
  paletteDockNotify(&n);
  EXPECT_EQ(wgPaletteIsDocked(window), 1);
  EXPECT_EQ(wgPaletteGetRecord(window)->canDock, 0u);
  // Keys typed in the palette go to it: the loop takes the palette that holds the focus window.
  EXPECT_EQ(paletteDialogFromWindow(dialog), dialog);
  HWND field = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 10, 10, dialog, nullptr, nullptr, nullptr);
  EXPECT_EQ(paletteDialogFromWindow(field), dialog);
  EXPECT_EQ(paletteDialogFromWindow(frame), nullptr);
  EXPECT_EQ(paletteDialogFromWindow(nullptr), nullptr);
  // The toggle closes it and the handle is cleared.
  SendMessageA(frame, WM_COMMAND, commandPaletteObjects, 0);
  pump();
  EXPECT_EQ(paletteGetDialog(paletteObjects), nullptr);
  EXPECT_FALSE(IsWindow(window));
}

namespace {

std::vector<std::pair<int, PaletteNotify>> trace;
UINT notifyMessage;

LRESULT CALLBACK recordingPalette(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == notifyMessage && notifyMessage) {
    const PaletteNotify* sent = reinterpret_cast<const PaletteNotify*>(wParam);
    // Only the record of the broadcast in flight is read.
    if (sent && sent == paletteNotifyCurrent())
      trace.push_back({(int)GetWindowLongPtrA(window, GWLP_ID), *sent});
    return 7;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

TEST_F(Frame, NotificationOrder) {
  notifyMessage = messagePaletteNotify();
  ASSERT_NE(notifyMessage, 0u);
  WNDCLASSA c = {};
  c.lpfnWndProc = recordingPalette;
  c.hInstance = GetModuleHandleA(nullptr);
  c.lpszClassName = "FrameTestPalette";
  RegisterClassA(&c);
  HWND saved[paletteCount];
  for (int i = 0; i < paletteCount; ++i) {
    saved[i] = *paletteGetHandle(i);
    *paletteGetHandle(i) = CreateWindowExA(0, "FrameTestPalette", "", WS_CHILD, 0, 0, 1, 1, screen, (HMENU)(INT_PTR)(i + 1),
                                           c.hInstance, nullptr);
  }
  // A tool change: all zeros, to the six palettes in order; the shelves and the tuner hear nothing.
  trace.clear();
  EXPECT_EQ(paletteNotifyBroadcast(nullptr, 0, 0, 0), 7);
  const int order[] = {paletteInfoBox, paletteToolOptions, paletteSelectionMask, paletteObjects, paletteHistory,
                       paletteBrushEditor};
  ASSERT_EQ(trace.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(trace[i].first, order[i] + 1) << i;
    EXPECT_EQ(trace[i].second.window, nullptr);
    EXPECT_EQ(trace[i].second.message, 0u);
    EXPECT_EQ(trace[i].second.wParam, 0u);
    EXPECT_EQ(trace[i].second.lParam, 0u);
  }
  EXPECT_EQ(paletteNotifyCurrent(), nullptr);
  // A view event carries its values; a closed palette is skipped.
  DestroyWindow(*paletteGetHandle(paletteObjects));
  trace.clear();
  paletteNotifyBroadcast(frame, WM_MOUSEMOVE, 3, MAKELPARAM(10, 20));
  ASSERT_EQ(trace.size(), 5u);
  EXPECT_EQ(trace[0].second.window, frame);
  EXPECT_EQ(trace[0].second.message, (uint32_t)WM_MOUSEMOVE);
  EXPECT_EQ(trace[0].second.wParam, 3u);
  EXPECT_EQ(trace[0].second.lParam, (uint32_t)MAKELPARAM(10, 20));
  // An address sent from outside a broadcast is not taken.
  trace.clear();
  PaletteNotify forged = {};
  SendMessageA(*paletteGetHandle(paletteInfoBox), notifyMessage, (WPARAM)&forged, 0);
  EXPECT_TRUE(trace.empty());
  // While a transform frame runs only the Selection Mask palette hears.
  Project* p = projectCreate("Transform", 32, 32, 8);
  ASSERT_NE(projectOpenWindow(p), nullptr);
  pump();
  transformFrameBegin(p, 0, 0, 0, 20, 20, 20, 20, 0, transformModeScale, nullptr, nullptr, 0);
  ASSERT_EQ(transformFrameGetMode(p), int(transformModeScale));
  trace.clear();
  paletteNotifyBroadcast(nullptr, 0, 0, 0);
  transformFrameEnd(p, 0);
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_EQ(trace[0].first, paletteSelectionMask + 1);
  for (int i = 0; i < paletteCount; ++i) {
    if (IsWindow(*paletteGetHandle(i))) DestroyWindow(*paletteGetHandle(i));
    *paletteGetHandle(i) = saved[i];
  }
}
