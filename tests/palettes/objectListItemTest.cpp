// The items of the Object Shelf: the thumbnail and text layout, the state icons of each box, the
// painting of every kind of item, and items appearing, moving and disappearing with the objects.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "image/object.h"
#include "image/objectList.h"
#include "palettes/objectListItem.h"
#include "shell/project/project.h"
#include "wg/shelf.h"
#include "wg/toolkit.h"

namespace {

// The hidden popup window that each test's shelf is created in. SetUpTestSuite makes it once for
// the whole suite, so a test must not destroy it.
HWND owner;

// The object has a colour image, a gray mask of the same size and the visible flag alone. It is in
// no list yet, so a test that never inserts it, or takes it out again, frees it itself.
Object* objectOfSize(int32_t w, int32_t h, const char* name) {
  Object* o = objectCreateImage();
  objectSetImage(o, imageCreate(w, h, colorModeRgb));
  objectSetMask(o, imageCreate(w, h, colorModeGray));
  objectSetName(o, name);
  objectSetFlags(o, objectFlagVisible);
  return o;
}

class ObjectItems : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    wgInit(GetModuleHandleA(nullptr));
    owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
  }
  void SetUp() override {
    // This is a bare Project, not one opened through the program: calloc zeroes every field, and
    // only the list and the shelf are filled in. Item code reached from here therefore finds no
    // view and no project window.
    project = static_cast<Project*>(calloc(1, sizeof(Project)));
    project->objectList = objectListCreate();
    RECT r = {0, 0, 200, 300};
    project->objectsWidget = wgShelfCreate(owner, "Object Shelf", &r, WS_VISIBLE, 0);
    // With one column, a shelf index is simply the row counted from the top. The 190 by 42 cell is
    // the size that the layout and painting tests use too.
    wgShelfControl(project->objectsWidget, WG_SHELF_SET_COLUMNS, 1, 0);
    wgShelfControl(project->objectsWidget, WG_SHELF_SET_CELL, MAKELONG(190, 42), 0);
  }
  void TearDown() override {
    // The shelf goes first, while the list and the project that its item records point to still
    // exist.
    DestroyWindow(project->objectsWidget);
    objectListFree(project->objectList);
    free(project);
  }
  // The objects the shelf shows, top first.
  std::string shelfNames() {
    // The names come from the records stored in the shelf and not from the object list, so a shelf
    // that has fallen out of step with the list shows up here. An item without a record or an
    // object reads as "?".
    std::string s;
    uint32_t n = wgShelfControl(project->objectsWidget, WG_SHELF_COUNT, 0, 0);
    for (uint32_t i = 0; i < n; ++i) {
      ObjectListItem* item = reinterpret_cast<ObjectListItem*>(
          uintptr_t(wgShelfControl(project->objectsWidget, WG_SHELF_GET_DATA, i, 0)));
      char name[256] = "?";
      if (item && item->object) objectGetName(item->object, name, 255);
      s += std::string(s.empty() ? "" : " ") + name;
    }
    return s;
  }
  Project* project = nullptr;
};

TEST_F(ObjectItems, RecordHoldsBothPointers) {
  Object* o = objectCreateImage();
  ObjectListItem* item = objectListItemCreate(project, o);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->project, project);
  EXPECT_EQ(item->object, o);
  objectListItemFree(item);
  // Freeing a null record is allowed, and freeing a record leaves its object alone, which is why
  // the object is freed separately.
  objectListItemFree(nullptr);
  objectFree(o);
  EXPECT_EQ(objectListItemGetWidth(), 32);
  EXPECT_EQ(objectListItemGetHeight(), 32);
}

TEST_F(ObjectItems, ThumbnailAndTextLayout) {
  RECT inset = {1, 1, 189, 41};  // a 190 by 42 item less one pixel
  Object* square = objectOfSize(100, 100, "square");
  Object* wide = objectOfSize(200, 100, "wide");
  // The longer side is scaled to 32 and the other in proportion, so 100 x 100 gives 32 x 32 and
  // 200 x 100 gives 32 x 16.
  objectUpdatePreview(square);
  objectUpdatePreview(wide);
  ASSERT_NE(objectGetThumbnail(square), nullptr);
  EXPECT_EQ(objectGetThumbnail(square)->width, 32);
  EXPECT_EQ(objectGetThumbnail(square)->height, 32);
  EXPECT_EQ(objectGetThumbnail(wide)->width, 32);
  EXPECT_EQ(objectGetThumbnail(wide)->height, 16);
  ObjectListItemLayout a, b;
  ASSERT_EQ(objectListItemLayoutGet(&inset, square, &a), 1);
  ASSERT_EQ(objectListItemLayoutGet(&inset, wide, &b), 1);
  EXPECT_EQ(a.thumbnail.x, 23);
  // Thumbnails are centred vertically: the wide one is 16 pixels lower in height, so it starts (32
  // - 16) / 2 = 8 pixels further down.
  EXPECT_EQ(b.thumbnail.y - a.thumbnail.y, 8);
  EXPECT_EQ(a.text.left, 23 + 32 + 3);
  EXPECT_FALSE(a.hasMaskThumbnail);

  // A layer mask: two thumbnails 3 pixels apart, the name 3 pixels after the second.
  objectSetLayerMask(square, imageCreate(100, 100, colorModeGray));
  // The preview is updated again after the mask is set, so that the mask's thumbnail exists before
  // the layout is asked for.
  objectUpdatePreview(square);
  ASSERT_NE(objectGetMaskThumbnail(square), nullptr);
  objectListItemLayoutGet(&inset, square, &a);
  EXPECT_TRUE(a.hasMaskThumbnail);
  // Each thumbnail takes 32 + 3 = 35 pixels. With the first at 23, the mask's is at 58 and the
  // name starts at 93.
  EXPECT_EQ(a.maskThumbnail.x, a.thumbnail.x + 35);
  EXPECT_EQ(a.text.left, a.thumbnail.x + 70);
  EXPECT_EQ(a.text.right, inset.right);

  // No thumbnail: the name across the whole cell.
  Object* bare = objectCreateImage();
  objectListItemLayoutGet(&inset, bare, &a);
  EXPECT_FALSE(a.hasThumbnail);
  EXPECT_EQ(a.text.left, inset.left);
  objectFree(square);
  objectFree(wide);
  objectFree(bare);
}

// The first box shows 390 for a visible object and 394 for a hidden one. The second shows 393 for
// the active object, 392 when its layer mask is being edited, 391 for an object linked to the
// active one and 0 for neither. The second case also carries the linked flag and still expects
// 392, so being active outranks being linked.
TEST_F(ObjectItems, StateIconsOfBothBoxes) {
  Object* active = objectOfSize(10, 10, "active");
  Object* linked = objectOfSize(10, 10, "linked");
  Object* loose = objectOfSize(10, 10, "loose");
  objectListInsert(project->objectList, loose, 0);
  objectListInsert(project->objectList, linked, 1);
  objectListInsert(project->objectList, active, 2);
  objectLink(linked, active);
  int first, second;
  struct Case {
    Object* object;
    uint32_t flags;
    int selected, first, second;
  } cases[] = {
      {active, objectFlagVisible, 1, 390, 393},
      {active, objectFlagVisible | objectFlagEditLayerMask | objectFlagLinked, 1, 390, 392},
      {active, 0, 1, 394, 393},
      {linked, objectFlagVisible | objectFlagLinked, 0, 390, 391},
      {loose, 0, 0, 394, 0},
  };
  for (const Case& c : cases) {
    // objectSetFlags replaces the whole set, so a linked flag that the object already has is
    // carried over to keep the link made above intact.
    objectSetFlags(c.object, c.flags | (objectGetFlags(c.object) & objectFlagLinked));
    ASSERT_EQ(objectListItemStateIcons(c.object, c.selected, &first, &second), 1);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
  EXPECT_EQ(objectListItemStateIcons(nullptr, 0, &first, &second), 0);
}

// List indices count from the bottom and shelf rows from the top, so index i of n objects is row n
// - 1 - i. Inserting A at 0, B at 1 and C at 0 makes the list C A B, which the shelf shows as B A
// C.
TEST_F(ObjectItems, ItemsFollowTheObjects) {
  Object* a = objectOfSize(20, 20, "A");
  Object* b = objectOfSize(20, 20, "B");
  Object* c = objectOfSize(20, 20, "C");
  objectListInsert(project->objectList, a, 0);
  EXPECT_EQ(objectListItemInsert(project, a), 1);
  objectListInsert(project->objectList, b, 1);  // on top
  objectListItemInsert(project, b);
  objectListInsert(project->objectList, c, 0);  // at the bottom
  objectListItemInsert(project, c);
  EXPECT_EQ(shelfNames(), "B A C");
  EXPECT_EQ(objectListItemShelfIndex(project, b), 0);
  EXPECT_EQ(objectListItemShelfIndex(project, c), 2);

  // Moving C to the top: out of the shelf and in again at its new place.
  uint32_t index = 0;
  // The index is read while C is still in the list, and the item leaves before the list entry
  // does. The list is then A B, so inserting at 2 puts C on top.
  objectGetIndex(c, &index);
  EXPECT_EQ(objectListItemRemove(project, c), 1);
  objectListRemove(project->objectList, index);
  objectListInsert(project->objectList, c, 2);
  objectListItemInsert(project, c);
  EXPECT_EQ(shelfNames(), "C B A");
  EXPECT_EQ(objectListItemShelfAgrees(project), 1);

  // Every item paints, the selected one too; then A goes.
  wgShelfControl(project->objectsWidget, WG_SHELF_SELECT, 1, 0);
  UpdateWindow(project->objectsWidget);
  objectListItemRefresh(project);
  objectGetIndex(a, &index);
  objectListItemRemove(project, a);
  objectListRemove(project->objectList, index);
  objectFree(a);
  EXPECT_EQ(shelfNames(), "C B");
  EXPECT_EQ(objectListItemRemove(project, a), 0);

  // An object in the list without its item, or out of order, is caught.
  Object* d = objectOfSize(5, 5, "D");
  objectListInsert(project->objectList, d, 0);
  EXPECT_EQ(objectListItemShelfAgrees(project), 0);
  objectListItemInsert(project, d);
  EXPECT_EQ(objectListItemShelfAgrees(project), 1);
  // Only the list changes here: D moves from index 0 to 2, giving B C D, while the shelf still
  // reads C B D. The counts match, so only comparing the order can catch it.
  objectGetIndex(d, &index);
  objectListRemove(project->objectList, index);
  objectListInsert(project->objectList, d, 2);
  EXPECT_EQ(objectListItemShelfAgrees(project), 0);
  objectGetIndex(d, &index);
  objectListItemRemove(project, d);
  objectListRemove(project->objectList, index);
  objectFree(d);
  EXPECT_EQ(objectListItemShelfAgrees(project), 1);

  // An object of no list gets no item.
  Object* stray = objectOfSize(5, 5, "stray");
  EXPECT_EQ(objectListItemInsert(project, stray), 0);
  objectFree(stray);
}

TEST_F(ObjectItems, PaintingEveryKindOfItem) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made from the screen's context because a new memory context holds a monochrome
  // bitmap. One compatible with that would lose the colours compared below.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 190, 42);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  Object* o = objectOfSize(64, 32, std::string(300, 'x').c_str());
  objectUpdatePreview(o);
  ObjectListItem* item = objectListItemCreate(project, o);
  // A record with a null object is valid: it stands for the background, while a missing record
  // makes the painting fail.
  ObjectListItem* background = objectListItemCreate(project, nullptr);
  WGShelfEvent e = {};
  e.event = WG_SHELF_PAINT;
  e.dc = dc;
  e.rect = RECT{0, 0, 190, 42};
  COLORREF fills[2];
  for (int selected = 0; selected < 2; ++selected) {
    // The record pointer travels in a 32-bit field, which relies on pointers fitting in 32 bits.
    e.userData = uint32_t(uintptr_t(item));
    EXPECT_EQ(objectListItemDraw(&e, selected), 1);
    e.userData = uint32_t(uintptr_t(background));
    EXPECT_EQ(objectListItemDraw(&e, selected), 1);
    // The pixel is read after the background item has been painted over the object's, so both
    // samples compare the same kind of item.
    fills[selected] = GetPixel(dc, 4, 40);
  }
  // The fill shows the selection: the highlight for the selected item, the face for the others.
  EXPECT_NE(fills[0], fills[1]);
  e.userData = 0;
  EXPECT_EQ(objectListItemDraw(&e, 0), 0);  // an item without its record paints nothing
  objectListItemFree(item);
  objectListItemFree(background);
  objectFree(o);
  // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
