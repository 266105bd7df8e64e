// The numeric fields of the dialogs show their largest values whole: each field set to such a value,
// its text measured in the field's own font against the room inside it; each field lies inside its
// dialog and over no other control.
#include <string>
#include <vector>

#include "math/mathSuite.h"
#include "shell/commandHandlers.h"
#include "wg/edit.h"
#include "canvasFixture.h"

using namespace canvasTest;

namespace {

struct FieldValue {
  int id;
  const char* text;
};

// Carries the fields to check into the dialog callback and the findings back out. shown stays 0 if
// the dialog never opened, which would otherwise look like a survey without problems.
struct Survey {
  std::vector<FieldValue> fields;
  int shown = 0;
  std::vector<std::string> problems;
};

std::string rectText(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

RECT rectIn(HWND dialog, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  // A null source window means screen coordinates; the RECT is converted as its two corner points.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Runs inside the open dialog and only collects problems, so one bad field does not hide the next
// and the test can add the dialog's name when it reports them.
void surveyFields(HWND dialog, void* data) {
  Survey* s = static_cast<Survey*>(data);
  s->shown = 1;
  RECT client;
  GetClientRect(dialog, &client);
  for (const FieldValue& f : s->fields) {
    const std::string name = std::to_string(f.id) + " '" + f.text + "'";
    HWND field = GetDlgItem(dialog, f.id);
    WGEditRecord* r = field ? wgEditGetRecord(field) : nullptr;
    // The field is a wrapper around an inner edit window; without both there is nothing to
    // measure.
    if (!r || !r->inner) {
      s->problems.push_back(name + ": no edit field");
      continue;
    }
    wgEditSetText(field, f.text);
    char back[64] = "";
    wgEditGetText(field, back, sizeof back);
    // A length limit or a filter in the field would shorten the text and make the width check
    // below meaningless.
    if (std::string(back) != f.text) s->problems.push_back(name + ": reads back '" + back + "'");
    HDC dc = GetDC(r->inner);
    // A fresh DC does not carry the window's font, so it is selected before measuring and the old
    // one put back before the DC is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(r->inner, WM_GETFONT, 0, 0)));
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, f.text, int(strlen(f.text)), &extent);
    SelectObject(dc, old);
    ReleaseDC(r->inner, dc);
    RECT room;
    GetClientRect(r->inner, &room);
    // A client rectangle starts at 0, so right is the width inside the borders; a text exactly
    // that wide still passes.
    if (extent.cx > room.right)
      s->problems.push_back(name + ": " + std::to_string(extent.cx) + " pixels in " + std::to_string(room.right));
    const RECT at = rectIn(dialog, field);
    RECT inside;
    // The intersection equals the field only if the field lies wholly inside. A field 10 to 60
    // across in a dialog 50 wide intersects as 10 to 50 and is reported.
    if (!IntersectRect(&inside, &at, &client) || !EqualRect(&inside, &at))
      s->problems.push_back(name + ": " + rectText(at) + " outside the dialog " + rectText(client));
    for (HWND other = GetWindow(dialog, GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT)) {
      if (other == field || !IsWindowVisible(other)) continue;
      RECT o = rectIn(dialog, other), both;
      // Rectangles that only share an edge do not intersect, so controls may touch. A visible
      // group box counts as a control too.
      if (IntersectRect(&both, &at, &o))
        s->problems.push_back(name + ": " + rectText(at) + " over control " + std::to_string(GetDlgCtrlID(other)) +
                              " " + rectText(o));
    }
  }
}

typedef LRESULT (*Command)(HWND, WPARAM, LPARAM);

}  // namespace

TEST_F(CanvasTest, NumericFieldsShowTheirLargestValuesWhole) {
  Project* p = openProject(200, 150, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(10, 10, 60, 40, colorModeRgb, 2));
  objectListSetActiveIndex(projectGetObjectList(p), 0);
  (void)o;
  const MathSuite* savedSuite = mathSuite;
  // mathSuite is a global, restored after the loop for the tests that follow. The checks in
  // between do not return on failure, so the restore is reached.
  mathSuite = mathSuiteGetTable();
  const struct {
    const char* dialog;
    Command command;
    std::vector<FieldValue> fields;
  } dialogs[] = {
      {"Rotate Canvas", cmdRotateCanvasFree, {{2049, "-359.999"}}},
      {"Numeric Transform",
       cmdNumericTransform,
       {{2053, "-10000"}, {2055, "-99.999"}, {2065, "100.125"}, {2067, "99999"}, {2071, "-89.999"},
        {2080, "-89.999"}, {2083, "-359.999"}}},
      {"Object Properties", cmdObjectProperties, {{0x5B2, "-100000"}, {0x5B3, "-100000"}, {0x5A7, "255"}}},
      {"New Object", cmdNewObject, {{2049, "99999"}, {2050, "99999"}, {2052, "255"}}},
      {"Undo Levels", cmdUndoLevels, {{1365, "9999"}}},
      {"Feather", cmdFeather, {{2049, "255"}}},
      {"Resample", cmdResample, {{2050, "99999"}, {2051, "99999"}}},
  };
  for (const auto& d : dialogs) {
    Survey s;
    s.fields = d.fields;
    // Cancel keeps the extreme values from being applied to the project.
    wgSeamAnswerWith(IDCANCEL, surveyFields, &s);
    d.command(frameWindow(), 0, 0);
    EXPECT_EQ(s.shown, 1) << d.dialog;
    for (const std::string& problem : s.problems) ADD_FAILURE() << d.dialog << " " << problem;
    // Drops an answer that was not used, so it cannot reach the next dialog with a pointer to this
    // round's Survey.
    wgSeamClear();
  }
  mathSuite = savedSuite;
  settle(p);
}
