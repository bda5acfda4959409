/*
 * Shows the opening picture of the task chain over a battle and waits for its continue button.
 * Building it first tells the battle to pause through its link, then loads the sheets its frames
 * come from. A touch swaps the button's frame; the release decides, and a hit there puts the task
 * list in this screen's place, handing on the same battle link.
 */
#include "screens/TaskView1.h"

#include "data/BattleLink.h"
#include "data/BattleScreens.h"
#include "data/Data.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "screens/TaskView2.h"
#include "screens/TaskViews.h"
#include "widgets/VisibleRect.h"

TaskView1* TaskView1::create(BattleLink* battle) {
  return engine::createWith(&TaskView1::initWith, battle);
}

bool TaskView1::initWith(BattleLink* battle) {
  // Set before init(), which reads battle_ to pause the battle.
  battle_ = battle != nullptr ? battle : BattleScreens::runningLink();
  return init();
}

bool TaskView1::init() {
  if (!taskviews::initLayer(this)) return false;
  Data* data = Data::sharedData();
  if (battle_ != nullptr) battle_->onEnemyPause();
  data->initCache(taskviews::kSheets);

  taskviews::addFrame(this, "task1_hero.png", -418, -250, 2);
  taskviews::addPicture(this, "teach/teach_frame.png", 0, -100, 1);
  taskviews::addFrame(this, "task1_title.png", 25, 30, 1);
  taskviews::addFrame(this, "task1_txt.png", 25, -115, 1);
  continueBtn = taskviews::addFrame(this, "task1_jixu1.png", 282, -220, 1);
  return true;
}

bool TaskView1::continueHit(engine::Point p) const {
  return taskviews::hitArea(continueBtn, taskviews::kButtonMargin).containsPoint(p);
}

bool TaskView1::onTouchBegan(engine::Touch* touch) {
  if (continueHit(convertTouchToNodeSpace(touch))) {
    continueBtn->setDisplayFrameName("task1_jixu2.png");
  }
  return true;
}

void TaskView1::onTouchEnded(engine::Touch* touch) {
  // The normal look returns wherever the finger lifts, so sliding off the button cancels the
  // press.
  continueBtn->setDisplayFrameName("task1_jixu1.png");
  if (!continueHit(convertTouchToNodeSpace(touch))) return;
  callback();
  Data::sharedData()->toPlayMusic(taskviews::kClick, false);
}

void TaskView1::callback() { taskviews::replaceWith(this, TaskView2::create(battle_)); }
