// The current tool and the tool box under Wine: choosing tools by family and by id, the tool cursors,
// the grid cells from the preferences, the row's slots and clicks, the drawers, and what the row
// shows, read from its pixels with the tests' DIDIZI.dll of solid colours.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "image/blend.h"
#include "shell/frame/commandTable.h"
#include "shell/frame/paletteContainer.h"
#include "shell/helpers.h"
#include "shell/prefs/prefs.h"
#include "shell/prefs/rulers.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "shell/toolHandlers.h"
#include "shell/toolServices.h"
#include "shell/units.h"
#include "shell/project/canvasRouting.h"
#include "tests/plugins/didiziFixtureColours.h"
#include "wg/toolkit.h"
#include "tests/shell/mdiFixture.h"

namespace {

// These handles are made once in SetUpTestSuite and shared by the whole suite, so the tool box's
// state carries from one test into the next unless SetUp or the test itself puts it back.
HWND frame, client, paletteSpy, toolBox;
// Only ever goes up. Tests save its value before an action and compare the difference afterwards.
int notifications;
PaletteNotify lastNotify;
// What the tool code traces, in order. SetUp empties it, and tests that count entries empty it
// again just before the action they watch.
std::vector<std::pair<std::string, int32_t>> events;
// Messages sent on this thread, seen by a hook: cursor requests with no arguments, tool box paints.
int bareSetCursors, toolBoxPaints;
HHOOK sentHook;

HINSTANCE self() { return GetModuleHandleA(nullptr); }

LRESULT CALLBACK paletteSpyProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // The message number comes from a registration. The second test keeps a number of 0 from
  // matching WM_NULL, whose wParam is no PaletteNotify to read through.
  if (m == messagePaletteNotify() && m) {
    ++notifications;
    // Copied by value, so that a test can look at the notice after the send has returned.
    lastNotify = *reinterpret_cast<const PaletteNotify*>(wp);
    return 1;
  }
  return DefWindowProcA(w, m, wp, lp);
}

// Recognises a project's view by its class name, since views come and go with the project windows.
// The buffer starts zeroed, so a failed GetClassNameA leaves an empty name, which does not match.
bool cursorTarget(HWND w) {
  char name[64] = {};
  GetClassNameA(w, name, sizeof name);
  return std::strcmp(name, "ProjectChildClass") == 0;
}

// A WH_CALLWNDPROC hook sees messages that are sent, not those taken from the queue and
// dispatched. A WM_PAINT counted here therefore came from an immediate update, such as
// UpdateWindow, and not from the message loop.
LRESULT CALLBACK sentProc(int code, WPARAM wp, LPARAM lp) {
  const CWPSTRUCT* s = reinterpret_cast<const CWPSTRUCT*>(lp);
  if (code == HC_ACTION && s) {
    // (the view's default procedure hands it on to its parents: counted once, where it starts)
    if (s->message == WM_SETCURSOR && s->wParam == 0 && s->lParam == 0 && cursorTarget(s->hwnd)) ++bareSetCursors;
    // The handle is tested as well, because toolBox is null until the suite has created it.
    if (s->message == WM_PAINT && s->hwnd == toolBox && toolBox) ++toolBoxPaints;
  }
  return CallNextHookEx(sentHook, code, wp, lp);
}

void record(const char* event, int32_t value) { events.push_back({event, value}); }

int countOf(const char* event) {
  int n = 0;
  for (const auto& e : events) n += e.first == event;
  return n;
}

// Changes the thread's keyboard state, which GetKeyState reads, and sends no message: a test that
// needs a key press sends WM_KEYDOWN or WM_SYSKEYDOWN itself. For CAPS LOCK the low bit means
// switched on; for ALT the high bit, 0x80, means held down. The other keys keep the state just
// read.
void keysSet(bool caps, bool alt) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CAPITAL] = caps ? 1 : 0;
  keys[VK_MENU] = keys[VK_LMENU] = alt ? 0x80 : 0;
  SetKeyboardState(keys);
}

// Writes bytes into a block of the preferences as a profile read would: the stored sequence with the
// payload of one chunk changed, read back.
void prefsPatch(uint32_t tag, size_t offset, const void* bytes, size_t n) {
  std::vector<uint8_t> s;
  // Starting from the current preferences keeps every field outside the patched bytes as it is.
  prefsEncode(s);
  size_t p = 0;
  // Each chunk is a 4-byte tag, a 4-byte payload length and the payload, with no padding: a
  // payload of 44 bytes moves p on by 52. The condition makes sure that a whole header is left to
  // read.
  while (p + 8 <= s.size()) {
    uint32_t t, length;
    std::memcpy(&t, &s[p], 4);
    std::memcpy(&length, &s[p + 4], 4);
    // A patch that would run past the payload, or a tag that is not in the sequence, is passed
    // over without any sign. That is why tests read the value back with prefsGet before they rely
    // on it.
    if (t == tag && offset + n <= length) std::memcpy(&s[p + 8 + offset], bytes, n);
    p += 8 + length;
  }
  prefsDecode(s.data(), s.size());
}
// The parameter has to stay 16 bits wide, as exactly two bytes are copied from its address.
void cursorStyleSet(uint16_t precise) { prefsPatch(prefsTagCursors, 0, &precise, 2); }
// The grid's cells in their units, as the preferences keep them.
void gridPrefsSet(uint32_t on, float width, uint32_t widthUnit, float height, uint32_t heightUnit) {
  // The style is always 2, so a project that started with another style shows whether the
  // preferences were taken over.
  uint32_t style = 2;
  prefsPatch(prefsTagGrid, 0, &style, 4);
  // In the payload both sizes come first and both units after them, unlike the parameters, which
  // pair each size with its unit.
  prefsPatch(prefsTagGrid, 28, &width, 4);
  prefsPatch(prefsTagGrid, 32, &height, 4);
  prefsPatch(prefsTagGrid, 36, &widthUnit, 4);
  prefsPatch(prefsTagGrid, 40, &heightUnit, 4);
  prefsSet(prefsKeyGridOn, on);
}

// The start of every sequence: the tools each family remembers when the program starts, Pan current.
void toolsReset() {
  // A full id is the variant times 100 plus the family, so 207 is the second tool of family 7.
  // Choosing a full id makes it the remembered one without stepping. 2 has to come last: it leaves
  // the six families' memories alone and becomes the current tool.
  for (int32_t tool : {104, 207, 108, 110, 115, 116, 2}) toolSelect(tool);
}

// LoadCursor gives the same shared handle each time for the same resource, which is what lets
// tests compare its result directly with GetCursor.
HCURSOR resourceCursor(int resource) {
  return resource ? LoadCursorA(self(), MAKEINTRESOURCEA(resource)) : LoadCursor(nullptr, IDC_ARROW);
}

// The screen point at the middle of a slot of the tool box.
POINT slotPoint(int slot) {
  // The first slot starts 12 pixels in and each is 36 wide, so the middle of slot 3 is at 12 + 108
  // + 18 = 138.
  POINT p = {12 + 36 * slot + 18, 18};
  ClientToScreen(toolBox, &p);
  return p;
}

// Somewhere that is not the tool box, so that no hover is drawn.
void pointerAway() {
  // Moving the pointer is not enough, as the hover is drawn and removed on a timer. Five rounds of
  // pumping, 15 ms apart, give the timer's messages time to arrive.
  SetCursorPos(5, 5);
  for (int i = 0; i < 5; ++i) {
    mdiPump();
    Sleep(15);
  }
  mdiPump();
}

// Null when no drawer is open. toolBoxDrawerOpen reports only success or failure, so tests find
// the window by its class and title.
HWND drawerWindow() { return FindWindowA("ToolBoxDrawerClass", "Tool Box Drawer"); }

void drawerCloseIfOpen() {
  // Closing a drawer also chooses its highlighted tool, so this can change the current tool.
  if (HWND d = drawerWindow()) SendMessageA(d, WM_CLOSE, 0, 0);
}

// "PaintPencil" with sunken set gives "bmpTBPaintPencilSunken".
std::string pictureName(const char* word, bool sunken) {
  return std::string("bmpTB") + word + (sunken ? "Sunken" : "Raised");
}

// The colour a slot of the tool box shows now.
COLORREF slotColour(int slot) {
  // UpdateWindow paints before it returns, so the pixel read below belongs to the present state.
  // It also raises toolBoxPaints, so do not call this between saving and comparing that count.
  InvalidateRect(toolBox, nullptr, FALSE);
  UpdateWindow(toolBox);
  HDC dc = GetDC(toolBox);
  COLORREF c = GetPixel(dc, 12 + 36 * slot + 18, 18);
  ReleaseDC(toolBox, dc);
  return c;
}

// The windows, classes, hook and trace are set up once for the suite; SetUp then gives each test
// the same keys, cursor style and remembered tools. The tests run on real windows and the real
// pointer, so anything else moving the mouse can upset them.
class ToolBox : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    wgInit(self());
    messagesRegister();
    blendTablesInit();
    prefsInit();
    // The bitmap library is the tests' own, beside the test program.
    ASSERT_EQ(agrLibraryLoad(), 1);
    // The pixel tests compare with the fixture's colours, so the suite stops here if a DIDIZI.dll
    // from some other folder was found first.
    char path[MAX_PATH] = {};
    GetModuleFileNameA(agrLibraryGetModule(), path, sizeof path);
    ASSERT_NE(std::string(path).find("tests\\DIDIZI.dll"), std::string::npos) << path;
    // The cursors as start-up loads them.
    for (int slot = 0; slot < cursorTableSize; ++slot)
      cursorTable[slot] = cursorTableResources[slot] ? LoadCursorA(self(), MAKEINTRESOURCEA(cursorTableResources[slot]))
                                                     : LoadCursor(nullptr, slot == cursorSlotWait ? IDC_WAIT : IDC_ARROW);
    // The view's class is registered here by hand and under this very name, which cursorTarget
    // looks for. It must exist before a test opens a project window.
    WNDCLASSA v = {};
    v.style = CS_DBLCLKS;
    v.lpfnWndProc = canvasWndProc;
    v.hInstance = self();
    v.hCursor = LoadCursor(nullptr, IDC_ARROW);
    v.lpszClassName = "ProjectChildClass";
    ASSERT_TRUE(RegisterClassA(&v));
    ASSERT_EQ(projectWindowRegisterClass(self()), 1);
    ASSERT_EQ(toolBoxRegisterClasses(self()), 1);
    // Once registered, the classes cannot be registered again.
    EXPECT_EQ(toolBoxRegisterClasses(self()), 0);
    ASSERT_EQ(mdiFixtureCreate(&frame, &client, 700, 500, 680, 460), 1);
    WNDCLASSA c = {};
    c.lpfnWndProc = paletteSpyProc;
    c.hInstance = self();
    c.lpszClassName = "ToolBoxTestPalette";
    RegisterClassA(&c);
    // Created without WS_VISIBLE and never shown: it takes the place of the tool options palette
    // only to receive the notices.
    paletteSpy = CreateWindowExA(0, "ToolBoxTestPalette", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, self(), nullptr);
    *paletteGetHandle(paletteToolOptions) = paletteSpy;
    // A tool box wider than its eighteen slots, clear of the frame.
    toolBox = toolBoxCreate(20, 700, 800);
    ASSERT_NE(toolBox, nullptr);
    // The box must be visible for its pixels to be read, but it is shown without taking the
    // activation.
    ShowWindow(toolBox, SW_SHOWNOACTIVATE);
    UpdateWindow(toolBox);
    // The hook covers this thread only, the one on which the windows are made and the tests run.
    sentHook = SetWindowsHookExA(WH_CALLWNDPROC, sentProc, nullptr, GetCurrentThreadId());
    toolSetTrace(record);
  }
  static void TearDownTestSuite() {
    toolSetTrace(nullptr);
    UnhookWindowsHookEx(sentHook);
    *paletteGetHandle(paletteToolOptions) = nullptr;
  }
  void SetUp() override {
    // The order counts: the keys and cursor style are put back before the tools are chosen, and
    // the events are emptied last, so nothing from the reset is left in them.
    keysSet(false, false);
    cursorStyleSet(0);
    toolBoxEnable(1);
    toolsReset();
    events.clear();
  }
  void TearDown() override {
    // Losing the capture closes an open drawer by itself; the next call deals with one that is
    // still there.
    ReleaseCapture();
    drawerCloseIfOpen();
    keysSet(false, false);
    mdiPump();
  }
};

TEST_F(ToolBox, WindowAsTheProgramMakesIt) {
  char text[64] = {};
  GetClassNameA(toolBox, text, sizeof text);
  EXPECT_STREQ(text, "WGToolBarClass");
  GetWindowTextA(toolBox, text, sizeof text);
  EXPECT_STREQ(text, "Ardentia Tool Box");
  // The mask includes WS_CHILD so that the comparison also proves it is absent; other style bits
  // are left free.
  EXPECT_EQ((DWORD)GetWindowLongA(toolBox, GWL_STYLE) & (WS_POPUP | WS_CLIPCHILDREN | WS_CHILD),
            (DWORD)(WS_POPUP | WS_CLIPCHILDREN));
  EXPECT_TRUE(GetWindowLongA(toolBox, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  RECT r;
  GetWindowRect(toolBox, &r);
  // The window is one pixel higher than the 36 that toolBoxGetHeight reports.
  EXPECT_EQ(r.bottom - r.top, 37);
  EXPECT_EQ(r.right - r.left, 800);
  EXPECT_EQ(toolBoxGetHeight(), 36);
  // A second creation gives the same window.
  EXPECT_EQ(toolBoxCreate(0, 0, 100), toolBox);
  // The tool box cannot be closed.
  SendMessageA(toolBox, WM_CLOSE, 0, 0);
  // Delivers anything the close may have posted, so that a delayed destruction would show as well.
  mdiPump();
  EXPECT_TRUE(IsWindow(toolBox));
  EXPECT_TRUE(IsWindowVisible(toolBox));
}

TEST_F(ToolBox, SelectionSequences) {
  // The remembered tool is checked for the family named in the step, which need not be that of the
  // current tool: {6, 1, 6, 8, 208} chooses 6 and checks that family 8 still remembers 208.
  struct Step {
    int32_t input;   // a tool id, or a tool command id (40211 and up) through the frame's table
    int result;      // of toolSelect
    int32_t current, family, remembered;
  };
  struct Sequence {
    const char* name;
    std::vector<Step> steps;
  };
  // A bare family number gives the remembered tool when another tool is current and steps on when
  // the family already is. 1000 counts as another tool, so 8 after it gives 308 again and does not
  // wrap to 108. In the last sequence the closing 8 does wrap from 308 to 108, which proves that
  // none of the refused ids had disturbed the current tool.
  const std::vector<Sequence> sequences = {
      {"D steps through the family from its remembered tool",
       {{8, 1, 108, 8, 108}, {8, 1, 208, 8, 208}, {8, 1, 308, 8, 308}, {8, 1, 108, 8, 108}}},
      {"D after another tool gives the remembered one",
       {{208, 1, 208, 8, 208}, {6, 1, 6, 8, 208}, {8, 1, 208, 8, 208}, {2, 1, 2, 8, 208}, {8, 1, 208, 8, 208}}},
      {"207 then W then V", {{207, 1, 207, 7, 207}, {6, 1, 6, 7, 207}, {7, 1, 207, 7, 207}, {7, 1, 107, 7, 107}}},
      {"M steps through four and wraps",
       {{4, 1, 104, 4, 104}, {4, 1, 204, 4, 204}, {4, 1, 304, 4, 304}, {4, 1, 404, 4, 404}, {4, 1, 104, 4, 104}}},
      {"F never steps", {{5, 1, 105, 5, 105}, {5, 1, 105, 5, 105}, {105, 1, 105, 5, 105}, {5, 1, 105, 5, 105}}},
      {"command 40217 chooses the Pen and makes it remembered",
       {{308, 1, 308, 8, 308}, {2, 1, 2, 8, 308}, {40217, 1, 108, 8, 108}, {40223, 1, 208, 8, 208}}},
      {"tool keys through the frame's table",
       {{40211, 1, 1, 8, 108}, {40216, 1, 2, 8, 108}, {40639, 1, 115, 15, 115}, {40639, 1, 215, 15, 215},
        {40224, 1, 13, 15, 215}, {40227, 1, 18, 15, 215}, {40215, 1, 17, 15, 215}}},
      {"the ruler drag and back restores tool and variant",
       {{308, 1, 308, 8, 308}, {1000, 1, 1000, 8, 308}, {308, 1, 308, 8, 308}, {1000, 1, 1000, 8, 308},
        {8, 1, 308, 8, 308}}},
      {"the panels choose full ids",
       {{216, 1, 216, 16, 216}, {116, 1, 116, 16, 116}, {415, 1, 415, 15, 415}, {315, 1, 315, 15, 315},
        {15, 1, 415, 15, 415}, {15, 1, 115, 15, 115}}},
      {"no tool at all", {{0, 1, 0, 8, 108}, {8, 1, 108, 8, 108}}},
      {"ids the program does not know change nothing",
       {{308, 1, 308, 8, 308},   {504, 0, 308, 8, 308}, {605, 0, 308, 8, 308},  {19, 0, 308, 8, 308},
        {50, 0, 308, 8, 308},    {99, 0, 308, 8, 308},  {-1, 0, 308, 8, 308},   {-108, 0, 308, 8, 308},
        {101, 0, 308, 8, 308},   {408, 0, 308, 8, 308}, {1001, 0, 308, 8, 308}, {1008, 0, 308, 8, 308},
        {205, 0, 308, 5, 105},   {8, 1, 108, 8, 108}}},
  };
  // Each sequence starts from the same reset with 2 current, which is why a first step of 8 gives
  // 108 and not 208.
  for (const Sequence& s : sequences) {
    toolsReset();
    for (size_t i = 0; i < s.steps.size(); ++i) {
      const Step& step = s.steps[i];
      int result;
      // Tool ids stay far below 40000 and the commands lie above it, so one field can hold either.
      if (step.input >= 40000) {
        const CommandEntry* entry = commandTableFind(step.input);
        ASSERT_NE(entry, nullptr) << step.input;
        // The handler gets its arguments as WM_COMMAND carries them, with the command id in the
        // low word of wParam.
        result = (int)entry->handler(frame, MAKEWPARAM(step.input, 0), 0);
      } else {
        result = toolSelect(step.input);
      }
      EXPECT_EQ(result, step.result) << s.name << ", step " << i << ": " << step.input;
      EXPECT_EQ(toolGetCurrent(), step.current) << s.name << ", step " << i << ": " << step.input;
      EXPECT_EQ(toolFamilyRemembered(step.family), step.remembered) << s.name << ", step " << i;
    }
  }
  // The records the drawers show stay consistent.
  for (int32_t family : {4, 5, 7, 8, 10, 15, 16}) {
    // Index and id are two records of the same choice and must agree, or a drawer would highlight
    // one tool and choose another.
    ToolFamily* f = toolFamilyGet(family);
    ASSERT_NE(f, nullptr) << family;
    EXPECT_EQ(f->buttons[f->currentIndex].tool, f->currentId) << family;
    EXPECT_EQ(f->cellWidth, 36);
  }
  // A family with a single tool may have no record at all, as family 2 shows, so callers must
  // expect null from toolFamilyGet.
  EXPECT_EQ(toolFamilyGet(8)->count, 3);
  EXPECT_EQ(toolFamilyGet(2), nullptr);
}

TEST_F(ToolBox, CursorsFollowTheTool) {
  // The remembered tool and the tool asked for are separate, as the cursor follows the first: with
  // 308 remembered, asking for 108 still shows 499.
  struct Row {
    int32_t remembered;  // chosen first (0 for none)
    int32_t tool;
    int precisePref, caps, alt;
    int resource;  // 0 for the standard arrow
  };
  // ALT swaps the cursors within a pair: 115 shows 449 and with ALT 448, 215 the other way round,
  // and 116 and 216 do the same with 452 and 451. 447 is expected for 315 without ALT and for 415
  // with it.
  const Row rows[] = {
      {0, 1, 0, 0, 0, 130},      {0, 2, 0, 0, 0, 186},      {0, 3, 0, 0, 0, 249},      {104, 104, 0, 0, 0, 249},
      {404, 404, 0, 0, 0, 249},  {0, 105, 0, 0, 0, 249},    {0, 6, 0, 0, 0, 178},      {107, 107, 0, 0, 0, 300},
      {207, 207, 0, 0, 0, 489},  {108, 108, 0, 0, 0, 436},  {208, 208, 0, 0, 0, 435},  {308, 308, 0, 0, 0, 499},
      {0, 9, 0, 0, 0, 365},      {110, 110, 0, 0, 0, 492},  {210, 210, 0, 0, 0, 494},  {0, 11, 0, 0, 0, 496},
      {0, 12, 0, 0, 0, 495},     {0, 13, 0, 0, 0, 445},     {0, 14, 0, 0, 0, 450},     {115, 115, 0, 0, 0, 449},
      {115, 115, 0, 0, 1, 448},  {215, 215, 0, 0, 0, 448},  {215, 215, 0, 0, 1, 449},  {315, 315, 0, 0, 0, 447},
      {415, 415, 0, 0, 1, 447},  {116, 116, 0, 0, 0, 452},  {116, 116, 0, 0, 1, 451},  {216, 216, 0, 0, 0, 451},
      {216, 216, 0, 0, 1, 452},  {0, 17, 0, 0, 0, 177},     {0, 18, 0, 0, 0, 131},
      // The multi-tool families show the tool they remember, whichever id is given.
      {308, 8, 0, 0, 0, 499},    {308, 108, 0, 0, 0, 499},  {207, 7, 0, 0, 0, 489},    {210, 10, 0, 0, 0, 494},
      {215, 15, 0, 0, 0, 448},   {216, 16, 0, 0, 0, 451},
      // Precise mode: the cross, except Text.
      {0, 2, 1, 0, 0, 249},      {0, 2, 0, 1, 0, 249},      {108, 108, 0, 1, 0, 249},  {115, 115, 0, 1, 1, 249},
      {0, 17, 1, 0, 0, 177},     {0, 17, 0, 1, 0, 177},     {0, 17, 1, 1, 1, 177},     {0, 18, 1, 0, 0, 249},
      // No tool and the ruler drag.
      {0, 0, 0, 0, 0, 0},        {0, 1000, 0, 0, 0, 0},     {0, 0, 1, 0, 0, 249},      {0, 1000, 0, 1, 0, 249},
      {0, 1000, 0, 0, 1, 0},
  };
  for (const Row& r : rows) {
    toolsReset();
    if (r.remembered) toolSelect(r.remembered);
    // Leaves the family while it keeps its memory, so that toolSetCursor is tried with another
    // tool current.
    toolSelect(toolPan);
    cursorStyleSet((uint16_t)r.precisePref);
    // Makes sure that the patch arrived, since prefsPatch gives no sign when it changes nothing.
    ASSERT_EQ(prefsGet(prefsKeyCursorStyle), (uint32_t)r.precisePref);
    keysSet(r.caps != 0, r.alt != 0);
    // Takes the cursor away first; otherwise the one left by the previous row could pass for the
    // right answer.
    SetCursor(nullptr);
    toolSetCursor(r.tool);
    EXPECT_EQ(GetCursor(), resourceCursor(r.resource))
        << r.tool << " (remembered " << r.remembered << ") pref " << r.precisePref << " caps " << r.caps << " alt "
        << r.alt;
    // toolSetCursor also stores the id as it was given: after 8 the current tool is 8, not the 308
    // whose cursor is shown.
    EXPECT_EQ(toolGetCurrent(), r.tool) << r.tool;
    keysSet(false, false);
  }
  // Back to the normal style, or the last check would find the cross and not the arrow.
  cursorStyleSet(0);
  // An id the program does not know is not stored.
  toolSelect(6);
  toolSetCursor(504);
  EXPECT_EQ(toolGetCurrent(), 6);
  // An unknown id still sets a cursor, the standard arrow, although the current tool stays 6.
  EXPECT_EQ(GetCursor(), resourceCursor(0));
}

TEST_F(ToolBox, GridCellsFromThePreferences) {
  // A row that expects 17, the starting width, is one whose size is refused or whose grid is off.
  struct Row {
    int on;
    float spacing;
    uint32_t unit;  // of the width
    float resolution;
    uint16_t cell;  // the width afterwards, from 17
  };
  // The size goes through inches to pixels and is cut down, not rounded: 1 cm at 300 is 118.1 and
  // gives 118, 1 pica at 72 is a sixth of an inch and gives 12, and 10.9 pixels give 10. Pixels
  // ignore the resolution. The width is left alone when the result is 0 (0.4 pixels), above 65535
  // (300 inches at 300 is 90000), in percent, or without a resolution.
  const Row rows[] = {
      {1, 2.54f, unitCentimeters, 72, 72}, {1, 1, unitCentimeters, 300, 118}, {1, 1, unitInches, 72, 72},
      {1, 0.5f, unitInches, 300, 150},     {1, 1, unitPicas, 72, 12},         {1, 2, unitPicas, 300, 100},
      {1, 36, unitPoints, 72, 36},         {1, 36, unitPoints, 144, 72},      {1, 10.9f, unitPixels, 72, 10},
      {1, 10, unitPixels, 1, 10},          {1, 50, unitPercent, 72, 17},      {1, 0.4f, unitPixels, 72, 17},
      {1, 1, unitPixels, 72, 1},           {1, 65535, unitPixels, 72, 65535}, {1, 65536, unitPixels, 72, 17},
      {1, 300, unitInches, 300, 17},       {1, 1, unitInches, 0, 17},         {0, 2.54f, unitCentimeters, 72, 17},
  };
  Project* p = projectCreate("Grid", 64, 48, 8);
  ASSERT_NE(p, nullptr);
  for (const Row& r : rows) {
    // Set again for each row, to values that no accepted size in the table produces, so an
    // untouched field can be told from a written one.
    p->gridCellWidth = 17;
    p->gridCellHeight = 23;
    p->gridStyle = 7;
    p->gridShown = 1;
    p->resolution = r.resolution;
    // The height is always a valid 5 pixels, so the rows with a refused width also show that one
    // axis is taken over without the other.
    gridPrefsSet((uint32_t)r.on, r.spacing, r.unit, 5, unitPixels);
    ASSERT_EQ(prefsGet(prefsKeyGridCellWidthUnit), r.unit);
    EXPECT_EQ(projectUpdateGridSpacing(p), 1);
    EXPECT_EQ(p->gridCellWidth, r.cell) << r.spacing << " in unit " << r.unit << " at " << r.resolution;
    EXPECT_EQ(p->gridShown, r.on);
    // Off: nothing but the shown flag changes.
    EXPECT_EQ(p->gridCellHeight, r.on ? 5 : 23);
    EXPECT_EQ(p->gridStyle, r.on ? 2 : 7);
  }
  // Each axis has its own unit.
  gridPrefsSet(1, 10, unitPixels, 1, unitInches);
  p->resolution = 72;
  EXPECT_EQ(projectUpdateGridSpacing(p), 1);
  EXPECT_EQ(p->gridCellWidth, 10);
  EXPECT_EQ(p->gridCellHeight, 72);
  EXPECT_EQ(projectUpdateGridSpacing(nullptr), 0);
  projectDestroy(p);
  // SetUp puts back only the cursor style, so the preferences are initialised again to keep these
  // grid settings from later tests.
  prefsInit();
}

TEST_F(ToolBox, HitTestOnAWideBox) {
  struct Row {
    int x, y, slot, left;
  };
  // A slot includes its left edge but not its right: 47 is still slot 0 and 48 is slot 1. The last
  // slot starts at 12 + 17 * 36 = 624 and ends at 659, and the rest of the wide box belongs to
  // none. Downwards, 0 to 36 count, which makes 37 rows of pixels.
  const Row rows[] = {{11, 10, -1, 0},  {12, 10, 0, 12},    {47, 10, 0, 12},   {48, 10, 1, 48},
                      {659, 10, 17, 624}, {660, 10, -1, 0}, {700, 10, -1, 0},  {790, 10, -1, 0},
                      {12, 0, 0, 12},   {12, 36, 0, 12},    {12, 37, -1, 0},   {12, -1, -1, 0}};
  for (const Row& r : rows) {
    POINT p = {r.x, r.y};
    // toolBoxHitTest takes screen coordinates, while the table is in those of the box.
    ClientToScreen(toolBox, &p);
    RECT slot = {};
    EXPECT_EQ(toolBoxHitTest(p, &slot), r.slot) << r.x << ", " << r.y;
    if (r.slot >= 0) {
      EXPECT_EQ(slot.left, r.left) << r.x;
      EXPECT_EQ(slot.right, r.left + 36) << r.x;
      EXPECT_EQ(slot.bottom - slot.top, 37) << r.x;
    }
  }
}

TEST_F(ToolBox, PressesPerSlot) {
  // Family 5 has a record but is missing here, because it has a single tool and opens no drawer.
  const int drawerFamilies[] = {4, 7, 8, 10, 15, 16};
  RECT box;
  GetWindowRect(toolBox, &box);
  for (int slot = 0; slot < 18; ++slot) {
    int32_t family = slot + 1;
    ToolFamily* f = toolFamilyGet(family);
    bool drawer = false;
    for (int d : drawerFamilies) drawer |= d == family;
    // The family's last variant, for example 308 for family 8 and 415 for family 15. A family
    // without a record has its own number as its tool.
    int32_t remembered = family == 5 ? 105 : f ? f->buttons[f->count - 1].tool : family;
    for (int kind = 0; kind < 3; ++kind) {  // left click, right press, ALT + left press
      toolsReset();
      // The family remembers its last variant; the tool box shows it.
      if (f) toolSelect(remembered);
      // Another family must be current, or choosing the slot's tool would not show as a change.
      // For family 6 itself that is tool 1.
      toolSelect(family == 6 ? 1 : 6);
      int32_t before = toolGetCurrent();
      int notified = notifications;
      events.clear();
      // The real pointer is moved as well, because the box finds the slot from it: other tests
      // send 0 as the position and still reach the slot under the pointer.
      SetCursorPos(slotPoint(slot).x, slotPoint(slot).y);
      if (kind == 0) {
        // A press alone chooses nothing; the release chooses the remembered tool and never steps.
        SendMessageA(toolBox, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12 + 36 * slot + 18, 18));
        EXPECT_EQ(toolGetCurrent(), before) << slot;
        SendMessageA(toolBox, WM_LBUTTONUP, 0, MAKELPARAM(12 + 36 * slot + 18, 18));
        EXPECT_EQ(toolGetCurrent(), remembered) << slot;
        SendMessageA(toolBox, WM_LBUTTONUP, 0, MAKELPARAM(12 + 36 * slot + 18, 18));
        EXPECT_EQ(toolGetCurrent(), remembered) << "again: " << slot;
        EXPECT_EQ(drawerWindow(), nullptr) << slot;
        // A click leaves no "toolSelect" in the trace while a drawer's choice leaves one, so this
        // count tells the two ways apart.
        EXPECT_EQ(countOf("toolSelect"), 0) << slot;
        // One notice for each of the two releases and none for the press.
        EXPECT_EQ(notifications, notified + 2) << slot;
        continue;
      }
      // ALT is held only while the press is sent and let go before the checks.
      if (kind == 2) keysSet(false, true);
      SendMessageA(toolBox, kind == 1 ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, kind == 1 ? MK_RBUTTON : MK_LBUTTON,
                   MAKELPARAM(12 + 36 * slot + 18, 18));
      keysSet(false, false);
      // The palettes are told at the press itself, even when that only opens a drawer and no tool
      // has been chosen yet.
      EXPECT_GT(notifications, notified) << slot;
      HWND d = drawerWindow();
      // Without a drawer, a right press or ALT with a left press chooses the remembered tool at
      // once, with no release needed.
      if (!drawer) {
        EXPECT_EQ(d, nullptr) << slot;
        EXPECT_EQ(toolGetCurrent(), remembered) << slot << " kind " << kind;
        continue;
      }
      ASSERT_NE(d, nullptr) << slot << " kind " << kind;
      EXPECT_EQ(GetCapture(), d) << slot;
      EXPECT_EQ(toolGetCurrent(), before) << "the drawer is open: " << slot;
      RECT r;
      GetWindowRect(d, &r);
      POINT left = {12 + 36 * slot, 0};
      ClientToScreen(toolBox, &left);
      EXPECT_EQ(r.left, left.x) << slot;
      // Each row is 36 high and the border takes one pixel on each side, so the three tools of
      // family 8 make a drawer of 3 * 36 + 2 = 110.
      EXPECT_EQ(r.top, box.top - f->count * 36 - 2) << slot;
      EXPECT_EQ(r.bottom, box.top) << "its bottom edge on the tool box's top: " << slot;
      EXPECT_EQ(r.right - r.left, 38) << slot;
      // The point lies in the first row, yet the last variant is chosen: a release takes the
      // highlighted row, which only a mouse move changes, and not the row under its own position.
      SendMessageA(d, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
      EXPECT_FALSE(IsWindow(d)) << slot;
      EXPECT_EQ(toolGetCurrent(), remembered) << slot;
      EXPECT_EQ(countOf("toolSelect"), 1) << slot;
    }
  }
  pointerAway();
}

TEST_F(ToolBox, DrawerIsClosedAndFreedOnce) {
  // The four ways in which a drawer can end; each must choose the highlighted tool and free the
  // record exactly once.
  enum { release, rightRelease, captureLost, closed };
  for (int way : {release, rightRelease, captureLost, closed}) {
    toolsReset();
    toolSelect(6);
    RECT client;
    GetClientRect(toolBox, &client);
    // Points to the live record, so the changes that the drawer makes can be read through it while
    // the drawer is open.
    ToolFamily* f = toolFamilyGet(8);
    events.clear();
    ASSERT_EQ(toolBoxDrawerOpen(f, 200, 300, toolBox, &client), 1);
    HWND d = drawerWindow();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GetCapture(), d);
    EXPECT_TRUE(toolFamilyGet(8)->buttons[0].pressed);
    // Rows: the second, a pointer above the drawer (a large unsigned y), past the last row, the third.
    struct Move {
      int y;
      int32_t remembered;
    } moves[] = {{2 + 36 + 5, 208}, {-5, 208}, {-200, 208}, {2 + 3 * 36 + 1, 208}, {2 + 2 * 36, 308}, {1, 108},
                 {2 + 36, 208}};
    for (const Move& m : moves) {
      // MAKELPARAM keeps 16 bits, so -5 arrives as 65531. Read as unsigned, a pointer above the
      // drawer is far below its last row, and the highlight stays where it was.
      SendMessageA(d, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, m.y));
      EXPECT_EQ(f->currentId, m.remembered) << way << " y " << m.y;
      EXPECT_EQ(f->buttons[f->currentIndex].tool, m.remembered);
      int pressed = 0;
      for (int b = 0; b < f->count; ++b) pressed += f->buttons[b].pressed;
      EXPECT_EQ(pressed, 1);
    }
    EXPECT_EQ(toolGetCurrent(), 6) << "nothing is chosen until the drawer closes";
    switch (way) {
      case release: SendMessageA(d, WM_LBUTTONUP, 0, MAKELPARAM(5, 2000)); break;
      case rightRelease: SendMessageA(d, WM_RBUTTONUP, 0, MAKELPARAM(5, 40)); break;
      // Giving the capture to another window makes Windows tell the drawer that it has lost it.
      case captureLost: SetCapture(frame); break;
      case closed: SendMessageA(d, WM_CLOSE, 0, 0); break;
    }
    mdiPump();
    EXPECT_FALSE(IsWindow(d)) << way;
    // Destroying a window that holds the capture also takes the capture away, so one close can
    // reach the drawer by two routes. Handling both would choose the tool or free the record
    // twice.
    EXPECT_EQ(countOf("toolSelect"), 1) << way;
    EXPECT_EQ(countOf("drawerFree"), 1) << way;
    ASSERT_FALSE(events.empty());
    // The second entry, after the one for opening: the choice is made before the record is freed.
    EXPECT_EQ(events[1].first, "toolSelect");
    EXPECT_EQ(events[1].second, 208) << way;
    EXPECT_EQ(toolGetCurrent(), 208) << way;
    // After the captureLost pass the frame still holds the capture, which must not reach the next
    // drawer.
    ReleaseCapture();
  }
  // A drawer whose window cannot be made frees its record and leaves the tool.
  toolSelect(6);
  events.clear();
  // The handle of a destroyed window is no valid owner, so creating the drawer's window fails.
  HWND gone = CreateWindowExA(0, "ToolBoxTestPalette", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, self(), nullptr);
  DestroyWindow(gone);
  EXPECT_EQ(toolBoxDrawerOpen(toolFamilyGet(4), 100, 100, gone, nullptr), 0);
  EXPECT_EQ(drawerWindow(), nullptr);
  EXPECT_EQ(countOf("drawerOpen"), 1);
  EXPECT_EQ(countOf("drawerFree"), 1);
  EXPECT_EQ(countOf("toolSelect"), 0);
  EXPECT_EQ(toolGetCurrent(), 6);
  EXPECT_EQ(toolBoxDrawerOpen(nullptr, 0, 0, toolBox, nullptr), 0);
}

TEST_F(ToolBox, DrawersStayOnTheScreen) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  struct Row {
    int family, x, y, left, top;
  };
  // A drawer is 38 wide and count * 36 + 2 high, and is moved only as far as it must be. At w - 38
  // it just fits and stays; at w - 10 it goes back to w - 38. The two tools of family 7 give 74,
  // so y stops at h - 74.
  const Row rows[] = {{4, -50, -10, 0, 0},          {4, 0, 0, 0, 0},
                      {4, 1, 1, 1, 1},              {4, 300, 200, 300, 200},
                      {8, w - 39, 10, w - 39, 10},  {8, w - 38, 10, w - 38, 10},
                      {8, w - 10, 10, w - 38, 10},  {8, w + 100, 10, w - 38, 10},
                      {7, 10, h - 75, 10, h - 75},  {7, 10, h - 74, 10, h - 74},
                      {7, 10, h - 20, 10, h - 74},  {15, w, h, w - 38, h - 4 * 36 - 2}};
  for (const Row& r : rows) {
    RECT client;
    GetClientRect(toolBox, &client);
    ASSERT_EQ(toolBoxDrawerOpen(toolFamilyGet(r.family), r.x, r.y, toolBox, &client), 1);
    HWND d = drawerWindow();
    ASSERT_NE(d, nullptr);
    RECT at;
    GetWindowRect(d, &at);
    EXPECT_EQ(at.left, r.left) << r.x << ", " << r.y;
    EXPECT_EQ(at.top, r.top) << r.x << ", " << r.y;
    EXPECT_EQ(at.bottom - at.top, toolFamilyGet(r.family)->count * 36 + 2);
    SendMessageA(d, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(d));
  }
}

TEST_F(ToolBox, DrawerShowsItsRowsWithTheHighlightedOneSunken) {
  // 208 is remembered but no longer current, so the sunken row shown below can only come from the
  // family's memory.
  toolSelect(208);
  toolSelect(6);
  RECT client;
  GetClientRect(toolBox, &client);
  ASSERT_EQ(toolBoxDrawerOpen(toolFamilyGet(8), 300, 200, toolBox, &client), 1);
  HWND d = drawerWindow();
  ASSERT_NE(d, nullptr);
  // Repaints the drawer at once and reads the middle of a row inside the one-pixel border: row 1
  // is read at y = 1 + 36 + 18 = 55.
  auto rowColour = [d](int row) {
    InvalidateRect(d, nullptr, FALSE);
    UpdateWindow(d);
    HDC dc = GetDC(d);
    COLORREF c = GetPixel(dc, 1 + 18, 1 + 36 * row + 18);
    ReleaseDC(d, dc);
    return c;
  };
  EXPECT_EQ(rowColour(0), didiziFixtureColour("bmpTBPaintPencilRaised"));
  EXPECT_EQ(rowColour(1), didiziFixtureColour("bmpTBPaintBrushSunken"));
  EXPECT_EQ(rowColour(2), didiziFixtureColour("bmpTBPaintAirBrushRaised"));
  // y is 2 + 72 + 3 = 77, which is in the third row.
  SendMessageA(d, WM_MOUSEMOVE, 0, MAKELPARAM(5, 2 + 2 * 36 + 3));
  EXPECT_EQ(rowColour(1), didiziFixtureColour("bmpTBPaintBrushRaised"));
  EXPECT_EQ(rowColour(2), didiziFixtureColour("bmpTBPaintAirBrushSunken"));
  SendMessageA(d, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(toolGetCurrent(), 308);
}

TEST_F(ToolBox, RowShowsTheRememberedVariants) {
  pointerAway();
  // In slot order, slot n holding family n + 1, with the variants that toolsReset leaves
  // remembered.
  const char* raisedWords[18] = {"SelectMagnifier", "SelectMove",       "SelectCrop",     "SelectRect",
                                 "SelectFreeHand",  "SelectMagicWand",  "SelectMoveSelFrame", "PaintPencil",
                                 "PaintFill",       "PaintEraser",      "PaintLine",      "PaintGradient",
                                 "PaintClone",      "PaintFingerPaint", "PaintDodge",     "PaintBlur",
                                 "SelectText",      "SelectColorPicker"};
  // Every picture has a colour of its own, unlike the face of the row.
  std::vector<COLORREF> seen;
  // Were two pictures to share a colour, a slot with the wrong one would still pass the checks
  // below.
  for (const char* word : raisedWords)
    for (bool sunken : {false, true}) {
      COLORREF c = didiziFixtureColour(pictureName(word, sunken).c_str());
      for (COLORREF s : seen) ASSERT_NE(c, s) << word;
      seen.push_back(c);
    }
  toolSelect(308);
  toolSelect(6);
  std::vector<std::string> words(raisedWords, raisedWords + 18);
  // Slot 7 belongs to family 8, which now remembers 308; slot 5 belongs to family 6, the current
  // one, and is the only one sunken.
  words[7] = "PaintAirBrush";
  for (int slot = 0; slot < 18; ++slot)
    EXPECT_EQ(slotColour(slot), didiziFixtureColour(pictureName(words[slot].c_str(), slot == 5).c_str())) << slot;
  // No tool and the ruler drag: no slot sunken.
  for (int32_t tool : {0, 1000}) {
    toolSelect(tool);
    for (int slot = 0; slot < 18; ++slot)
      EXPECT_EQ(slotColour(slot), didiziFixtureColour(pictureName(words[slot].c_str(), false).c_str()))
          << tool << " slot " << slot;
  }
  // A drawer's choice shows in its slot once another family is current.
  toolSelect(415);
  toolSelect(2);
  EXPECT_EQ(slotColour(14), didiziFixtureColour("bmpTBPaintSpongeDesaturateRaised"));
  EXPECT_EQ(slotColour(1), didiziFixtureColour("bmpTBSelectMoveSunken"));
  // A click shows the chosen slot sunken.
  SetCursorPos(slotPoint(9).x, slotPoint(9).y);
  SendMessageA(toolBox, WM_LBUTTONUP, 0, 0);
  // A hovered slot is drawn sunken too, so the pointer has to leave before the colours say
  // anything about the current tool.
  pointerAway();
  EXPECT_EQ(toolGetCurrent(), 110);
  EXPECT_EQ(slotColour(9), didiziFixtureColour("bmpTBPaintEraserSunken"));
  EXPECT_EQ(slotColour(1), didiziFixtureColour("bmpTBSelectMoveRaised"));
  // The end pieces are the face of the row.
  HDC dc = GetDC(toolBox);
  // The slots cover x from 12 to 659, so 6 is in the left end piece and 700 and 790 are in the
  // right one.
  EXPECT_EQ(GetPixel(dc, 6, 18), GetPixel(dc, 790, 18));
  EXPECT_EQ(GetPixel(dc, 700, 18), GetPixel(dc, 6, 18));
  ReleaseDC(toolBox, dc);
}

TEST_F(ToolBox, HoverDrawsTheSlotUnderThePointer) {
  pointerAway();
  toolSelect(2);
  SetCursorPos(slotPoint(11).x, slotPoint(11).y);
  // Moving the pointer does not send this message at once, so the test sends it itself.
  SendMessageA(toolBox, WM_MOUSEMOVE, 0, MAKELPARAM(12 + 36 * 11 + 18, 18));
  // The hover shows only in the repaint the timer makes: read the screen while it runs.
  bool shown = false;
  for (int i = 0; i < 50 && !shown; ++i) {
    Sleep(12);
    mdiPump();
    HDC screen = GetDC(nullptr);
    POINT p = slotPoint(11);
    // Read from the screen and not through slotColour, whose own repaint would cover the hover.
    // The loop gives up after 50 rounds of at least 12 ms.
    shown = GetPixel(screen, p.x, p.y) == didiziFixtureColour("bmpTBPaintGradientSunken");
    ReleaseDC(nullptr, screen);
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(toolGetCurrent(), 2) << "hovering chooses nothing";
  pointerAway();
  EXPECT_EQ(slotColour(11), didiziFixtureColour("bmpTBPaintGradientRaised"));
}

TEST_F(ToolBox, SelectionTellsTheViewTheBoxAndThePalettes) {
  // No project window: no cursor request, but the row repaints and the palettes are told.
  ASSERT_EQ(projectGetActive(), nullptr);
  int cursors = bareSetCursors, paints = toolBoxPaints, told = notifications;
  // Filled with values other than zero, so the zeros found afterwards must have come from the
  // notice.
  lastNotify = {reinterpret_cast<HWND>(1), 1, 1, 1};
  EXPECT_EQ(toolSelect(12), 1);
  EXPECT_EQ(bareSetCursors, cursors);
  // The hook counts only sent paints, so the row was repainted before toolSelect returned.
  EXPECT_EQ(toolBoxPaints, paints + 1);
  EXPECT_EQ(notifications, told + 1);
  EXPECT_EQ(lastNotify.window, nullptr);
  EXPECT_EQ(lastNotify.message, 0u);
  EXPECT_EQ(lastNotify.wParam, 0u);
  EXPECT_EQ(lastNotify.lParam, 0u);
  // An id it does not know: nothing at all.
  EXPECT_EQ(toolSelect(19), 0);
  EXPECT_EQ(toolBoxPaints, paints + 1);
  EXPECT_EQ(notifications, told + 1);

  // With a project window active its view is asked for the new tool's cursor.
  Project* p = projectCreate("Tools", 120, 90, 8);
  ASSERT_NE(p, nullptr);
  HWND window = projectOpenWindow(p);
  ASSERT_NE(window, nullptr);
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
  mdiPump();
  ASSERT_EQ(projectGetActive(), p);
  // Counted afresh, as opening and activating the window may have raised both.
  cursors = bareSetCursors;
  told = notifications;
  EXPECT_EQ(toolSelect(8), 1);
  EXPECT_EQ(bareSetCursors, cursors + 1);
  EXPECT_EQ(notifications, told + 1);
  // The modified flag is cleared before the close is asked for, and the loop then pumps until the
  // window has gone, for at most 5000 rounds.
  projectClearFlags(p, projectFlagModified);
  SendMessageA(window, WM_CLOSE, 0, 0);
  for (int i = 0; i < 5000 && IsWindow(window); ++i) {
    mdiPump();
    Sleep(1);
  }
}

TEST_F(ToolBox, ViewCursorFollowsTheToolAndTheKeys) {
  Project* p = projectCreate("Cursor", 200, 150, 8);
  ASSERT_NE(p, nullptr);
  HWND window = projectOpenWindow(p);
  ASSERT_NE(window, nullptr);
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
  mdiPump();
  ASSERT_EQ(projectGetActive(), p);
  // The pointer over the view: choosing a tool sets its cursor at once.
  RECT r;
  GetClientRect(p->view, &r);
  POINT centre = {r.right / 2, r.bottom / 2};
  ClientToScreen(p->view, &centre);
  SetCursorPos(centre.x, centre.y);
  mdiPump();
  // Without this, a cursor that was already right could hide a toolSelect that sets none.
  SetCursor(nullptr);
  toolSelect(308);
  EXPECT_EQ(GetCursor(), resourceCursor(499));
  toolSelect(6);
  EXPECT_EQ(GetCursor(), resourceCursor(178));
  toolSelect(8);
  EXPECT_EQ(GetCursor(), resourceCursor(499));
  // CAPS LOCK and ALT change it on the key press, through the project window.
  keysSet(true, false);
  SendMessageA(window, WM_KEYDOWN, VK_CAPITAL, 1);
  EXPECT_EQ(GetCursor(), resourceCursor(249));
  keysSet(false, false);
  // The top two bits of lParam are set in every key release, and the low word is a repeat count of
  // 1.
  SendMessageA(window, WM_KEYUP, VK_CAPITAL, 0xC0000001);
  EXPECT_EQ(GetCursor(), resourceCursor(499));
  toolSelect(115);
  EXPECT_EQ(GetCursor(), resourceCursor(449));
  keysSet(false, true);
  // Windows reports ALT with the WM_SYSKEY messages and not with WM_KEYDOWN.
  SendMessageA(window, WM_SYSKEYDOWN, VK_MENU, 1);
  EXPECT_EQ(GetCursor(), resourceCursor(448));
  keysSet(false, false);
  SendMessageA(window, WM_SYSKEYUP, VK_MENU, 0xC0000001);
  EXPECT_EQ(GetCursor(), resourceCursor(449));
  // Text keeps its I-beam with CAPS LOCK on.
  toolSelect(17);
  keysSet(true, false);
  SendMessageA(window, WM_KEYDOWN, VK_CAPITAL, 1);
  EXPECT_EQ(GetCursor(), resourceCursor(177));
  keysSet(false, false);
  pointerAway();
  mdiCloseWindow(window);
}

TEST_F(ToolBox, DisabledBoxIgnoresTheMouse) {
  toolSelect(6);
  EXPECT_EQ(toolBoxEnable(0), 1);
  EXPECT_FALSE(IsWindowEnabled(toolBox));
  SetCursorPos(slotPoint(0).x, slotPoint(0).y);
  // Windows withholds the real mouse from a disabled window, but a sent message still arrives.
  // These sends therefore test the tool box's own check.
  SendMessageA(toolBox, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(toolGetCurrent(), 6);
  // Slot 7 has a drawer, so both ways of opening one are tried while the box is disabled.
  SetCursorPos(slotPoint(7).x, slotPoint(7).y);
  SendMessageA(toolBox, WM_RBUTTONDOWN, MK_RBUTTON, 0);
  keysSet(false, true);
  SendMessageA(toolBox, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  keysSet(false, false);
  EXPECT_EQ(drawerWindow(), nullptr);
  EXPECT_EQ(toolGetCurrent(), 6);
  EXPECT_EQ(toolBoxEnable(1), 1);
  EXPECT_TRUE(IsWindowEnabled(toolBox));
  // The pointer is still over slot 7, so the same kind of message now chooses 108, the remembered
  // tool of family 8.
  SendMessageA(toolBox, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(toolGetCurrent(), 108);
  pointerAway();
}

}  // namespace
