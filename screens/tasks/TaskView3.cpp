/*
 * Shows one task's progress against its target and runs the claim. create makes only the dimmed
 * layer; initView must follow once, because claim uses the sprites and numbers built there.
 * initView takes claimable from taskProgress, while claim leaves the real test and the payment to
 * claimTask.
 */
#include "screens/tasks/TaskView3.h"

#include "data/Data.h"
#include "screens/tasks/TaskRules.h"
#include "screens/tasks/TaskView2.h"
#include "screens/tasks/TaskViews.h"
#include "widgets/MKNumber.h"

namespace {
constexpr int kRichTask = 4;  // its numbers are long: they stand further right
constexpr int kDailyTask = 0;
constexpr const char* kDigits = "Util/number_bai.png";
constexpr int kRightAligned = 1;
constexpr int kLeftAligned = 2;
}  // namespace

TaskView3* TaskView3::create() { return engine::createWith(&TaskView3::init); }

bool TaskView3::init() { return initScreen(kDim); }

void TaskView3::initView(int task) {
  Data* data = Data::sharedData();
  if (task < 0 || task >= kTaskCount) task = 0;  // taskRecord logs it
  taskIndex = task;
  using place::at;
  taskviews::addTaskFrame(this);
  place::frame(this, "task3_title.png", at(7, 235), 1);
  place::frame(this, taskRecord(task).detail, at(0, -10), 1);

  const TaskProgress shown = taskProgress(*data, task);
  // True means not yet claimed, so the button also acts while progress is short; the tap then ends
  // in the refusal dialog.
  claimable = shown.claimable;
  // Moves both numbers and the stroke between them together: x is 17, 47 and 77 for most tasks,
  // and 117, 147 and 177 for task 4.
  const float d = task == kRichTask ? 100 : 0;
  auto number = [&](int value, float x, int anchor) {
    MKNumber* n = MKNumber::create();
    n->setNumber(value, kDigits, 3, false);
    n->setAnchor(anchor);
    n->setPosition(at(x, -10));
    n->setScale(place::spriteScale());
    addChild(n, 1);
    return n;
  };
  progressNumber = number(shown.progress, d + 17, kRightAligned);
  place::frame(this, "task_g.png", at(d + 47, -12), 1);
  targetNumber = number(shown.target, d + 77, kLeftAligned);

  backBtn = place::frame(this, "task3_back.png", at(-238, -200), 1);
  getBtn = place::frame(this, claimable ? "task3_get.png" : "task3_end.png", at(272, -200), 1);

  // Tried back first; keys focus the claim first and the back key returns to the list. The
  // claim shows pressed only while there is something to claim.
  const ButtonLook pressed = ButtonLook::shrunk(taskviews::kPressed);
  buttons.add({.node = backBtn,
               .grow = {taskviews::kCloseGrow, taskviews::kCloseGrow},
               .look = pressed,
               .action = [this] { taskviews::replaceWith(this, TaskView2::create()); },
               .back = true,
               .focusRank = 1});
  // claim plays the click itself, so a button with nothing left to claim stays silent. The action
  // reads the claimable member at the tap, because a paid claim changes it after the button is
  // built.
  buttons.add({.node = getBtn,
               .grow = {taskviews::kButtonGrow, taskviews::kButtonGrow},
               .look = claimable ? pressed : ButtonLook{},
               .action =
                   [this] {
                     if (claimable) claim();
                   },
               .click = Click::none});
}

void TaskView3::claim() {
  Data* data = Data::sharedData();
  playClick();
  if (claimTask(*data, taskIndex)) {
    claimable = false;
    // The button stays registered after the claim, so its pressed look is removed to match.
    if (Button* get = buttons.find(getBtn)) get->look = {};
    getBtn->setDisplayFrameName("task3_end.png");
    // A daily count can stand above its target; once claimed, taskProgress returns the target, so
    // 63 / 50 becomes 50 / 50.
    if (taskIndex == kDailyTask) {
      progressNumber->UpdateNumber(taskProgress(*data, taskIndex).progress);
    }
    data->toDialog(taskRecord(taskIndex).message, nullptr, this, kMessageDialog);
  } else {
    data->toDialog("d_t_not.png", nullptr, this, kMessageDialog);
  }
  data->setDate();
}
