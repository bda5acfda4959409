/*
 * Builds the result screen and settles the battle in one pass. init copies the progress held in
 * Data into a BattleOutcome, works out the reward and whether a battle follows, draws the screen,
 * wires the buttons, and then applies a victory and saves. From there the right button drives
 * everything through toRight: onward by Data::toNext and tonext, or into a revive by reslife,
 * directly for a token or through tolife after the question. Both tonext and reslife take the
 * screen down with leave before handing control to the battle link.
 */
#include "shop/GameOver.h"

#include "data/BattleScreens.h"
#include "data/Data.h"
#include "data/EndRules.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "shop/Rewards.h"
#include "widgets/FramePanel.h"
#include "widgets/MKNumber.h"
#include "widgets/VisibleRect.h"

namespace {

constexpr float kButtonGrow = 20;
constexpr const char* kDigits = "Util/number_huang.png";
constexpr int kRightAligned = 1;
constexpr int kLeftAligned = 2;

}  // namespace

GameOver* GameOver::create(BattleLink* battle) {
  return engine::createWith(&GameOver::initWith, battle);
}

// battle_ has to be set before init runs, because init reads the report through it.
bool GameOver::initWith(BattleLink* battle) {
  battle_ = battle != nullptr ? battle : BattleScreens::runningLink();
  return init();
}

bool GameOver::init() {
  if (!initScreen(kDim)) return false;
  Data* data = Data::sharedData();
  data->initCache(kResultSheets);

  if (battle_ == nullptr) ENGINE_WARN("GameOver: no battle to report; shown as a defeat");
  const BattleReport report = battle_ != nullptr ? battle_->report() : BattleReport{};
  // A copy of the progress as it stood during the battle. applyVictory later moves m_CurLevel and
  // m_Maxlevel on, so the reward and hasNext must come from these values. Level 3 with maxLevel 4
  // and a combo of 20 is a first clear: log10(700) x 50 gives 142, while a replay gives 42.
  BattleOutcome outcome;
  outcome.won = report.won;
  outcome.tower = data->isWushen;
  outcome.curLevel = data->m_CurLevel;
  outcome.maxLevel = data->m_Maxlevel;
  outcome.curWushen = data->m_CurWushen;
  outcome.maxCombo = report.maxCombo;
  isWin = outcome.won;
  reward = battleReward(outcome);
  hasNext = nextBattleAfter(outcome, static_cast<int>(data->mapInfos.size()));

  // initUI reads isWin and reward, and initButtons needs the mapBtn and rightBtn that initUI
  // creates, so this order matters.
  initUI(report.playMinutes, report.playSeconds, outcome.maxCombo);
  initButtons();

  // Paid and saved here, once: the buttons only lead on.
  if (isWin) {
    applyVictory(*data, outcome, reward);
    data->setDate();
  }
  return true;
}

void GameOver::initUI(int minutes, int seconds, int combo) {
  Data* data = Data::sharedData();
  const float k = data->scale;
  const float s = k / data->scaleBase;
  const engine::Point c = VisibleRect::center();
  // Turns design units from the screen's centre into a screen point. Positions scale by k, while
  // frames and numbers are drawn at s, which also divides by scaleBase.
  auto at = [&](float x, float y) { return c + engine::Point(x, y) * k; };
  auto frame = [&](const char* name, engine::Point p) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
    sprite->setPosition(p);
    sprite->setScale(s);
    addChild(sprite, 1);
    return sprite;
  };
  auto number = [&](int value, engine::Point p, int anchor) {
    MKNumber* n = MKNumber::create();
    n->setNumber(value, kDigits, 0, false);
    // An anchor of 0 leaves the number's own default in place.
    if (anchor != 0) n->setAnchor(anchor);
    n->setPosition(p);
    n->setScale(s);
    addChild(n, 1);
    return n;
  };

  addFramePanel(this, c, s, 0);

  // This node sits at the centre, so its children take bare offsets without adding c. At z 0 it
  // stays beneath the sprites and numbers at z 1.
  engine::Node* plates = engine::Node::create();
  plates->setPosition(c);
  addChild(plates, 0);
  struct Plate {
    float x, y, sx, sy;
  };
  // Plates under the map and the next (or revive) buttons; the third plate the layout draws left
  // of the map button holds no button of ours, and stood there empty.
  for (const Plate& p : {Plate{2, -205, 0.6f, 1.0f}, Plate{237, -205, 0.5f, 0.7f}}) {
    engine::Sprite* plate = engine::Sprite::create("bg/kuang02.png");
    plate->setPosition(engine::Point(p.x, p.y) * k);
    plate->setScale(p.sx * k, p.sy * k);
    plates->addChild(plate);
  }
  struct Star {
    const char* file;
    float x, y;
  };
  for (const Star& star : {Star{"bg/xing00.png", -268, 55}, Star{"bg/xing01.png", -264, -80},
                           Star{"bg/xing02.png", 50, 55}}) {
    engine::Sprite* sprite = engine::Sprite::create(star.file);
    sprite->setPosition(engine::Point(star.x, star.y) * k);
    sprite->setScale(k);
    plates->addChild(sprite);
  }

  frame(isWin ? "over_win.png" : "over_lose.png", at(0, 200));

  // The minutes end at the colon and the seconds start after it, so more digits grow outward and
  // the colon can stay put.
  minutesNumber = number(minutes, at(-143, 41), kRightAligned);
  engine::Sprite* colon = engine::Sprite::create("Util/maohao.png");
  colon->setPosition(at(-118, 41));
  colon->setScale(0.6f * s);
  addChild(colon, 1);
  // A single digit gets its leading zero as a separate number: 7 seconds draws 0 at -93 and 7 at
  // -58. secondsNumber then refers to the 7 alone.
  if (seconds < 10) {
    number(0, at(-93, 41), kLeftAligned);
    secondsNumber = number(seconds, at(-58, 41), kLeftAligned);
  } else {
    secondsNumber = number(seconds, at(-93, 41), kLeftAligned);
  }

  comboNumber = number(combo, at(177, 43), 0);
  frame("over_art.png", at(177 + 105, 43));
  rewardNumber = number(reward, at(-38, -96), 0);
  frame("over_money.png", at(-38 + 190, -96));

  mapBtn = frame("over_map1.png", at(0, -205));
  rightBtn = frame(isWin ? "over_next1.png" : "over_rest1.png", at(240, -205));
}

// The map button, then next (or revive), hit 20 units grown; keys reach next first and the back
// key is the map's. The map goes without a click; next clicks once it has acted.
void GameOver::initButtons() {
  // The first name of each pair must match the frame initUI drew on rightBtn, since that is the
  // button's unpressed look.
  const char* right1 = isWin ? "over_next1.png" : "over_rest1.png";
  const char* right2 = isWin ? "over_next2.png" : "over_rest2.png";
  buttons.add({.node = mapBtn,
               .grow = {kButtonGrow, kButtonGrow},
               .look = ButtonLook::frames("over_map1.png", "over_map2.png"),
               .action = [] { Data::sharedData()->toMap(); },
               .back = true,
               .click = Click::none});
  buttons.add({.node = rightBtn,
               .grow = {kButtonGrow, kButtonGrow},
               .look = ButtonLook::frames(right1, right2),
               .action = [this] { toRight(); },
               .click = Click::none,
               .focusRank = -1});
}

void GameOver::toRight() {
  Data* data = Data::sharedData();
  // The branches below can end in leave, which takes this layer off its parent. The extra
  // reference keeps it alive for the playClick at the end.
  const engine::RefPtr<GameOver> keep(this);
  if (isWin) {
    if (!hasNext) {
      // The last level or floor is won: there is no next one to start.
      data->toMap();
      return;
    }
    data->toNext(this, 1);
  } else if (data->buff_relife > 0) {
    // The token is spent and saved before the battle resumes, because reslife takes no payment
    // itself and quitting the revived battle must not bring the token back.
    data->buff_relife -= 1;
    data->setDate();
    reslife();
  } else {
    // The question needs a running engine: a full pause would freeze it.
    engine::Director::getInstance()->resume();
    // Nothing is charged here: tolife runs on the dialog's OK, checks the money and takes it.
    data->toDialog("d_t_money_to_life.png", &GameOver::tolife, this, kConfirmDialog);
  }
  playClick();
}

void GameOver::leave() {
  // Releases the sheets that init loaded, so each successful init is matched by one release when
  // the screen is left this way.
  Data::sharedData()->releaseCache(kResultSheets);
  close();
  // The buttons hold pointers to child sprites and must be dropped before those children are
  // removed. The member pointers own nothing either, so they are nulled afterwards.
  buttons.clear();
  removeAllChildrenWithCleanup(true);
  mapBtn = rightBtn = nullptr;
  minutesNumber = secondsNumber = comboNumber = rewardNumber = nullptr;
}

void GameOver::tonext() {
  // Taken before leave, so the steps after it need no member of a screen that is already gone from
  // its parent.
  BattleLink* battle = battle_;
  leave();
  if (battle == nullptr) {
    ENGINE_WARN("GameOver: no battle to go on with; back to the hub");
    Data::sharedData()->toMap();
    return;
  }
  // init's applyVictory has already moved the level or floor on, so trying again from here plays
  // the next one.
  battle->retry();
}

void GameOver::reslife() {
  BattleLink* battle = battle_;
  leave();
  if (battle == nullptr) {
    ENGINE_WARN("GameOver: no battle to revive in; back to the hub");
    Data::sharedData()->toMap();
    return;
  }
  battle->relife();
}

void GameOver::tolife() {
  Data* data = Data::sharedData();
  // Exactly 500 is enough and leaves 0. With less, the result screen stays up and its buttons
  // still work.
  if (data->m_CurMoney < kReviveCost) {
    ENGINE_LOG("GameOver: %d money is too little to revive", data->m_CurMoney);
    return;
  }
  data->m_CurMoney -= kReviveCost;
  // Saved at once: a restart reloads the save and must not give the money back.
  data->setDate();
  reslife();
}
