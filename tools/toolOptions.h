// The Tool Options palette: one option panel per tool, the current tool's in front with its title in
// the palette's caption, and the Brush/Stylus Options dialog. Every panel reaches the tools through
// one table of setters, the tools' own unless a test hands in recorders.
#pragma once
#include <windows.h>

#include <cstdint>

struct Project;

struct ToolOptionsSetters {
  // Selection and view tools.
  int (*marqueeSetStyle)(int32_t style, int32_t width, int32_t height);
  int32_t (*marqueeSetFeather)(int32_t radius);
  int32_t (*marqueeGetFeather)();
  int32_t (*freeSelectionSetFeather)(int32_t radius);
  int32_t (*freeSelectionGetFeather)();
  int16_t (*magicWandSetTolerance)(int16_t tolerance);
  int16_t (*magicWandGetTolerance)();
  int (*toolSelect)(int32_t tool);
  void (*viewZoomToFit)(Project* project);
  void (*viewZoomActualPixels)(Project* project);
  // Painting tools.
  int (*cloneSetBlendMode)(int32_t mode);
  int (*cloneSetAligned)(int32_t aligned);
  int (*paintbrushSetBlendMode)(int32_t mode);
  int (*penSetBlendMode)(int32_t mode);
  int (*brushSetFade)(int32_t value);
  int (*brushSetFadeSteps)(int32_t value);
  int (*brushSetFadeTo)(int32_t value);
  int (*brushSetWetPaint)(int32_t value);
  int (*airbrushSetBlendMode)(int32_t mode);
  int (*airbrushSetOpacity)(int32_t opacity);
  int (*eraserSetOpacity)(int32_t opacity);
  int (*eraserSetFadeSteps)(int32_t steps);
  int (*fingerPaintSetBlendMode)(int32_t mode);
  int (*fingerPaintSetOpacity)(int32_t opacity);
  int (*focusBlurSetBlendMode)(int32_t mode);
  int (*focusSharpenSetBlendMode)(int32_t mode);
  int (*dodgeSetRange)(int32_t range);
  int (*burnSetRange)(int32_t range);
  // Fill, gradient and line tools.
  int (*paintCanSetBlendMode)(int32_t mode);
  int (*paintCanSetOpacity)(int32_t opacity);
  int (*paintCanSetContents)(int32_t contents);
  int (*paintCanSetTolerance)(int32_t tolerance);
  int (*paintCanSetContiguous)(int32_t contiguous);
  int (*paintCanSetAntiAlias)(int32_t antiAlias);
  int (*magicEraserSetOpacity)(int32_t opacity);
  int (*magicEraserSetTolerance)(int32_t tolerance);
  int (*magicEraserSetContiguous)(int32_t contiguous);
  int (*magicEraserSetAntiAlias)(int32_t antiAlias);
  int (*gradientSetBlendMode)(int32_t mode);
  int (*gradientSetStyle)(int32_t style);
  int (*gradientSetRadialOffset)(int32_t percent);
  int (*gradientSetMidpoint)(int32_t midpoint);
  int (*gradientSetShape)(int32_t shape);
  int (*gradientSetStartColor)(const uint8_t* color, int32_t mode);
  int (*gradientSetEndColor)(const uint8_t* color, int32_t mode);
  int (*gradientSetStartAlpha)(const uint8_t* alpha);
  int (*gradientSetEndAlpha)(const uint8_t* alpha);
  int (*lineSetBlendMode)(int32_t mode);
  int (*lineSetOpacity)(int32_t opacity);
  int (*lineSetWidth)(int32_t width);
  int (*lineSetArrows)(int32_t head, int32_t tail);
  int (*lineSetArrowWidth)(int32_t percent);
  int (*lineSetArrowLength)(int32_t percent);
  int (*lineSetConcavity)(int32_t percent);
  // The current colours the Gradient panel starts from.
  uint32_t (*colorGetFirst)(uint8_t* bytes, uint32_t mode);
  uint32_t (*colorGetSecond)(uint8_t* bytes, uint32_t mode);
};

// The tools' own setters.
const ToolOptionsSetters* toolOptionsDefaultSetters();
// The table the panels call from now on (copied); null puts the tools' own back.
void toolOptionsSetSetters(const ToolOptionsSetters* setters);
const ToolOptionsSetters& toolOptionsSetters();
// Every panel's copies and the stylus mapping back to their start values (tests; the panels made
// afterwards show and pass these).
void toolOptionsResetCopies();

// The palette's dialog procedure (handed to paletteCreate with the "Tool Options" descriptor).
INT_PTR CALLBACK toolOptionsPaletteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The caption shown for a tool; null for an id without a panel (0, 1000, unknown ids).
const char* toolOptionsCaptionFor(int32_t tool);
// The panel made for a tool (null without one or while the palette is closed), the one in front.
HWND toolOptionsPanelFor(int32_t tool);
HWND toolOptionsCurrentPanel();
HWND toolOptionsGetDialog();

// The panels. Each keeps its own copy of what it shows; the fill, gradient and line panels pass
// their start values to the tools when they are made.
INT_PTR CALLBACK zoomPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK emptyPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK selectPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK magicWandPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK selectFreePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK airbrushPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK paintbrushPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK penPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK eraserPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK magicEraserPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK paintCanPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK fingerPaintPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK clonePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK dodgePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK burnPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK spongeSaturatePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK spongeDesaturatePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK focusBlurPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK focusSharpenPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK gradientPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK linePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);

// Which stylus input drives each brush property (1 None, 2 Pressure, 4 Azimuth, 8 Altitude,
// 16 Twist). Kept for the run; nothing paints from it yet.
struct StylusMapping {
  uint32_t opacity, size, color, rotation;
  uint32_t savedOpacity, savedSize, savedColor, savedRotation;
  uint32_t lastButton;
};
StylusMapping* stylusMappingGet();
// The text a row button shows for an input ("None" for any value it does not name).
const char* stylusInputName(uint32_t input);
// "Brush/Stylus Options...", modal, owned by the Brush Options panel.
INT_PTR stylusOptionsShow(HWND owner);
LRESULT CALLBACK stylusOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
