// The brush-type tools in the program: the shared mouse handler of the canvas view, the stroke's
// begin and end on a project with its history step, the clone source and the project's stroke
// record. The stroke engine itself is tools/paintStroke.h.
#pragma once
#include <windows.h>

#include <cstdint>

#include "tools/paintStroke.h"

struct Project;
struct HistoryEntry;

// The project's stroke record, made on first use.
PaintStroke* projectGetPaintStroke(Project* project);
// A project being destroyed: an open stroke is dropped (its pixels stay), the record freed and a
// clone source in the project forgotten.
void paintStrokeProjectClosed(Project* project);
// The canvas view lost the mouse capture (WM_CAPTURECHANGED, WM_CANCELMODE): an open stroke ends as
// if the button went up.
void paintToolCaptureLost(HWND view);

int strokeBegin(Project* project, PaintStroke* stroke);
int strokeEnd(Project* project, PaintStroke* stroke);
int strokeRouteSample(Project* project, PaintStroke* stroke);
uint32_t strokeUndoCallback(Project* project, uint32_t action, HistoryEntry* entry, void** record);
int tabletInUse();

// The clone source: a project and the raster object active there when it was set, checked at every
// stroke start.
int cloneSetSource(Project* project, int32_t x, int32_t y);
Project* cloneGetSourceProject();
int cloneSetSourceProject(Project* project);
int cloneForgetProject(Project* project);
// At a stroke's start: 1 when the source's object is still a raster object of its project (its
// current images handed to the kernel), else the source is dropped and 0.
int cloneRefreshSource();

// What the kernels read at a sample: the current brush and colours and ALT.
int strokeReadInput(const PaintStroke* stroke, StrokeInput* input);

// The ALT key as the tools read it (GetKeyState).
int toolAltHeld();

double angleDegrees(double x, double y);
