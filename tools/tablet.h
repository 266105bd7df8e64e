// Tablet input through the Wintab driver: the four calls bound by ordinal from the driver's library,
// one program-wide context, the proximity state and the queued packets. Without Wintab every call
// answers that there is no tablet.
#pragma once
#include <windows.h>

#include <cstdint>

// The context record as Wintab defines it (ANSI).
struct TabletLogContext {
  char name[40];
  UINT options, status, locks, msgBase, device, pktRate;
  DWORD pktData, pktMode, moveMask, btnDnMask, btnUpMask;
  LONG inOrgX, inOrgY, inOrgZ, inExtX, inExtY, inExtZ;
  LONG outOrgX, outOrgY, outOrgZ, outExtX, outExtY, outExtZ;
  DWORD sensX, sensY, sensZ;
  BOOL sysMode;
  int sysOrgX, sysOrgY, sysExtX, sysExtY;
  DWORD sysSensX, sysSensY;
};

struct TabletAxis {
  LONG minimum, maximum;
  UINT units;
  DWORD resolution;
};

// The packet the context asks for (time, cursor, x, y, normal pressure, orientation).
struct TabletPacket {
  uint32_t time;  // milliseconds since the previous packet
  uint32_t cursor;
  int32_t x, y;
  uint32_t pressure;
  int32_t azimuth, altitude, twist;
};
static_assert(sizeof(TabletPacket) == 32, "the Wintab packet of data mask 0x15A4");

enum {
  tabletPacketData = 0x15A4,
  tabletMessageProximity = 0x7FF5,
  tabletBufferPackets = 128,
  tabletContextMessages = 4,  // CXO_MESSAGES
  tabletPacketTime = 4        // PK_TIME: relative time stamps
};

// The bound driver calls with Wintab's signatures; each answers 0 without the library or its entry.
extern "C" {
UINT WINAPI WTInfoA(UINT category, UINT index, LPVOID output);
HANDLE WINAPI WTOpenA(HWND window, TabletLogContext* context, BOOL enable);
BOOL WINAPI WTClose(HANDLE context);
int WINAPI WTPacketsGet(HANDLE context, int maximum, LPVOID packets);
}

int tabletPresent();
// Start-up: opens the context when a driver answers; one that refuses it is told with a message.
// 1 when a context is open.
int tabletStartUp();
int tabletOpen();
int tabletClose();
int tabletIsOpen();
int tabletInProximity();
void tabletProximityEnter();
void tabletProximityLeave();
int32_t tabletGetMaxPressure();
int tabletReadPackets();
int tabletGetPoint(int index, int32_t* x, int32_t* y);
uint32_t tabletGetPressure(int index);
int32_t tabletGetAzimuth(int index);
int32_t tabletGetAltitude(int index);
uint32_t tabletGetTime(int index);
int tabletIsPen(int index);
int tabletIsEraser(int index);

// The driver's library is loaded by full path from the system folder. Test seam: another full path
// (a test double), also unbinding what was bound and closing an open context; none: the system's.
void tabletSetLibraryPath(const char* path);
