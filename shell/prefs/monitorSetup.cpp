/*
 * Lets a MonitorCalibrator server edit the three display gammas and puts its answer into the
 * preferences. The stored exponents go out as their reciprocals, and come back as exponents only
 * if the server answers 1 and all three are usable. Then the tables are rebuilt before the
 * projects are redrawn, since drawing with the old tables would show no change. Messages and
 * redrawing go through replaceable function pointers.
 */
#include "shell/prefs/monitorSetup.h"

#include <windows.h>

#include <cmath>

#include "host/hostBlock.h"
#include "host/serverInstance.h"
#include "host/serverRegistry.h"
#include "image/lookup.h"
#include "shell/prefs/prefs.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "wg/messageBox.h"

static_assert(sizeof(void*) != 4 || sizeof(MonitorCalibratorParams) == 20, "plug-in block layout");

namespace {
int frameMessage(const char* text, const char* caption) {
  return wgMessageBox(frameGetWindow(), text, caption, MB_OK | MB_ICONSTOP);
}
MonitorSetupMessageProc messageProc = frameMessage;

void redrawEveryProject() {
  for (Project* p = projectGetFirst(); p; p = projectGetNext(p)) projectRedraw(p);
}
MonitorSetupRedrawProc redrawProc = redrawEveryProject;

// The lower bound mirrors the exponent's upper limit: the value stored is 1 / g, so a smaller
// gamma would be refused by prefsSetGammaExponent. The finite test also rejects NaN.
bool gammaIsUsable(float g) {
  return std::isfinite(g) && g >= 1.0f / prefsGammaExponentMax && g <= (float)monitorGammaMax;
}
}  // namespace

MonitorSetupMessageProc monitorSetupSetMessageProc(MonitorSetupMessageProc proc) {
  MonitorSetupMessageProc old = messageProc;
  messageProc = proc ? proc : frameMessage;
  return old;
}

void monitorSetupSetRedrawProc(MonitorSetupRedrawProc proc) { redrawProc = proc ? proc : redrawEveryProject; }

int cmdMonitorSetup() {
  ServerRecord* server = serverFind("MonitorCalibrator", "Default");
  if (!server) {
    messageProc("No monitor calibration tool configured!\n\nUsing default parameters.", "Ardentia Error");
    return 0;
  }
  ServerInstance* instance = serverInstanceCreate(server);
  if (!instance) {
    messageProc("Not enought memory!", "Ardentia Error");
    return 0;
  }
  HostBlock block;
  hostBlockInit(&block);
  block.module = serverInstanceGetModule(instance);
  block.parentWindow = screenGetWindow();
  float gammas[3];
  // prefsGet answers in 65536ths: the default exponent 1 / 1.8 arrives as 36408, which is 0.5555,
  // and the server sees a gamma of about 1.8.
  for (int channel = 0; channel < 3; ++channel)
    gammas[channel] = (float)reciprocalOrZero((float)(prefsGet(prefsKeyGammaRed + channel, nullptr) / 65536.0));
  ServerOpenParams open = {&block};
  hostSendMessage(instance, serverMessageOpen, &open);
  MonitorCalibratorParams params = {&block, gammas, 0, 0, 0};
  hostSendMessage(instance, serverClassMessage(1), &params);
  int applied = 0;
  // Gammas that would give no usable table keep the current ones, all three together.
  if (params.result == 1 && gammaIsUsable(gammas[0]) && gammaIsUsable(gammas[1]) && gammaIsUsable(gammas[2])) {
    for (int channel = 0; channel < 3; ++channel) prefsSetGammaExponent(channel, 1.0f / gammas[channel]);
    prefsBuildGammaTables();
    redrawProc();
    applied = 1;
  }
  // Reached whether or not the gammas were applied, so each open message is paired with a close
  // before the instance is destroyed.
  hostSendMessage(instance, serverMessageClose, &open);
  serverInstanceDestroy(instance);
  return applied;
}

LRESULT cmdMonitorSetup(HWND, WPARAM, LPARAM) { return cmdMonitorSetup(); }
