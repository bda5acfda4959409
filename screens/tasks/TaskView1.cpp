/*
 * Shows the notice over the battle, pauses its enemies, and hands the battle link on to the task
 * list when the player continues.
 */
#include "screens/tasks/TaskView1.h"

#include "data/BattleLink.h"
#include "data/BattleScreens.h"
#include "data/Data.h"
#include "screens/tasks/TaskView2.h"
#include "screens/tasks/TaskViews.h"

TaskView1* TaskView1::create(BattleLink* battle) {
  return engine::createWith(&TaskView1::initWith, battle);
}

bool TaskView1::initWith(BattleLink* battle) {
  // Set before init, which pauses the battle through this link.
  battle_ = battle != nullptr ? battle : BattleScreens::runningLink();
  return init();
}

bool TaskView1::init() {
  if (!initScreen(kDim)) return false;
  Data* data = Data::sharedData();
  // With neither a given nor a running battle the notice is still built, just without the pause.
  if (battle_ != nullptr) battle_->onEnemyPause();
  // Needed before the frames below are placed by name; the list and the detail load no sheets
  // themselves.
  data->initCache(kResultSheets);

  using place::at;
  place::frame(this, "task1_hero.png", at(-418, -250), 2);
  place::picture(this, "teach/teach_frame.png", at(0, -100), 1);
  place::frame(this, "task1_title.png", at(25, 30), 1);
  place::frame(this, "task1_txt.png", at(25, -115), 1);
  continueBtn = place::frame(this, "task1_jixu1.png", at(282, -220), 1);
  buttons.add({.node = continueBtn,
               .grow = {taskviews::kButtonGrow, taskviews::kButtonGrow},
               .look = ButtonLook::frames("task1_jixu1.png", "task1_jixu2.png"),
               .action = [this] { callback(); }});
  return true;
}

void TaskView1::callback() { taskviews::replaceWith(this, TaskView2::create(battle_)); }
