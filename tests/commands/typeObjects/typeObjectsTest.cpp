// Type objects in project windows: New Type Object with its dialog answered through the modal seam,
// the live edits and the re-renders they ask for, Object Options, the colour swatch through the
// scripted picker, and Render with its undo step.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "commands/typeObjects.h"
#include "host/hostBlock.h"
#include "host/serverRegistry.h"
#include "image/geometry.h"
#include "palettes/currentColors.h"
#include "shell/commandHandlers.h"
#include "shell/project/display.h"
#include "tests/commands/canvas/canvasFixture.h"
#include "wg/bitmapView.h"
#include "wg/edit.h"

using namespace canvasTest;

namespace {

// Exercises type objects through the real commands and their modal dialog. Each test queues a
// button and often a callback with the modal seam, then calls the command; the callback edits the
// dialog's controls while it is open, and the test checks the object, the history and the shown
// dialogs once the command has returned. Edits act on the object while the dialog is still open,
// so callbacks can read it back after each one. The render hook fills this shared list of redrawn
// areas, and colour picks are steered by a script file that must be written before the swatch is
// clicked.
std::vector<Rect> renders;
void renderSeen(Project*, int32_t x, int32_t y, int32_t width, int32_t height) {
  // Turns origin and size into exclusive edges for the rectangle helpers: 10, 20 with size 30 by
  // 40 becomes 10, 20, 40, 60.
  renders.push_back({x, y, x + width, y + height});
}

std::string pickerLibrary() {
  char folder[MAX_PATH];
  hostGetProgramDir(folder, sizeof folder);
  return std::string(folder) + "fixtures\\scriptedPicker\\ColorPicker.dll";
}

void pickerScript(const std::string& lines) {
  std::ofstream out(pickerLibrary() + ".script", std::ios::binary | std::ios::trunc);
  out << lines;
}

// Gives an empty string when the picker has not written a log. SetUp deletes the file, so the log
// covers the current test alone.
std::string pickerLog() {
  std::ifstream in(pickerLibrary() + ".log", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string textOf(Object* o) {
  std::vector<char> text(typeTextSize, 0);
  // The length goes in as the room available, one less than the zeroed buffer, which leaves a
  // terminator at the end even for a text of full length.
  uint32_t length = typeTextSize - 1;
  typeObjectGetText(o, text.data(), &length);
  return text.data();
}

TypeAttributes attributesOf(Object* o) {
  TypeAttributes a = {};
  typeObjectGetAttributes(o, &a);
  return a;
}

uint32_t kindOf(Object* o) {
  // Starts at a value other than 0, so a call that writes nothing does not read as kind 0.
  uint32_t kind = 99;
  objectGetType(o, &kind);
  return kind;
}

Rect boundsOf(Object* o) {
  Rect r = {0, 0, 0, 0};
  objectGetRect(o, &r);
  return r;
}

// The TrueType face names of the display, as GDI enumerates them.
int CALLBACK addFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM data) {
  // Other font technologies are passed over, and returning 1 keeps the enumeration going.
  if (type & TRUETYPE_FONTTYPE) reinterpret_cast<std::set<std::string>*>(data)->insert(font->lfFaceName);
  return 1;
}
std::set<std::string> trueTypeFaces() {
  std::set<std::string> faces;
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  LOGFONTA any = {};
  // DEFAULT_CHARSET asks for every character set, so one face can be reported several times; the
  // set keeps it once.
  any.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExA(dc, &any, FONTENUMPROCA(addFace), LPARAM(&faces), 0);
  DeleteDC(dc);
  return faces;
}

// As typed: the field's whole text replaced by the keyboard's way, with its notifications.
void setText(HWND dialog, int id, const std::string& text) {
  WGEditRecord* field = wgEditGetRecord(GetDlgItem(dialog, id));
  if (!field) return;
  // The narrow number fields take no more than they show when typed into.
  if (id != typeTextId) {
    wgEditSetText(GetDlgItem(dialog, id), text.c_str());
    return;
  }
  // Selecting from 0 to -1 marks the whole text, so the replacement leaves nothing of the old one.
  SendMessageA(field->inner, EM_SETSEL, 0, -1);
  SendMessageA(field->inner, EM_REPLACESEL, TRUE, LPARAM(text.c_str()));
}
void click(HWND control) {
  SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  SendMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}
HWND fontList(HWND dialog) { return GetDlgItem(dialog, typeFontListId); }

// Types the text and sets a size so that the object has something to show.
struct Typed {
  std::string text;
  uint32_t size;
};
// Expects a Typed that lives until the dialog closes. newTyped can keep it on its stack because
// the command returns only after that.
void typeIn(HWND dialog, void* data) {
  const Typed* t = static_cast<const Typed*>(data);
  setText(dialog, typeSizeId, std::to_string(t->size));
  setText(dialog, typeTextId, t->text);
}

class TypeObjects : public CanvasTest {
 protected:
  static void SetUpTestSuite() {
    setUpFrame();
    hostSetModule(GetModuleHandleA(nullptr));
    hostReset();
    hostStart();
    std::string library = pickerLibrary();
    hostScanPluginDir(library.substr(0, library.rfind('\\')).c_str(), 0);
    displaySetRenderHook(renderSeen);
  }
  static void TearDownTestSuite() { displaySetRenderHook(nullptr); }
  void SetUp() override {
    CanvasTest::SetUp();
    pickerScript("");
    // Without this, a search of the log could match a prompt left by an earlier test.
    DeleteFileA((pickerLibrary() + ".log").c_str());
    renders.clear();
    // Three different values, so swapped channels would show. New type objects are filled with
    // this colour, which is why the tests look for 200 in channel 0 and 20 in channel 2.
    const uint8_t red[3] = {200, 10, 20};
    colorSetFirst(red, colorModeRgb);
  }
  // A type object made through the dialog with OK.
  Object* newTyped(Project* p, const std::string& text, uint32_t size, int16_t x = 20, int16_t y = 20) {
    Typed typed = {text, size};
    // Has to be queued before the command runs, since the command does not return while its dialog
    // is open.
    wgSeamAnswerWith(1, typeIn, &typed);
    // A result of 1 does not prove that an object was made, as Cancel and a failed allocation
    // return it too; callers judge by the active object. The point travels as two 16-bit halves of
    // one parameter, hence the int16_t coordinates.
    if (cmdNewTypeObject(frameWindow(), 0, MAKELPARAM(x, y)) != 1) return nullptr;
    return projectGetActiveObject(p);
  }
};

}  // namespace

TEST_F(TypeObjects, NewTypeObjectCancelLeavesAllAsBeforeAndOkAddsOneStep) {
  ASSERT_NE(serverFind("ColorPicker", "Default"), nullptr);
  Project* p = openProject(300, 200, colorModeRgb);
  ASSERT_NE(p, nullptr);
  addObject(p, rasterObject(0, 0, 300, 200, colorModeRgb, 1));
  objectListItemInsert(p, objectListGetFirst(projectGetObjectList(p)));
  const ProjectSnapshot before = snapshotOf(p);
  const std::vector<Object*> shelfBefore = shelfObjects(p);
  const uint32_t stepsBefore = historyCount(p);
  // Cancel must free every object the command allocated on the way, so this count has to come back
  // to the same number.
  const int64_t live = objectLiveAllocationCount();

  wgSeamAnswer(2);
  EXPECT_EQ(cmdNewTypeObject(frameWindow(), 0, MAKELPARAM(10, 20)), 1);
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_EQ(std::string(wgSeamShownAt(0).title), "Type Tool...");
  expectSame(before, snapshotOf(p));
  EXPECT_EQ(shelfObjects(p), shelfBefore);
  EXPECT_EQ(historyCount(p), stepsBefore);
  EXPECT_EQ(objectLiveAllocationCount(), live);

  Object* o = newTyped(p, "Ab", 40, 10, 20);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(kindOf(o), uint32_t(objectKindType));
  char name[256] = "";
  objectGetName(o, name, 255);
  EXPECT_STREQ(name, "Type tool");
  EXPECT_EQ(textOf(o), "Ab");
  // The image of a type object is a 128 by 128 tile of plain colour, whatever the text or size.
  // The letters come from the mask rendered on demand.
  EXPECT_EQ(o->image->width, 128);
  EXPECT_EQ(o->image->height, 128);
  EXPECT_EQ(sampleAt(o->image, 0, 0, 0), 200);  // the first colour
  EXPECT_EQ(sampleAt(o->image, 2, 5, 7), 20);
  int32_t x = 0, y = 0;
  objectGetPosition(o, &x, &y);
  const int32_t viewPoint[2] = {10, 20};
  int32_t at[2] = {0, 0};
  // The expected position goes through the project's own conversion, so the test does not depend
  // on how the view is scrolled or zoomed.
  projectViewPointToImage(p, viewPoint, at);
  EXPECT_EQ(x, at[0]);
  EXPECT_EQ(y, at[1]);
  EXPECT_EQ(historyCount(p), stepsBefore + 1);
  EXPECT_EQ(historyName(p, 0), "New Type Object");
  EXPECT_EQ(shelfObjects(p).size(), shelfBefore.size() + 1);
  EXPECT_EQ(historyUndo(p), 1);
  expectSame(before, snapshotOf(p));
  EXPECT_EQ(shelfObjects(p), shelfBefore);
  EXPECT_EQ(historyRedo(p), 1);
  EXPECT_EQ(objectListCount(projectGetObjectList(p)), 2u);
  // Redo must bring back the very same object, not a copy, since o is used again below.
  EXPECT_EQ(objectListGetAt(projectGetObjectList(p), 1), o);
  EXPECT_EQ(textOf(o), "Ab");
}

TEST_F(TypeObjects, AFailedAllocationInsertsNothingAndOpensNoDialog) {
  Project* p = openProject(100, 100, colorModeRgb);
  ASSERT_NE(p, nullptr);
  const uint32_t steps = historyCount(p);
  wgSeamAnswer(1);
  // Makes the next object allocation fail; -1 switches this off again before anything else in the
  // test needs memory.
  objectFailAllocationsAfter(0);
  EXPECT_EQ(cmdNewTypeObject(frameWindow(), 0, 0), 1);
  objectFailAllocationsAfter(-1);
  ASSERT_EQ(wgSeamShownCount(), 1);
  // The one thing shown is the message box, which also used up the queued answer. Had the Type
  // Tool dialog opened, this flag would differ.
  EXPECT_EQ(wgSeamShownAt(0).messageBox, 1);
  EXPECT_EQ(std::string(wgSeamShownAt(0).text), "Not enough memory!");
  EXPECT_EQ(std::string(wgSeamShownAt(0).title), "Ardentia error!");
  EXPECT_EQ(objectListCount(projectGetObjectList(p)), 0u);
  EXPECT_EQ(historyCount(p), steps);
}

namespace {

// One live edit in the open dialog and what it should do.
struct Edit {
  const char* what;
  void (*apply)(HWND dialog);
  // Whether the object should change. A refused edit must also cause no redraw.
  bool accepted;
};

struct EditRun {
  const std::vector<Edit>* edits;
  Project* project;
  Object* object;
  // Collected while the dialog is open and reported by the test after it has closed.
  std::vector<std::string> failures;
  std::string face;
};

// Checks each edit by itself: it records bounds, attributes and text, applies the edit, then
// compares. The object is read directly, so the edit has to take effect before apply returns.
void editsInDialog(HWND dialog, void* data) {
  EditRun* run = static_cast<EditRun*>(data);
  for (const Edit& e : *run->edits) {
    const Rect before = boundsOf(run->object);
    const TypeAttributes a = attributesOf(run->object);
    const std::string text = textOf(run->object);
    // Drops the redraws of earlier edits, so that only those of this edit are judged.
    renders.clear();
    e.apply(dialog);
    const Rect after = boundsOf(run->object);
    const TypeAttributes b = attributesOf(run->object);
    const bool changed = memcmp(&a, &b, sizeof a) != 0 || text != textOf(run->object);
    if (changed != e.accepted) run->failures.push_back(std::string(e.what) + ": changed " + std::to_string(changed));
    if (!e.accepted && !renders.empty()) run->failures.push_back(std::string(e.what) + ": re-rendered");
    if (e.accepted) {
      // The re-render is clipped to the canvas.
      Rect both, canvas = {0, 0, projectGetWidth(run->project), projectGetHeight(run->project)};
      // Both areas count: the old bounds must be repainted to remove the previous letters, the new
      // ones to show the current text. Bounds from 20 to 100 shrinking to 20 to 60 still need a
      // redraw up to 100.
      rectUnion(&both, &before, &after);
      rectIntersect(&both, &both, &canvas);
      bool covered = false;
      // One redraw must cover the whole union by itself; several partial ones do not add up here.
      for (const Rect& r : renders)
        covered = covered || (r.left <= both.left && r.top <= both.top && r.right >= both.right && r.bottom >= both.bottom);
      if (!covered) run->failures.push_back(std::string(e.what) + ": union of the bounds not re-rendered");
    }
  }
  run->face = attributesOf(run->object).faceName;
}

}  // namespace

TEST_F(TypeObjects, LiveEditsAreAppliedOrIgnoredAndReRenderTheUnionOfTheBounds) {
  Project* p = openProject(400, 300, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = newTyped(p, "Type", 30);
  ASSERT_NE(o, nullptr);
  // The order matters, as every edit starts from the state the previous one left. Size 0 and
  // spacing 1000 are refused and leave the earlier values standing, so the run ends at size 48 and
  // spacing 5, with all four styles switched on once.
  static const std::vector<Edit> edits = {
      {"text", [](HWND d) { setText(d, typeTextId, "Hello"); }, true},
      {"size 0", [](HWND d) { setText(d, typeSizeId, "0"); }, false},
      {"size 48", [](HWND d) { setText(d, typeSizeId, "48"); }, true},
      {"spacing 1000", [](HWND d) { setText(d, typeSpacingId, "1000"); }, false},
      {"spacing -99", [](HWND d) { setText(d, typeSpacingId, "-99"); }, true},
      {"spacing 5", [](HWND d) { setText(d, typeSpacingId, "5"); }, true},
      {"italic", [](HWND d) { click(GetDlgItem(d, typeItalicId)); }, true},
      {"underline", [](HWND d) { click(GetDlgItem(d, typeUnderlineId)); }, true},
      {"strikethrough", [](HWND d) { click(GetDlgItem(d, typeStrikeOutId)); }, true},
      {"bold", [](HWND d) { click(GetDlgItem(d, typeBoldId)); }, true},
      {"long text", [](HWND d) { setText(d, typeTextId, std::string(300, 'x')); }, true},
  };
  EditRun run = {&edits, p, o, {}, ""};
  wgSeamAnswerWith(1, editsInDialog, &run);
  EXPECT_EQ(cmdObjectOptions(frameWindow(), 0, 0), 1);
  for (const std::string& f : run.failures) ADD_FAILURE() << f;
  const TypeAttributes a = attributesOf(o);
  EXPECT_EQ(a.size, 48u);
  EXPECT_EQ(a.spacing, 5);
  EXPECT_EQ(a.style, uint32_t(typeStyleItalic | typeStyleUnderline | typeStyleStrikeOut | typeStyleBold));
  // 300 characters were typed and the first 256 are kept.
  EXPECT_EQ(textOf(o), std::string(256, 'x'));
}

namespace {

// Clicks the first font list items in turn, keeping the faces stored; counts faces listed twice.
struct FontClicks {
  Object* object;
  // The stored face after each click, in the order of the clicks.
  std::vector<std::string> faces;
  uint32_t items = 0;
  int duplicates = 0;
};
void clickFonts(HWND dialog, void* data) {
  FontClicks* f = static_cast<FontClicks*>(data);
  HWND shelf = fontList(dialog);
  WGShelfRecord* record = wgShelfGetRecord(shelf);
  if (!record) return;
  f->items = wgShelfControl(shelf, WG_SHELF_COUNT, 0, 0);
  std::set<std::string> listed;
  for (uint32_t i = 0; i < f->items; ++i) {
    const TypeFontEntry* e = reinterpret_cast<const TypeFontEntry*>(wgShelfControl(shelf, WG_SHELF_GET_DATA, i, 0));
    // An insert that adds nothing means the name was listed before. Items without data are left
    // out of the count.
    if (e && !listed.insert(e->faceName).second) f->duplicates++;
  }
  // Clicks by position and without scrolling, so it stops after eight rows. Rows are taken as 16
  // pixels high and hit in the middle: item 2 is clicked at y = 40.
  for (uint32_t i = 0; i < f->items && i < 8; ++i) {
    SendMessageA(record->itemArea, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 16 * i + 8));
    SendMessageA(record->itemArea, WM_LBUTTONUP, 0, MAKELPARAM(10, 16 * i + 8));
    // SendMessage has already run the click through, so the object holds the new face at this
    // point.
    f->faces.push_back(attributesOf(f->object).faceName);
  }
}

}  // namespace

TEST_F(TypeObjects, AFontListClickStoresTheFamilysFaceName) {
  Project* p = openProject(200, 200, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = newTyped(p, "Face", 24);
  ASSERT_NE(o, nullptr);
  // A list taken straight from GDI, against which the names stored by the dialog are checked.
  const std::set<std::string> faces = trueTypeFaces();
  ASSERT_FALSE(faces.empty());
  FontClicks clicks = {o, {}, 0, 0};
  wgSeamAnswerWith(1, clickFonts, &clicks);
  cmdObjectOptions(frameWindow(), 0, 0);
  EXPECT_GE(clicks.items, 1u);
  EXPECT_EQ(clicks.duplicates, 0);
  ASSERT_FALSE(clicks.faces.empty());
  for (const std::string& face : clicks.faces) {
    EXPECT_EQ(faces.count(face), 1u) << face;
    // The name has to fit a LOGFONT with its terminator, so it must be shorter than LF_FACESIZE.
    EXPECT_LT(face.size(), size_t(LF_FACESIZE));
  }
}

namespace {

// Changes text, size, spacing, style and colour in one go, so that the same callback serves for
// Cancel, which must restore all five, and for OK, which must keep them.
void editAll(HWND dialog, void*) {
  setText(dialog, typeTextId, "Changed");
  setText(dialog, typeSizeId, "20");
  setText(dialog, typeSpacingId, "7");
  click(GetDlgItem(dialog, typeBoldId));
  pickerScript("accept 1 2 3 0\n");
  click(GetDlgItem(dialog, typeColorId));
}

struct SwatchSeen {
  COLORREF swatch = 0;
};
void pickColor(HWND dialog, void* data) {
  click(GetDlgItem(dialog, typeColorId));
  wgSwatchGetColor(GetDlgItem(dialog, typeColorId), &static_cast<SwatchSeen*>(data)->swatch, 0);
}

}  // namespace

TEST_F(TypeObjects, OptionsCancelRestoresEverythingOkKeepsTheEditsWithoutAStep) {
  Project* p = openProject(300, 200, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = newTyped(p, "Start", 30);
  ASSERT_NE(o, nullptr);
  const TypeAttributes a = attributesOf(o);
  const std::string text = textOf(o);
  const uint32_t steps = historyCount(p);

  wgSeamAnswerWith(2, editAll, nullptr);
  EXPECT_EQ(cmdObjectOptions(frameWindow(), 0, 0), 1);
  const TypeAttributes b = attributesOf(o);
  EXPECT_EQ(memcmp(&a, &b, sizeof a), 0);
  EXPECT_EQ(textOf(o), text);
  // The tile is repainted while the dialog is open, so Cancel has to put back the pixels as well
  // as the attributes.
  EXPECT_EQ(sampleAt(o->image, 0, 0, 0), 200);
  EXPECT_EQ(historyCount(p), steps);

  wgSeamAnswerWith(1, editAll, nullptr);
  EXPECT_EQ(cmdObjectOptions(frameWindow(), 0, 0), 1);
  const TypeAttributes c = attributesOf(o);
  EXPECT_EQ(textOf(o), "Changed");
  EXPECT_EQ(c.size, 20u);
  EXPECT_EQ(c.spacing, 7);
  // The bold button toggles. Exactly bold here also shows that the cancelled run before did not
  // leave the style switched on, or this click would have cleared it.
  EXPECT_EQ(c.style, uint32_t(typeStyleBold));
  EXPECT_EQ(sampleAt(o->image, 0, 0, 0), 1);
  EXPECT_EQ(sampleAt(o->image, 2, 0, 0), 3);
  // Accepted options change the object without adding a history step.
  EXPECT_EQ(historyCount(p), steps);

  // On a raster object nothing opens.
  Object* raster = addObject(p, rasterObject(0, 0, 10, 10, colorModeRgb, 3));
  // Once inserted, the raster object is the one the command acts on.
  objectListItemInsert(p, raster);
  const int shown = wgSeamShownCount();
  EXPECT_EQ(cmdObjectOptions(frameWindow(), 0, 0), 1);
  EXPECT_EQ(wgSeamShownCount(), shown);
}

TEST_F(TypeObjects, TheSwatchFillsTheTileWithAnAcceptedColourAndACancelChangesNothing) {
  Project* p = openProject(200, 200, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = newTyped(p, "Col", 30);
  ASSERT_NE(o, nullptr);
  // Each pick uses up one line, so the first dialog gets the colour and the second one the cancel.
  pickerScript("accept 40 50 60 0\ncancel\n");
  SwatchSeen accepted, cancelled;
  wgSeamAnswerWith(1, pickColor, &accepted);
  cmdObjectOptions(frameWindow(), 0, 0);
  EXPECT_EQ(sampleAt(o->image, 0, 0, 0), 40);
  EXPECT_EQ(sampleAt(o->image, 1, 0, 0), 50);
  // The last pixel of the 128 by 128 tile, to show that the fill reaches the far corner.
  EXPECT_EQ(sampleAt(o->image, 2, 127, 127), 60);
  EXPECT_EQ(accepted.swatch, RGB(40, 50, 60));
  wgSeamAnswerWith(1, pickColor, &cancelled);
  cmdObjectOptions(frameWindow(), 0, 0);
  EXPECT_EQ(sampleAt(o->image, 0, 0, 0), 40);
  // The second dialog starts from the object's colour, and the cancelled pick leaves the swatch
  // showing it.
  EXPECT_EQ(cancelled.swatch, RGB(40, 50, 60));
  const std::string log = pickerLog();
  EXPECT_NE(log.find("prompt \"Text color\""), std::string::npos) << log;
  EXPECT_NE(log.find("-> cancel"), std::string::npos) << log;
}

TEST_F(TypeObjects, RenderMakesARasterObjectAndUndoBringsTheTypeObjectBack) {
  Project* p = openProject(400, 300, colorModeRgb);
  ASSERT_NE(p, nullptr);
  addObject(p, rasterObject(0, 0, 400, 300, colorModeRgb, 1));
  Object* o = newTyped(p, "Hi", 60, 30, 40);
  ASSERT_NE(o, nullptr);
  // Gives the object a style other than the default, so undo has something to prove when the
  // attributes are compared.
  wgSeamAnswerWith(1, [](HWND d, void*) { click(GetDlgItem(d, typeItalicId)); }, nullptr);
  cmdObjectOptions(frameWindow(), 0, 0);
  const TypeAttributes a = attributesOf(o);
  // Taken before rendering; the raster's size and position and the bounds after undo are all
  // measured against it.
  const Rect r = boundsOf(o);
  ASSERT_GT(r.right - r.left, 0);
  ObjectState typeState;
  objectGetState(o, &typeState);

  EXPECT_EQ(cmdRenderTypeObject(frameWindow(), 0, 0), 1);
  // The newest step has the highest index.
  EXPECT_EQ(historyName(p, historyCount(p) - 1), "Render Type Object");
  EXPECT_EQ(kindOf(o), uint32_t(objectKindRaster));
  // The raster is 8 pixels larger each way than the bounds: a text of 100 by 40 becomes an image
  // of 108 by 48. Its origin stays at the left and top of the bounds, so the margin lies to the
  // right and below.
  ASSERT_EQ(o->image->width, r.right - r.left + 8);
  ASSERT_EQ(o->image->height, r.bottom - r.top + 8);
  int32_t x = 0, y = 0;
  objectGetPosition(o, &x, &y);
  EXPECT_EQ(x, r.left);
  EXPECT_EQ(y, r.top);
  // Coverage inside the text's box, none in the far half of the margin past it.
  int inside = 0, outside = 0;
  for (int32_t j = 0; j < o->mask->height; ++j)
    for (int32_t i = 0; i < o->mask->width; ++i) {
      // Strokes may run into the first 4 pixels of the margin. For a width of 100, columns 0 to
      // 103 count as inside and 104 to 107 must be empty.
      const bool in = i < r.right - r.left + 4 && j < r.bottom - r.top + 4;
      (in ? inside : outside) += sampleAt(o->mask, 0, i, j) != 0;
    }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  // The image carries the plain colour here too; the shape of the letters is held by the mask.
  EXPECT_EQ(sampleAt(o->image, 0, 3, 3), 200);
  const ObjectSnapshot rendered = snapshotOf(o);

  EXPECT_EQ(historyUndo(p), 1);
  EXPECT_EQ(kindOf(o), uint32_t(objectKindType));
  const TypeAttributes b = attributesOf(o);
  // Undo turns the same object back into an editable one, so attributes, text, tile, state, list
  // position and bounds are each compared with their values before the render.
  EXPECT_EQ(memcmp(&a, &b, sizeof a), 0);
  EXPECT_EQ(textOf(o), "Hi");
  EXPECT_EQ(sampleAt(o->image, 0, 0, 0), 200);
  ObjectState back;
  objectGetState(o, &back);
  EXPECT_EQ(memcmp(&back, &typeState, sizeof back), 0);
  EXPECT_EQ(objectListGetAt(projectGetObjectList(p), 1), o);
  const Rect again = boundsOf(o);
  EXPECT_EQ(memcmp(&again, &r, sizeof r), 0);

  EXPECT_EQ(historyRedo(p), 1);
  EXPECT_EQ(kindOf(o), uint32_t(objectKindRaster));
  const ObjectSnapshot redone = snapshotOf(o);
  // Redo must give the same pixels as the first render, not merely a raster object.
  EXPECT_EQ(redone.image, rendered.image);
  EXPECT_EQ(redone.mask, rendered.mask);
  EXPECT_EQ(memcmp(&redone.state, &rendered.state, sizeof redone.state), 0);
}

TEST_F(TypeObjects, RenderOfATextTooLargeOrOfARasterObjectReportsAndChangesNothing) {
  Project* p = openProject(200, 200, colorModeRgb);
  ASSERT_NE(p, nullptr);
  // Forty wide letters at size 5000 make bounds of more than 2^28 pixels, about 268 million, which
  // the command declines to render.
  Object* o = newTyped(p, std::string(40, 'W'), 5000);
  ASSERT_NE(o, nullptr);
  const Rect r = boundsOf(o);
  EXPECT_GT(int64_t(r.right - r.left) * (r.bottom - r.top), int64_t(1) << 28)
      << r.left << " " << r.top << " " << r.right << " " << r.bottom;
  // Kept to show that the failed render leaves the object's own image in place instead of swapping
  // in another.
  Image* image = o->image;
  const uint32_t steps = historyCount(p);
  wgSeamAnswer(1);
  EXPECT_EQ(cmdRenderTypeObject(frameWindow(), 0, 0), 1);
  ASSERT_GE(wgSeamShownCount(), 1);
  // Looks at the last entry, because the dialog that made the object was recorded before it.
  const WGSeamShown shown = wgSeamShownAt(wgSeamShownCount() - 1);
  EXPECT_EQ(shown.messageBox, 1);
  EXPECT_EQ(std::string(shown.text), "Not enough memory!");
  EXPECT_EQ(std::string(shown.title), "Ardentia error!");
  EXPECT_EQ(kindOf(o), uint32_t(objectKindType));
  EXPECT_EQ(o->image, image);
  const Rect after = boundsOf(o);
  EXPECT_EQ(memcmp(&after, &r, sizeof r), 0);
  EXPECT_EQ(historyCount(p), steps);

  Object* raster = addObject(p, rasterObject(0, 0, 10, 10, colorModeRgb, 3));
  objectListItemInsert(p, raster);
  // Queued for the message box, since a raster object is answered with the same text as a failed
  // render.
  wgSeamAnswer(1);
  EXPECT_EQ(cmdRenderTypeObject(frameWindow(), 0, 0), 1);
  EXPECT_EQ(std::string(wgSeamShownAt(wgSeamShownCount() - 1).text), "Not enough memory!");
  EXPECT_EQ(kindOf(raster), uint32_t(objectKindRaster));
  EXPECT_EQ(historyCount(p), steps);
}

namespace {

// The coverage the object's first tile shows, counted.
int coverageOf(Object* o) {
  const Rect r = boundsOf(o);
  Image* color = imageCreate(o->image->width, o->image->height, o->image->colorMode);
  Image* mask = imageCreate(o->image->width, o->image->height, colorModeGray);
  // Passing the left and top of the bounds as the origin puts the text's corner at 0, 0 of the
  // mask. The mask is as large as the object's tile, so anything beyond that is not counted.
  typeObjectRenderMask(o, color, mask, r.left, r.top);
  // Counts samples above half coverage, which keeps faint edge pixels from swaying the comparison.
  int n = 0;
  for (int32_t y = 0; y < mask->height; ++y)
    for (int32_t x = 0; x < mask->width; ++x) n += sampleAt(mask, 0, x, y) > 128;
  imageFree(mask);
  imageFree(color);
  return n;
}

}  // namespace

TEST_F(TypeObjects, TheBoundsGrowWithTheSizeAndBoldWidensTheStrokes) {
  Project* p = openProject(400, 300, colorModeRgb);
  ASSERT_NE(p, nullptr);
  // Two letters made mainly of upright strokes, where added weight shows clearly as more covered
  // pixels.
  Object* o = newTyped(p, "Il", 30);
  ASSERT_NE(o, nullptr);
  // Measured before both changes; the larger bounds below are taken with bold still on and the
  // size doubled from 30 to 60.
  const Rect small = boundsOf(o);
  const int plain = coverageOf(o);
  EXPECT_GT(plain, 0);
  wgSeamAnswerWith(1, [](HWND d, void*) { click(GetDlgItem(d, typeBoldId)); }, nullptr);
  cmdObjectOptions(frameWindow(), 0, 0);
  EXPECT_GT(coverageOf(o), plain);
  wgSeamAnswerWith(1, [](HWND d, void*) { setText(d, typeSizeId, "60"); }, nullptr);
  cmdObjectOptions(frameWindow(), 0, 0);
  const Rect large = boundsOf(o);
  EXPECT_GT(large.right - large.left, small.right - small.left);
  EXPECT_GT(large.bottom - large.top, small.bottom - small.top);
}
