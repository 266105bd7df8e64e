// The canvas command tests' check of running out of memory: every allocation of images, then of
// objects, failing in turn until the command does its step.
#pragma once
#include "canvasFixture.h"

namespace canvasTest {

// attempt runs the command on p and gives 1 when it did its step. Each failure must leave p as it
// was, free all it made and show one message (message, when given, is its text); the step that
// finally comes is undone and must give p back as it was too.
inline void expectEveryFailedAllocationHarmless(Project* p, int (*attempt)(Project*), const char* message) {
  ProjectSnapshot before = snapshotOf(p);
  for (int objectsToo = 0; objectsToo < 2; ++objectsToo) {
    for (int n = 0;; ++n) {
      ASSERT_LT(n, 40);
      wgSeamClear();
      wgSeamAnswer(IDOK);
      int64_t objects = objectLiveAllocationCount(), images = imageLiveAllocationCount();
      if (objectsToo) objectFailAllocationsAfter(n);
      else imageFailAllocationsAfter(n);
      int done = attempt(p);
      objectFailAllocationsAfter(-1);
      imageFailAllocationsAfter(-1);
      if (done) {
        historyUndo(p);
        expectSame(before, snapshotOf(p));
        historyClear(p);
        settle(p);
        break;
      }
      expectSame(before, snapshotOf(p));
      EXPECT_EQ(objectLiveAllocationCount(), objects) << n;
      EXPECT_EQ(imageLiveAllocationCount(), images) << n;
      ASSERT_EQ(wgSeamShownCount(), 1) << n;
      if (message) {
        EXPECT_STREQ(wgSeamShownAt(0).text, message);
      }
    }
  }
}

}  // namespace canvasTest
