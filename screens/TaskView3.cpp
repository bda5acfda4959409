/*
 * Shows one task's progress and lets the player claim its reward. Setup takes two steps: create
 * makes an empty layer, then initView fills it for a given task and must run before touches have
 * any effect. On release, pressButton either returns to the list or calls claim, which leaves the
 * decision to claimTask and keeps the view open with a dialog.
 */
#include "screens/TaskView3.h"

#include "data/Data.h"
#include "engine/core/Touch.h"
#include "screens/TaskRules.h"
#include "screens/TaskView2.h"
#include "screens/TaskViews.h"
#include "widgets/MKNumber.h"
#include "widgets/VisibleRect.h"

namespace {
// This index and kDailyTask repeat positions in the task table, so reordering the tasks means
// changing them too.
constexpr int kRichTask = 4;  // its numbers are long: they stand further right
constexpr int kDailyTask = 0;
constexpr const char* kDigits = "Util/number_bai.png";
constexpr int kRightAligned = 1;
constexpr int kLeftAligned = 2;
}  // namespace

TaskView3* TaskView3::create() { return engine::createWith(&TaskView3::init); }

bool TaskView3::init() { return taskviews::initLayer(this); }

void TaskView3::initView(int task) {
  Data* data = Data::sharedData();
  if (task < 0 || task >= kTaskCount) task = 0;  // taskRecord logs it
  taskIndex = task;
  const float k = data->scale;
  const float s = k / data->scaleBase;
  taskviews::addTaskFrame(this);
  taskviews::addFrame(this, "task3_title.png", 7, 235, 1);
  taskviews::addFrame(this, taskRecord(task).detail, 0, -10, 1);

  const TaskProgress shown = taskProgress(*data, task);
  claimable = shown.claimable;
  // For the rich task the numbers and the sign between them move 100 to the right: x = 117, 147
  // and 177 instead of 17, 47 and 77.
  const float d = task == kRichTask ? 100 : 0;
  auto number = [&](int value, float x, int anchor) {
    MKNumber* n = MKNumber::create();
    n->setNumber(value, kDigits, 3, false);
    n->setAnchor(anchor);
    n->setPosition(VisibleRect::center() + engine::Point(x, -10) * k);
    n->setScale(s);
    addChild(n, 1);
    return n;
  };
  // Right-aligned here and left-aligned for the target, so longer numbers grow away from the sign
  // between them.
  progressNumber = number(shown.progress, d + 17, kRightAligned);
  taskviews::addFrame(this, "task_g.png", d + 47, -12, 1);
  targetNumber = number(shown.target, d + 77, kLeftAligned);

  backBtn = taskviews::addFrame(this, "task3_back.png", -238, -200, 1);
  getBtn = taskviews::addFrame(this, claimable ? "task3_get.png" : "task3_end.png", 272, -200, 1);
}

TaskView3::Button TaskView3::buttonAt(engine::Point p) const {
  // backBtn is null until initView has run; getBtn is set right after it, so this one test covers
  // both.
  if (backBtn == nullptr) return Button::none;
  if (taskviews::hitArea(backBtn, taskviews::kCloseMargin).containsPoint(p)) return Button::back;
  if (taskviews::hitArea(getBtn, taskviews::kButtonMargin).containsPoint(p)) return Button::get;
  return Button::none;
}

bool TaskView3::onTouchBegan(engine::Touch* touch) {
  Data* data = Data::sharedData();
  const float pressed = taskviews::kPressed * data->scale / data->scaleBase;
  const Button b = buttonAt(convertTouchToNodeSpace(touch));
  if (b == Button::back) backBtn->setScale(pressed);
  // Once the reward is claimed the button no longer reacts to a press.
  if (b == Button::get && claimable) getBtn->setScale(pressed);
  return true;
}

void TaskView3::onTouchEnded(engine::Touch* touch) {
  if (backBtn == nullptr) return;
  Data* data = Data::sharedData();
  const float s = data->scale / data->scaleBase;
  backBtn->setScale(s);
  getBtn->setScale(s);
  // Comes last, because going back replaces this view.
  pressButton(buttonAt(convertTouchToNodeSpace(touch)));
}

void TaskView3::pressButton(Button b) {
  Data* data = Data::sharedData();
  if (b == Button::back) {
    taskviews::replaceWith(this, TaskView2::create());
    data->toPlayMusic(taskviews::kClick, false);
    return;
  }
  if (b == Button::get && claimable) claim();
}

void TaskView3::claim() {
  Data* data = Data::sharedData();
  data->toPlayMusic(taskviews::kClick, false);
  // claimable only says the reward is still open, so a task at 12 / 50 gets this far and is
  // refused here with a dialog.
  if (claimTask(*data, taskIndex)) {
    claimable = false;
    getBtn->setDisplayFrameName("task3_end.png");
    // The daily claim resets the kill count, but taskProgress now reports the full target: a shown
    // 63 becomes 50.
    if (taskIndex == kDailyTask) {
      progressNumber->UpdateNumber(taskProgress(*data, taskIndex).progress);
    }
    data->toDialog(taskRecord(taskIndex).message, nullptr, this, 1);
  } else {
    data->toDialog("d_t_not.png", nullptr, this, 1);
  }
  // Runs after a refused claim as well as a paid one.
  data->setDate();
}
