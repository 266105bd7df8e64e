/*
 * Reads a graphics tablet through the Wintab library, which is loaded at run time so that the
 * program also starts where no driver is installed. The WT functions defined here look up their
 * export on first use and return zero or null when it cannot be had. tabletStartUp asks for a
 * tablet and opens a context; after that each tabletReadPackets call replaces the buffered
 * packets, and the getters read them by index until the next read or close. Context, axis ranges,
 * packets and library handle share one static record, which tabletSetLibraryPath takes down before
 * another library is used.
 */
#include "tools/tablet.h"

#include <cstdio>
#include <cstring>

#include "shell/startup.h"
#include "wg/messageBox.h"

namespace {

// One export of the library, looked up when first called. nextBound links only the entries that
// have an address, so that tabletSetLibraryPath can clear exactly those.
struct WintabBinding {
  const char* procName;
  WORD ordinal;
  FARPROC proc;
  WintabBinding* nextBound;
};

WintabBinding bindInfo = {"WTInfoA", 20, nullptr, nullptr};
WintabBinding bindOpen = {"WTOpenA", 21, nullptr, nullptr};
WintabBinding bindClose = {"WTClose", 22, nullptr, nullptr};
WintabBinding bindPackets = {"WTPacketsGet", 23, nullptr, nullptr};

// A non-null context means the tablet is open. packetCount stays between 0 and
// tabletBufferPackets, and packetAt relies on that for its bounds.
struct TabletState {
  HMODULE library;
  WintabBinding* bound;
  HANDLE context;
  int proximity;
  int32_t screenWidth, screenHeight;
  TabletAxis axisX, axisY;
  int32_t penCursor = -1, eraserCursor = -1;
  TabletPacket packets[tabletBufferPackets];
  int packetCount;
  char libraryPath[MAX_PATH];
};
TabletState tablet;

// The driver's library lives in the system folder; the program folder is never searched for it.
HMODULE loadLibrary() {
  char path[MAX_PATH];
  if (tablet.libraryPath[0]) {
    std::snprintf(path, sizeof path, "%s", tablet.libraryPath);
  } else {
    UINT n = GetSystemDirectoryA(path, MAX_PATH);
    // n leaves out the terminating zero while sizeof counts it, so the test covers the whole
    // string: the suffix takes 14 bytes, and a folder of up to 246 characters fits into 260. It
    // also catches the larger n that Windows returns when the buffer was too small.
    if (!n || n + sizeof "\\Wintab32.dll" > MAX_PATH) return nullptr;
    std::strcat(path, "\\Wintab32.dll");
  }
  return LoadLibraryA(path);
}

// Only success is remembered. After a failure the next call tries the library and the export
// again.
FARPROC wintabBind(WintabBinding* b) {
  if (b->proc) return b->proc;
  if (!tablet.library) tablet.library = loadLibrary();
  if (!tablet.library) return nullptr;
  // A nonzero ordinal wins over the name.
  b->proc = b->ordinal ? GetProcAddress(tablet.library, MAKEINTRESOURCEA(b->ordinal))
                       : GetProcAddress(tablet.library, b->procName);
  if (b->proc) {
    // Each entry is linked once at most, since one that has its address returns at the top.
    b->nextBound = tablet.bound;
    tablet.bound = b;
  }
  return b->proc;
}

const TabletPacket* packetAt(int i) { return i >= 0 && i < tablet.packetCount ? &tablet.packets[i] : nullptr; }

}  // namespace

UINT WINAPI WTInfoA(UINT category, UINT index, LPVOID output) {
  typedef UINT(WINAPI * Fn)(UINT, UINT, LPVOID);
  Fn f = reinterpret_cast<Fn>(reinterpret_cast<void*>(wintabBind(&bindInfo)));
  return f ? f(category, index, output) : 0;
}

HANDLE WINAPI WTOpenA(HWND window, TabletLogContext* context, BOOL enable) {
  typedef HANDLE(WINAPI * Fn)(HWND, TabletLogContext*, BOOL);
  Fn f = reinterpret_cast<Fn>(reinterpret_cast<void*>(wintabBind(&bindOpen)));
  return f ? f(window, context, enable) : nullptr;
}

BOOL WINAPI WTClose(HANDLE context) {
  typedef BOOL(WINAPI * Fn)(HANDLE);
  Fn f = reinterpret_cast<Fn>(reinterpret_cast<void*>(wintabBind(&bindClose)));
  return f ? f(context) : FALSE;
}

int WINAPI WTPacketsGet(HANDLE context, int maximum, LPVOID packets) {
  typedef int(WINAPI * Fn)(HANDLE, int, LPVOID);
  Fn f = reinterpret_cast<Fn>(reinterpret_cast<void*>(wintabBind(&bindPackets)));
  return f ? f(context, maximum, packets) : 0;
}

// With no output buffer this only asks whether there is anything to report. A missing library
// gives 0 as well.
int tabletPresent() { return WTInfoA(0, 0, nullptr) != 0; }

int tabletOpen() {
  if (tablet.context) return 1;
  TabletLogContext c;
  std::memset(&c, 0, sizeof c);
  // Starts from a context filled in by the driver; whatever is not set below keeps the driver's
  // value.
  if (!WTInfoA(4, 0, &c)) return 0;
  std::snprintf(c.name, sizeof c.name, "%s", "Ardentia Tablet Context");
  c.options |= tabletContextMessages;
  c.pktData = tabletPacketData;
  c.pktMode = tabletPacketTime;
  c.moveMask = tabletPacketData;
  // Reports the release of the same buttons whose press is reported.
  c.btnUpMask = c.btnDnMask;
  TabletAxis ax = {}, ay = {};
  WTInfoA(100, 12, &ax);
  WTInfoA(100, 13, &ay);
  // An axis without extent is no tablet: every point would divide by it.
  if (ax.maximum <= 0 || ay.maximum <= 0) return 0;
  tablet.axisX = ax;
  tablet.axisY = ay;
  // Output extents equal to the input extents keep packets in the tablet's own units;
  // tabletGetPoint does the scaling to the screen.
  c.inOrgX = c.inOrgY = 0;
  c.inExtX = ax.maximum;
  c.inExtY = ay.maximum;
  c.outOrgX = c.outOrgY = 0;
  c.outExtX = ax.maximum;
  c.outExtY = ay.maximum;
  tablet.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  tablet.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  HWND owner = screenGetWindow();
  tablet.context = WTOpenA(owner ? owner : frameGetWindow(), &c, TRUE);
  if (!tablet.context) return 0;
  // From here on tabletIsPen matches packets with cursor 1 and tabletIsEraser those with cursor 2.
  tablet.penCursor = 1;
  tablet.eraserCursor = 2;
  return 1;
}

// Drops the packets and the proximity along with the context, so the getters return 0 instead of
// old data. The library stays loaded for a later tabletOpen.
int tabletClose() {
  if (!tablet.context) return 0;
  WTClose(tablet.context);
  tablet.context = nullptr;
  tablet.packetCount = 0;
  tablet.proximity = 0;
  return 1;
}

int tabletIsOpen() { return tablet.context ? 1 : 0; }
int tabletInProximity() { return tablet.proximity; }
void tabletProximityEnter() { tablet.proximity = 1; }
void tabletProximityLeave() { tablet.proximity = 0; }

int32_t tabletGetMaxPressure() {
  TabletAxis a = {};
  if (!WTInfoA(100, 15, &a)) return 0;
  return a.maximum;
}

int tabletReadPackets() {
  // Cleared before the context is checked, so a read on a closed tablet leaves no old packets
  // behind.
  tablet.packetCount = 0;
  if (!tablet.context) return 0;
  int n = WTPacketsGet(tablet.context, tabletBufferPackets, tablet.packets);
  tablet.packetCount = n < 0 ? 0 : (n > tabletBufferPackets ? tabletBufferPackets : n);
  return tablet.packetCount;
}

// Scales to screen pixels and turns y over, as the tablet counts it upwards. With both axes at
// 10000 and a 1920 x 1080 screen, the point (5000, 2500) becomes x = 960 and y = 1080 - 270 = 810.
// The products are taken in 64 bits because position times screen size can exceed 32. On failure x
// and y are left untouched.
int tabletGetPoint(int index, int32_t* x, int32_t* y) {
  const TabletPacket* p = packetAt(index);
  if (!p || !x || !y || tablet.axisX.maximum <= 0 || tablet.axisY.maximum <= 0) return 0;
  *x = int32_t(int64_t(p->x) * tablet.screenWidth / tablet.axisX.maximum);
  *y = int32_t(tablet.screenHeight - int64_t(p->y) * tablet.screenHeight / tablet.axisY.maximum);
  return 1;
}

uint32_t tabletGetPressure(int index) {
  const TabletPacket* p = packetAt(index);
  return p ? p->pressure : 0;
}
int32_t tabletGetAzimuth(int index) {
  const TabletPacket* p = packetAt(index);
  return p ? p->azimuth : 0;
}
int32_t tabletGetAltitude(int index) {
  const TabletPacket* p = packetAt(index);
  return p ? p->altitude : 0;
}
uint32_t tabletGetTime(int index) {
  const TabletPacket* p = packetAt(index);
  return p ? p->time : 0;
}
int tabletIsPen(int index) {
  const TabletPacket* p = packetAt(index);
  return p && int32_t(p->cursor) == tablet.penCursor ? 1 : 0;
}
int tabletIsEraser(int index) {
  const TabletPacket* p = packetAt(index);
  return p && int32_t(p->cursor) == tablet.eraserCursor ? 1 : 0;
}

// The order matters: the context is closed while WTClose can still be called, then the addresses
// are cleared because they point into the library, and only then is it freed.
void tabletSetLibraryPath(const char* path) {
  tabletClose();
  for (WintabBinding* b = tablet.bound; b;) {
    WintabBinding* next = b->nextBound;
    b->proc = nullptr;
    b->nextBound = nullptr;
    b = next;
  }
  tablet.bound = nullptr;
  if (tablet.library) FreeLibrary(tablet.library);
  tablet.library = nullptr;
  tablet.penCursor = tablet.eraserCursor = -1;
  std::snprintf(tablet.libraryPath, sizeof tablet.libraryPath, "%s", path ? path : "");
}

// A machine without a tablet passes silently; the message appears only when one answers but cannot
// be opened.
int tabletStartUp() {
  if (!tabletPresent()) return 0;
  if (tabletOpen()) return 1;
  wgMessageBox(frameGetWindow(), "Cannot initialize graphic tablet", "Ardentia", MB_OK);
  return 0;
}
