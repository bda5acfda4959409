// The modal dialog through Data::toDialog: its three kinds, one at a time, and its confirm action.
#include <functional>
#include <vector>

#include "tests/game/ShellFixture.h"
#include "widgets/MyDialog.h"

namespace {

// A confirm target that the test itself does not keep.
struct Target : engine::Ref {
  // The count is static because the dialog may hold the last reference to a Target: once the
  // action has run, the object itself may be gone, but the number can still be read.
  void confirm() { ++confirmed; }
  static inline int confirmed = 0;
};

// Each test starts with a counting screen running and no dialog up, so a touch that gets past the
// dialog shows in that screen's count.
class DialogTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    screen = CountingLayer::create();
    runLayer(screen);
    step();
  }

  // Passes no target, since the callback carries what it needs. The result is null when the dialog
  // is refused, so callers assert on it before using it.
  MyDialog* open(int kind, std::function<void()> onOk, const char* image = "d_t_exit.png") {
    MyDialog* dialog = Data::sharedData()->toDialog(image, std::move(onOk), nullptr, kind);
    step();
    return dialog;
  }

  CountingLayer* screen = nullptr;  // under the dialog
};

TEST_F(DialogTest, KindZeroStaysOpenOnATapOutsideItsButtons) {
  int confirmed = 0;
  MyDialog* dialog = open(0, [&] { ++confirmed; });
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Data::sharedData()->isDialog, 1);
  EXPECT_TRUE(dialog->getCancelBtn()->isVisible());
  // The offsets are not symmetric about 568: OK sits at x 400 and cancel at x 720, both at y 250.
  EXPECT_EQ(screenCentre(dialog->getOkBtn()), engine::Point(568 - 168, 250));
  EXPECT_EQ(screenCentre(dialog->getCancelBtn()), engine::Point(568 + 152, 250));

  // Pressed on OK, released far from both: the button comes back and the dialog stays.
  touchDown(0, screenCentre(dialog->getOkBtn()));
  step();
  // The shrink to 0.9 exists only between press and release, so this test sends the two halves of
  // the tap separately.
  EXPECT_FLOAT_EQ(dialog->getOkBtn()->getScale(), 0.9f);
  touchUp(0, engine::Point(20, 780));
  step();
  EXPECT_FLOAT_EQ(dialog->getOkBtn()->getScale(), 1.0f);
  EXPECT_EQ(find<MyDialog>(), dialog);
  EXPECT_EQ(confirmed, 0);
  EXPECT_EQ(screen->touches, 0) << "the dialog swallows every touch";

  tap(dialog->getCancelBtn());
  step();
  EXPECT_EQ(find<MyDialog>(), nullptr);
  EXPECT_EQ(Data::sharedData()->isDialog, 0);
  EXPECT_EQ(confirmed, 0);
}

TEST_F(DialogTest, ConfirmRunsAfterTheDialogIsGone) {
  std::vector<int> seen;  // dialogs in the scene and the flag, when the action runs
  MyDialog* second = nullptr;
  // The lambda records the state before it opens the second dialog; the other way round, the new
  // dialog would be counted too.
  MyDialog* dialog = open(0, [&] {
    seen = {countOf<MyDialog>(), Data::sharedData()->isDialog};
    second = Data::sharedData()->toDialog("d_t_new_game.png", nullptr, nullptr, 1);
  });
  ASSERT_NE(dialog, nullptr);
  touchDown(0, screenCentre(dialog->getOkBtn()));
  step();
  touchUp(0, screenCentre(dialog->getOkBtn()));
  step();
  // Zero dialogs and a cleared flag mean the first one was fully closed by then. If the action
  // never ran, the vector would be empty and this would fail as well.
  EXPECT_EQ(seen, (std::vector<int>{0, 0}));
  EXPECT_NE(second, nullptr) << "the action may open the next dialog";
  EXPECT_EQ(countOf<MyDialog>(), 1);
}

TEST_F(DialogTest, KindOneClosesOnAnyTapAndNeverConfirms) {
  for (bool onOk : {true, false}) {
    SCOPED_TRACE(onOk ? "tap on OK" : "tap anywhere");
    int confirmed = 0;
    MyDialog* dialog = open(1, [&] { ++confirmed; });
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->getCancelBtn()->isVisible());
    // The lone button sits at x 560, so the second pass's tap at (1000, 700) is well clear of it.
    EXPECT_EQ(screenCentre(dialog->getOkBtn()), engine::Point(568 - 8, 250));
    tapAt(onOk ? screenCentre(dialog->getOkBtn()) : engine::Point(1000, 700));
    step();
    EXPECT_EQ(find<MyDialog>(), nullptr);
    EXPECT_EQ(Data::sharedData()->isDialog, 0);
    // This holds for the pass that taps OK too: kind 1 drops the callback it was given.
    EXPECT_EQ(confirmed, 0);
  }
}

TEST_F(DialogTest, KindTwoShowsAPictureFileAndItsButtonConfirms) {
  int confirmed = 0;
  MyDialog* dialog = open(2, [&] { ++confirmed; }, "Util/about.png");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getChildren().at(1)->resourceName(), "Util/about.png");
  tapAt(engine::Point(1000, 700));  // outside the button: stays
  EXPECT_NE(find<MyDialog>(), nullptr);
  tap(dialog->getOkBtn());
  step();
  EXPECT_EQ(find<MyDialog>(), nullptr);
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(missingTotal(), 0) << missingNames;
}

TEST_F(DialogTest, OnlyOneDialogAtATime) {
  ASSERT_NE(open(0, nullptr), nullptr);
  // A second request is refused with null rather than queued: a frame later there is still one
  // dialog.
  EXPECT_EQ(Data::sharedData()->toDialog("d_t_new_game.png", nullptr, nullptr, 0), nullptr);
  step();
  EXPECT_EQ(countOf<MyDialog>(), 1);
}

TEST_F(DialogTest, TheConfirmTargetIsKeptAliveUntilItsActionRuns) {
  // The static count outlives a test, so it is cleared before use.
  Target::confirmed = 0;
  auto* target = new Target();
  MyDialog* dialog = Data::sharedData()->toDialog("d_t_exit.png", &Target::confirm, target, 0);
  ASSERT_NE(dialog, nullptr);
  target->release();  // the dialog's reference is the last one
  step();
  tap(dialog->getOkBtn());
  EXPECT_EQ(Target::confirmed, 1);
}

TEST_F(DialogTest, ADialogTakenAwayWithItsScreenDoesNotBlockTheNextOne) {
  ASSERT_NE(open(0, nullptr), nullptr);
  Data::sharedData()->toLoading(1);  // clears the running scene, dialog and all
  step();
  EXPECT_EQ(find<MyDialog>(), nullptr);
  // No button was pressed here, so the flag has to fall with the removal of the dialog itself.
  EXPECT_EQ(Data::sharedData()->isDialog, 0);
  EXPECT_NE(Data::sharedData()->toDialog("d_t_exit.png", nullptr, nullptr, 1), nullptr);
}

// --- where the buttons answer ---------------------------------------------------------------

TEST_F(DialogTest, ButtonHitAreasGrowLeftAndDownOnly) {
  using engine::Point;
  using engine::Rect;
  struct Case {
    const char* where;
    // Works from the button's box, measured on the dialog just opened, so the same six cases serve
    // both buttons. With a left edge at 300 the reach ends at 280: a tap at 281 answers and one at
    // 278 does not.
    std::function<Point(const Rect& box)> at;
    bool answers;
  };
  // At scale 1 each box grows by 20 to the left and 20 downward.
  const Case cases[] = {
      {"just left, within 20", [](const Rect& b) { return Point(b.getMinX() - 19, b.getMidY()); },
       true},
      {"just below, within 20", [](const Rect& b) { return Point(b.getMidX(), b.getMinY() - 19); },
       true},
      {"too far left", [](const Rect& b) { return Point(b.getMinX() - 22, b.getMidY()); }, false},
      {"too far below", [](const Rect& b) { return Point(b.getMidX(), b.getMinY() - 22); }, false},
      {"just right", [](const Rect& b) { return Point(b.getMaxX() + 2, b.getMidY()); }, false},
      {"just above", [](const Rect& b) { return Point(b.getMidX(), b.getMaxY() + 2); }, false},
  };
  for (bool ok : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (ok ? "OK, " : "cancel, ") << c.where);
      int confirmed = 0;
      MyDialog* dialog = open(0, [&] { ++confirmed; });
      ASSERT_NE(dialog, nullptr);
      tapAt(c.at((ok ? dialog->getOkBtn() : dialog->getCancelBtn())->worldBoundingBox()));
      step();
      EXPECT_EQ(find<MyDialog>() == nullptr, c.answers) << "closed";
      // Reads as (ok && c.answers) ? 1 : 0, so a cancel that answers closes the dialog but
      // confirms nothing.
      EXPECT_EQ(confirmed, ok && c.answers ? 1 : 0);
      // A tap that missed leaves the dialog up. It is cancelled here because the next case's open
      // would otherwise be refused.
      if (MyDialog* still = find<MyDialog>()) tap(still->getCancelBtn());
      step();
      ASSERT_EQ(find<MyDialog>(), nullptr);
    }
  }
}

}  // namespace
