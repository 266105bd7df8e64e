// The tablet tests' stand-in for a Wintab driver (never shipped): the four calls at ordinals 20 to
// 23, the axes and answers read from "Wintab32.script" beside the library at every call of
// WTInfoA and WTOpenA, packets queued from
// "Wintab32.packets" (taken and deleted when the queue runs dry), WT_PROXIMITY posted on open.
//
// Script lines: "info 0|1" (a driver answers), "refuse 0|1" (WTOpenA fails), "axes x y pressure"
// (the axis maxima), "proximity 0|1" (posted on open).
// Packet lines: "time cursor x y pressure azimuth altitude".
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "tools/tablet.h"

namespace {

HMODULE self;
struct Script {
  int info = 1, refuse = 0, proximity = 1;
  LONG axisX = 1000, axisY = 1000, axisPressure = 1023;
} script;
std::deque<TabletPacket> queue;
int calls[4];  // info, open, close, packets

std::string besideSelf(const char* name) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(self, path, MAX_PATH);
  std::string s(path, n);
  size_t slash = s.find_last_of("\\/");
  return (slash == std::string::npos ? std::string() : s.substr(0, slash + 1)) + name;
}

void readScript() {
  script = Script();
  FILE* f = std::fopen(besideSelf("Wintab32.script").c_str(), "r");
  if (!f) return;
  char word[32];
  long a = 0, b = 0, c = 0;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    int n = std::sscanf(line, "%31s %ld %ld %ld", word, &a, &b, &c);
    if (n < 2) continue;
    if (!std::strcmp(word, "info")) script.info = int(a);
    if (!std::strcmp(word, "refuse")) script.refuse = int(a);
    if (!std::strcmp(word, "proximity")) script.proximity = int(a);
    if (!std::strcmp(word, "axes") && n == 4) {
      script.axisX = a;
      script.axisY = b;
      script.axisPressure = c;
    }
  }
  std::fclose(f);
}

void readPackets() {
  const std::string path = besideSelf("Wintab32.packets");
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    TabletPacket p = {};
    long v[7];
    if (std::sscanf(line, "%ld %ld %ld %ld %ld %ld %ld", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]) != 7)
      continue;
    p.time = uint32_t(v[0]);
    p.cursor = uint32_t(v[1]);
    p.x = int32_t(v[2]);
    p.y = int32_t(v[3]);
    p.pressure = uint32_t(v[4]);
    p.azimuth = int32_t(v[5]);
    p.altitude = int32_t(v[6]);
    queue.push_back(p);
  }
  std::fclose(f);
  DeleteFileA(path.c_str());
}

void putAxis(LPVOID out, LONG maximum) {
  TabletAxis a = {0, maximum, 0, 0};
  std::memcpy(out, &a, sizeof a);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) self = instance;
  return TRUE;
}

UINT WINAPI WTInfoA(UINT category, UINT index, LPVOID output) {
  ++calls[0];
  readScript();
  if (category == 0) return script.info ? 2 : 0;
  if (!script.info) return 0;
  if (category == 4) {
    if (output) {
      TabletLogContext c = {};
      std::strcpy(c.name, "Default");
      c.options = 1;
      c.btnDnMask = 3;
      std::memcpy(output, &c, sizeof c);
    }
    return sizeof(TabletLogContext);
  }
  if (category == 100 && output) {
    if (index == 12) putAxis(output, script.axisX);
    else if (index == 13) putAxis(output, script.axisY);
    else if (index == 15) putAxis(output, script.axisPressure);
    else return 0;
    return sizeof(TabletAxis);
  }
  return 0;
}

HANDLE WINAPI WTOpenA(HWND window, TabletLogContext* context, BOOL) {
  ++calls[1];
  readScript();
  if (script.refuse || !context || std::strcmp(context->name, "Ardentia Tablet Context") != 0) return nullptr;
  if (context->pktData != tabletPacketData || context->pktMode != tabletPacketTime) return nullptr;
  queue.clear();
  if (script.proximity && window) PostMessageA(window, tabletMessageProximity, 0, MAKELPARAM(1, 0));
  return reinterpret_cast<HANDLE>(0x7AB);
}

BOOL WINAPI WTClose(HANDLE context) {
  ++calls[2];
  return context == reinterpret_cast<HANDLE>(0x7AB);
}

int WINAPI WTPacketsGet(HANDLE context, int maximum, LPVOID packets) {
  ++calls[3];
  if (context != reinterpret_cast<HANDLE>(0x7AB) || !packets || maximum <= 0) return 0;
  if (queue.empty()) readPackets();
  int n = 0;
  TabletPacket* out = static_cast<TabletPacket*>(packets);
  while (n < maximum && !queue.empty()) {
    out[n++] = queue.front();
    queue.pop_front();
  }
  return n;
}

// How often each call was made: 0 info, 1 open, 2 close, 3 packets.
int WINAPI wintabDoubleCalls(int which) { return which >= 0 && which < 4 ? calls[which] : 0; }

}  // extern "C"
