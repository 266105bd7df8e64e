// Project > Preferences > Monitor Setup...: a MonitorCalibrator plug-in server changes the three
// gamma exponents of the monitor correction.
#pragma once
#include <windows.h>

#include <cstdint>

#include "host/pluginApi.h"

// The block of MonitorCalibrator message 0x80000001 is MonitorCalibratorParams (host/pluginApi.h).

enum { monitorSetupCommandId = 40253 };
// A gamma the server answers is used only when finite and from 0.01 to monitorGammaMax.
enum { monitorGammaMax = 10 };

// The command; 1 when new gammas were applied.
int cmdMonitorSetup();
// The same as the frame's command handler.
LRESULT cmdMonitorSetup(HWND frame, WPARAM wParam, LPARAM lParam);
// How the command shows its messages (the toolkit's message box on the main frame by default).
typedef int (*MonitorSetupMessageProc)(const char* text, const char* caption);
MonitorSetupMessageProc monitorSetupSetMessageProc(MonitorSetupMessageProc proc);
// What redraws every open project in full after new tables (by default each project window's
// project, first to last); null for the default.
typedef void (*MonitorSetupRedrawProc)();
void monitorSetupSetRedrawProc(MonitorSetupRedrawProc proc);
