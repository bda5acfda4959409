/*
 * Lists the tasks in rows and leads on either to one task's detail or to the battle results. A
 * look button stores its row in taskIndex, and callback builds the detail from it. Closing passes
 * the battle link to the results and removes the list only if they could be opened.
 */
#include "screens/tasks/TaskView2.h"

#include "data/BattleScreens.h"
#include "engine/base/Log.h"
#include "screens/tasks/TaskView3.h"
#include "screens/tasks/TaskViews.h"

namespace {
// Row centres from the top down, 65 design units apart.
constexpr float kRowY[kTaskCount] = {120, 55, -10, -75, -140, -205};
}

TaskView2* TaskView2::create(BattleLink* battle) {
  return engine::createWith(&TaskView2::initWith, battle);
}

bool TaskView2::initWith(BattleLink* battle) {
  // The detail's back button creates the list without a link, so on that path the battle is looked
  // up here.
  battle_ = battle != nullptr ? battle : BattleScreens::runningLink();
  return init();
}

bool TaskView2::init() {
  if (!initScreen(kDim)) return false;
  using place::at;
  taskviews::addTaskFrame(this);
  place::frame(this, "task2_title.png", at(7, 235), 1);
  for (int i = 0; i < kTaskCount; ++i) {
    engine::Sprite* caption = place::frame(this, taskRecord(i).caption, at(-330, kRowY[i]), 1);
    // Anchored at the left edge, so captions of different widths start at the same x.
    caption->setAnchorPoint({0, 0.5f});
    lookBtns[static_cast<size_t>(i)] = place::frame(this, "task2_look1.png", at(250, kRowY[i]), 1);
  }
  closeBtn = place::picture(this, "Util/tuichu1.png", at(352, 265), 1);

  // Keys: close (on to the results) first, then the tasks' look buttons; back closes too.
  const ButtonLook pressed = ButtonLook::shrunk(taskviews::kPressed);
  for (int i = 0; i < kTaskCount; ++i) {
    buttons.add({.node = lookBtns[static_cast<size_t>(i)],
                 .grow = {taskviews::kButtonGrow, taskviews::kButtonGrow},
                 .look = pressed,
                 .action = [this, i] {
                   taskIndex = i;
                   callback();
                 }});
  }
  buttons.add({.node = closeBtn,
               .grow = {taskviews::kCloseGrow, taskviews::kCloseGrow},
               .look = pressed,
               .action =
                   [this] {
                     // The results go over the running scene, then the list leaves.
                     if (BattleScreens::openResultOverScene(battle_)) {
                       close();
                     } else {
                       ENGINE_WARN("tasks: the next screen could not be shown; staying");
                     }
                   },
               .back = true,
               .focusRank = -1});
  return true;
}

void TaskView2::callback() {
  TaskView3* detail = TaskView3::create();
  // create makes only the dimmed layer, so initView has to fill it before it is shown. A null
  // detail still goes to replaceWith, which keeps the list open.
  if (detail != nullptr) detail->initView(taskIndex);
  taskviews::replaceWith(this, detail);
}
