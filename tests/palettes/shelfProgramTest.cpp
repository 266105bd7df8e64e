// The program started from a copy of its folder: the user adds a swatch to the Color Shelf with a
// click on its empty grid and renames it, stores a brush shaped in the Brush Editor on the Brush
// Shelf with "New Brush...", and saves both shelves through their Options menus and the file
// requester; the shelf files read back hold the new items after the defaults.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palettes/brushShelfItems.h"
#include "palettes/colorShelfItems.h"
#include "tests/shell/programDriver.h"

namespace {

std::vector<ColorSwatch*> swatches;
int swatchAppend(void*, ColorSwatch* swatch) {
  swatches.push_back(swatch);
  return 1;
}

std::vector<BrushShelfParams> brushes;
int brushAppend(void*, const BrushShelfParams* params) {
  brushes.push_back(*params);
  return 1;
}

}  // namespace

TEST(ShelfProgram, NewSwatchAndNewBrushAreSavedInShelfFiles) {
  ProgramRun run;
  ASSERT_EQ(programStart(&run, programFolder() + "\\..\\tests\\shelfProgramFixtures", "save"), 1);
  const std::string colorsPath = run.folder + "\\saved colors.shl", brushesPath = run.folder + "\\saved brushes.shl";

  // The Color Shelf: 128 swatches in eight rows of twelve-pixel cells; a click below them adds the
  // first colour, white, as cell 128 at the start of the ninth row.
  HWND colorShelf = programWaitForControl(&run, 1586, "Color Shelf");
  ASSERT_NE(colorShelf, nullptr);
  HWND area = FindWindowExA(colorShelf, nullptr, "WGShelfChildWindowClass", nullptr);
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(programWaitIdle(area));
  RECT ar;
  GetClientRect(area, &ar);
  ASSERT_GT(ar.bottom, 8 * 12 + 12);
  programClick(area, 6, 8 * 12 + 6);
  programWaitIdle(area);
  // A right click on it: its menu's "Options..." names it.
  programClick(area, 6, 8 * 12 + 6, true);
  HWND popup = programWaitForPopup(&run);
  ASSERT_NE(popup, nullptr);
  programPopupChoose(popup, 0);
  HWND options = programWaitFor(&run, nullptr, "Swatch Options");
  ASSERT_NE(options, nullptr);
  HWND nameField = GetDlgItem(options, 1592);
  ASSERT_NE(nameField, nullptr);
  SendMessageA(programInnerEdit(nameField), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Snow"));
  PostMessageA(options, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(programWaitGone(options));
  programWaitIdle(run.frame);

  // Options > "Save Colors..." (the third row) and the requester.
  HWND colorOptions = programWaitForControl(&run, 1323, "Options");
  ASSERT_NE(colorOptions, nullptr);
  programClick(colorOptions, 10, 8);
  popup = programWaitForPopup(&run);
  ASSERT_NE(popup, nullptr);
  programPopupChoose(popup, 2);
  ASSERT_EQ(programAnswerRequester(&run, colorsPath, true), 1);

  // The Brush Editor's diameter 77, then the Brush Shelf's Options > "New Brush..." (first row)
  // and "Save Brushes..." (the sixth, after a separator).
  // The Tool Options panels have fields of that id too.
  HWND editor = programWaitFor(&run, nullptr, "Brush Editor");
  ASSERT_NE(editor, nullptr);
  HWND diameter = programControlIn(editor, 2052);
  ASSERT_NE(diameter, nullptr);
  programType(diameter, "77");
  programWaitText(programInnerEdit(diameter), "77");
  ASSERT_EQ(programTextOf(programInnerEdit(diameter)), "77");
  HWND brushOptions = programWaitForControl(&run, 1589, "Options");
  ASSERT_NE(brushOptions, nullptr);
  programClick(brushOptions, 10, 8);
  popup = programWaitForPopup(&run);
  ASSERT_NE(popup, nullptr);
  programPopupChoose(popup, 0);
  ASSERT_TRUE(programWaitGone(popup));
  programWaitIdle(run.frame);
  programClick(brushOptions, 10, 8);
  popup = programWaitForPopup(&run);
  ASSERT_NE(popup, nullptr);
  programPopupChoose(popup, 5);
  ASSERT_EQ(programAnswerRequester(&run, brushesPath, true), 1);

  EXPECT_EQ(programClose(&run), 0u);

  // The colour file: the 128 defaults and the white "Snow".
  ColorShelfIo colorIo = {nullptr, swatchAppend, nullptr};
  int error = 0;
  ASSERT_EQ(shelfFileRead(colorsPath.c_str(), colorShelfItemRead, &colorIo, &error), 1) << error;
  ASSERT_EQ(swatches.size(), 129u);
  const ColorSwatch* added = swatches.back();
  EXPECT_EQ(added->red, 255);
  EXPECT_EQ(added->green, 255);
  EXPECT_EQ(added->blue, 255);
  EXPECT_STREQ(added->name, "Snow");
  for (ColorSwatch* swatch : swatches) colorSwatchFree(swatch);

  // The brush file: the 24 defaults and the new brush of 77 pixels.
  BrushShelfIo brushIo = {nullptr, brushAppend, nullptr};
  ASSERT_EQ(shelfFileRead(brushesPath.c_str(), brushShelfItemRead, &brushIo, &error), 1) << error;
  ASSERT_EQ(brushes.size(), 25u);
  EXPECT_EQ(brushes.back().diameter, 77u);
  BrushShelfParams first = {};
  brushShelfDefaultParams(&first, 0, 0);
  EXPECT_EQ(brushes.front().diameter, first.diameter);
}
