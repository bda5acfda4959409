/*
 * Lists the six tasks with a look button each and turns a touch into one button number, which both
 * the press look and the action use. A task number leads to that task's detail in place of the
 * list; the close number opens the results over the running scene, and the list leaves only when
 * that worked.
 */
#include "screens/TaskView2.h"

#include "data/BattleScreens.h"
#include "data/Data.h"
#include "engine/base/Log.h"
#include "engine/core/Touch.h"
#include "screens/TaskView3.h"
#include "screens/TaskViews.h"
#include "widgets/VisibleRect.h"

namespace {
// Rows 65 design units apart, from the top down, one per task.
constexpr float kRowY[kTaskCount] = {120, 55, -10, -75, -140, -205};
}

TaskView2* TaskView2::create(BattleLink* battle) {
  return engine::createWith(&TaskView2::initWith, battle);
}

bool TaskView2::initWith(BattleLink* battle) {
  battle_ = battle != nullptr ? battle : BattleScreens::runningLink();
  return init();
}

bool TaskView2::init() {
  if (!taskviews::initLayer(this)) return false;
  taskviews::addTaskFrame(this);
  taskviews::addFrame(this, "task2_title.png", 7, 235, 1);
  for (int i = 0; i < kTaskCount; ++i) {
    engine::Sprite* caption = taskviews::addFrame(this, taskRecord(i).caption, -330, kRowY[i], 1);
    // Anchored at the left edge, so captions of different widths line up at -330.
    caption->setAnchorPoint({0, 0.5f});
    lookBtns[static_cast<size_t>(i)] =
        taskviews::addFrame(this, "task2_look1.png", 250, kRowY[i], 1);
  }
  closeBtn = taskviews::addPicture(this, "Util/tuichu1.png", 352, 265, 1);
  return true;
}

int TaskView2::buttonAt(engine::Point p) const {
  for (int i = 0; i < kTaskCount; ++i) {
    if (taskviews::hitArea(lookBtns[static_cast<size_t>(i)], taskviews::kButtonMargin)
            .containsPoint(p)) {
      return i;
    }
  }
  // Tested after the rows, so a row's button wins where the widened areas overlap. The result is 0
  // to 5 for a row, 6 for close and -1 for neither.
  if (taskviews::hitArea(closeBtn, taskviews::kCloseMargin).containsPoint(p)) return kClose;
  return kNoButton;
}

bool TaskView2::onTouchBegan(engine::Touch* touch) {
  Data* data = Data::sharedData();
  const int b = buttonAt(convertTouchToNodeSpace(touch));
  const float pressed = taskviews::kPressed * data->scale / data->scaleBase;
  if (b == kClose) closeBtn->setScale(pressed);
  if (b >= 0 && b < kTaskCount) lookBtns[static_cast<size_t>(b)]->setScale(pressed);
  return true;
}

void TaskView2::onTouchEnded(engine::Touch* touch) {
  Data* data = Data::sharedData();
  const float s = data->scale / data->scaleBase;
  closeBtn->setScale(s);
  // Every button goes back to full size, because the release may come over another button than the
  // press did.
  for (engine::Sprite* btn : lookBtns) btn->setScale(s);
  pressButton(buttonAt(convertTouchToNodeSpace(touch)));
}

void TaskView2::pressButton(int button) {
  if (button == kNoButton) return;
  Data* data = Data::sharedData();
  if (button == kClose) {
    // The results go over the running scene, then the list leaves.
    if (BattleScreens::openResultOverScene(battle_)) {
      // Leaving the parent may drop the last reference while this method still runs; the extra
      // one, given back later by the pool, keeps the list alive until then.
      retain();
      autorelease();
      removeFromParentAndCleanup(true);
    } else {
      ENGINE_WARN("tasks: the next screen could not be shown; staying");
    }
  } else {
    taskIndex = button;
    callback();
  }
  data->toPlayMusic(taskviews::kClick, false);
}

void TaskView2::callback() {
  TaskView3* detail = TaskView3::create();
  // The detail must be built for its task before it is shown. A null detail passes on to
  // replaceWith, which logs it and keeps the list.
  if (detail != nullptr) detail->initView(taskIndex);
  taskviews::replaceWith(this, detail);
}
