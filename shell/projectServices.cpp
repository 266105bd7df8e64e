/*
 * Saving runs from cmdSaveProjectAs through projectSaveToPath to the procedure held in saveProc,
 * so projectServicesSetSave has to come before any save can succeed. The menu calls are only
 * recorded for the two getters at the end; the rest answer fixed values or do nothing.
 */
#include "shell/projectServices.h"

#include "shell/project.h"

namespace {
ProjectSaveProc saveProc;
Project* lastMenuProject;
int menuUpdates;
}  // namespace

void paletteNotifyAll(HWND, UINT, WPARAM, LPARAM) {}

void menuUpdateState(Project* project) {
  lastMenuProject = project;
  ++menuUpdates;
}

void statusBarUpdate() {}

int projectSaveToPath(Project* project, const char* path) {
  if (!project || !path) return 0;
  // A failed save returns before the flag is cleared, so the project still counts as modified.
  if (!saveProc || !saveProc(project, path)) return 0;
  projectClearFlags(project, projectFlagModified);
  return 1;
}

LRESULT cmdSaveProjectAs(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  // No requester yet: the project's own path stands for the chosen one.
  char path[projectPathSize];
  if (!projectGetPath(project, path, sizeof path)) return 0;
  if (projectSaveToPath(project, path)) projectClearFlags(project, projectFlagNoFile);
  return 0;
}

void projectServicesSetSave(ProjectSaveProc proc) { saveProc = proc; }

int quickMaskGetColor(uint8_t* rgb) {
  if (!rgb) return 0;
  rgb[0] = 0;
  rgb[1] = 0;
  rgb[2] = 255;
  return 1;
}

// Fills two bytes, opacity then the inverted flag, so the caller's buffer needs room for both.
int quickMaskGetOpacity(uint8_t* opacityAndInverted) {
  if (!opacityAndInverted) return 0;
  opacityAndInverted[0] = 128;
  opacityAndInverted[1] = 0;
  return 1;
}

uint16_t objectListItemGetWidth() { return 32; }
uint16_t objectListItemGetHeight() { return 32; }

Project* projectServicesLastMenuProject() { return lastMenuProject; }
int projectServicesMenuUpdates() { return menuUpdates; }
