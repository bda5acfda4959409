#include "autoplay/Autoplay.h"

#include <algorithm>
#include <cstdio>
#include <typeinfo>
#include <unordered_map>

#include "app/Loading.h"
#include "autoplay/Shopping.h"
#include "battle/GameEngine.h"
#include "battle/Player.h"
#include "battle/StopView.h"
#include "screens/settings/ControlsView.h"
#include "screens/settings/SettingsView.h"
#include "data/Data.h"
#include "data/EndRules.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "screens/GameMap.h"
#include "screens/GameMenu.h"
#include "screens/LevelView.h"
#include "screens/MapRules.h"
#include "screens/MapView.h"
#include "screens/ProgressionRules.h"
#include "screens/hero/Equipemnt.h"
#include "screens/hero/HeroView.h"
#include "screens/skills/SkillView.h"
#include "screens/tasks/TaskRules.h"
#include "screens/tasks/TaskView1.h"
#include "screens/tasks/TaskView2.h"
#include "screens/tasks/TaskView3.h"
#include "screens/upgrade/Equipment.h"
#include "shop/About.h"
#include "shop/BuffView.h"
#include "shop/FanpaiView.h"
#include "shop/GameOver.h"
#include "shop/Help.h"
#include "shop/daily/DayView.h"
#include "shop/store/ShopStore.h"
#include "shop/store/ShopView.h"
#include "shop/tower/WushenT.h"
#include "story/JuqingView.h"
#include "widgets/MyDialog.h"
#include "widgets/ScrollView.h"
#include "widgets/VisibleRect.h"

namespace autoplay {
namespace {

// A screen acted on this often in a row without changing means the bot cannot get past it.
constexpr int kStuckActs = 400;
// Losses in a row on one battle before earlier ones are replayed to grow stronger, and the
// replays at most before it is tried again.
constexpr int kReplayAfter = 3;
constexpr int kMaxReplays = 12;
// Revives spent on one attempt at most: past that the battle is better lost and retried.
constexpr int kMaxRevives = 2;
// The tour: detours made for a sight that never shows before it is given up, and the acts on the
// shop before its pages are given up.
constexpr int kMaxDetours = 3;
constexpr int kTourShopActs = 60;
// Wheel notches that take the map from any zoom to its smallest.
constexpr float kZoomOutNotches = 20;
// The first battle's hero waits this long for the buff guide (it comes at 20 s or half blood).
constexpr int kGuideWaitSeconds = 25;
// A battle with no end after this much game time means the bot cannot finish it.
constexpr unsigned long long kBattleFrameLimit = 60ull * 60 * 20;

// Why the story asked for has nothing to play ("is missing", "does not read", "holds no level"),
// or empty when the level table has a level. An element without an id reads as a blank record,
// so an empty array gives one that is no level.
std::string levelTableProblem(const Data& data, int untilLevel) {
  if (untilLevel <= 0) return "";
  const auto& levels = data.mapInfos;
  if (std::any_of(levels.begin(), levels.end(), [](const MapInfo& m) { return m.mapId >= 0; })) {
    return "";
  }
  if (!engine::FileUtils::getInstance().isFileExist(Data::kLevelTable)) return "is missing";
  return levels.empty() ? "does not read" : "holds no level";
}

template <class T>
Autoplay::Screen screen(const char* name, void (Autoplay::*act)(engine::Node*)) {
  return {name, std::type_index(typeid(T)), act};
}

std::pair<int, int> key(BattleKind kind, int index) {
  return {kind == BattleKind::tower ? 1 : 0, index};
}

}  // namespace

const std::vector<Autoplay::Screen>& Autoplay::screens() {
  // Overlays first: the first handler whose screen is up acts.
  static const std::vector<Screen> kScreens = {
      screen<MyDialog>("dialog", &Autoplay::onDialog),
      screen<Store_Dialog>("shop dialog", &Autoplay::onStoreDialog),
      screen<TaskView3>("task detail", &Autoplay::onTaskDetail),
      screen<TaskView2>("task list", &Autoplay::onTaskList),
      screen<TaskView1>("task notice", &Autoplay::onTaskNotice),
      screen<FanpaiView>("card flip", &Autoplay::onCardFlip),
      screen<GameOver>("result", &Autoplay::onResult),
      screen<ControlsView>("controls page", &Autoplay::onControlsPage),
      screen<SettingsView>("settings", &Autoplay::onSettings),
      screen<StopView>("pause menu", &Autoplay::onPauseMenu),
      screen<BuffView>("buff panel", &Autoplay::onBuffPanel),
      screen<DayView>("daily reward", &Autoplay::onDailyReward),
      screen<LifeView>("lives", &Autoplay::onLives),
      screen<EveryView>("daily challenge", &Autoplay::onDailyChallenge),
      screen<Equipment>("upgrade", &Autoplay::onUpgrade),
      screen<SkillView>("skill tree", &Autoplay::onSkillTree),
      screen<Equipemnt>("item panel", &Autoplay::onItemPanel),
      screen<HeroView>("hero", &Autoplay::onHero),
      screen<ShopView>("shop", &Autoplay::onShop),
      screen<WushenT2>("floor list", &Autoplay::onFloorList),
      screen<WushenT>("tower panel", &Autoplay::onTowerPanel),
      screen<LevelView>("level panel", &Autoplay::onLevelPanel),
      screen<JuqingView>("dialogue", &Autoplay::onDialogue),
      screen<GameEngine>("battle", &Autoplay::onBattle),
      screen<Loading>("loading", &Autoplay::onWait),
      screen<Help>("help", &Autoplay::onTapAway),
      screen<About>("about", &Autoplay::onTapAway),
      screen<GameMap>("hub", &Autoplay::onHub),
      screen<GameMenu>("title", &Autoplay::onTitle),
  };
  return kScreens;
}

Autoplay::Autoplay(AutoplaySetup setup) : setup_(std::move(setup)) {
  reportRefused_ = !setup_.reportPath.empty() && !report_.open(setup_.reportPath);
}

void Autoplay::say(const std::string& line) {
  if (setup_.progress != nullptr) *setup_.progress << "autoplay: " << line << std::endl;
}

void Autoplay::tap(const engine::Node* node, int pause) {
  if (node == nullptr) return;
  fingers_.tap(screenCentre(node));
  wait_ = pause;
}

int Autoplay::storyWon() const {
  const Data* data = Data::sharedData();
  return std::clamp(std::max(data->m_Maxlevel - 1, levelsWon_), 0,
                    static_cast<int>(data->mapInfos.size()));
}

int Autoplay::towerWon() const {
  return std::max({0, Data::sharedData()->m_MaxWushen - 1, floorsWon_});
}

bool Autoplay::nextTarget(Target& t) const {
  const int levels = std::min<int>(setup_.untilLevel, static_cast<int>(Data::sharedData()->mapInfos.size()));
  if (storyWon() < levels) {
    t = {BattleKind::level, storyWon()};
  } else if (towerWon() < setup_.untilFloor) {
    t = {BattleKind::tower, towerWon()};
  } else {
    return false;
  }
  // A battle that keeps being lost: earlier ones, for money and experience.
  if (replayDepth_ > 0) t.index = std::max(0, t.index - replayDepth_);
  return true;
}

std::string Autoplay::equipment() const {
  const Data* data = Data::sharedData();
  std::string out;
  for (int slot = 0; slot < 6; ++slot) {
    const int id = data->equiment_used[slot];
    if (!out.empty()) out += "/";
    if (id < 0 || id >= static_cast<int>(data->goodsInfos.size())) {
      out += "-";
      continue;
    }
    out += std::to_string(id) + "L" + std::to_string(data->goodsInfos[static_cast<size_t>(id)].level);
  }
  return out;
}

void Autoplay::finish(bool stuck, std::string why) {
  if (done_) return;
  const std::string missed = missedSights();
  if (!stuck && !missed.empty()) {
    // A tour that left sights out has not shown what it was asked for.
    stuck = true;
    why += "; the tour missed " + missed;
  }
  done_ = true;
  stuck_ = stuck;
  brain_.letGo(fingers_);
  char line[256];
  std::snprintf(line, sizeof line, "%s: %s; game %.0f s", stuck ? "stuck" : "done", why.c_str(),
                static_cast<double>(frames_) / 60.0);
  say(line);
  if (stuck) ENGINE_ERROR("autoplay: %s", why.c_str());
  engine::Director::getInstance()->end();
}

std::string Autoplay::whereItIs() const {
  std::string where;
  Target next;
  if (inBattle_) {
    const auto it = tries_.find(key(current_.kind, current_.index));
    where = std::string("in ") + kindName(current_.kind) + " " + std::to_string(current_.index + 1) +
            " (try " + std::to_string(it != tries_.end() ? it->second : 1) + ")";
  } else if (nextTarget(next)) {
    where = std::string("between battles, ") + kindName(next.kind) + " " +
            std::to_string(next.index + 1) + " next";
  } else {
    where = "with everything asked for won";
  }
  const int levels =
      std::min<int>(setup_.untilLevel, static_cast<int>(Data::sharedData()->mapInfos.size()));
  return where + "; story " + std::to_string(std::min(storyWon(), levels)) + " of " +
         std::to_string(levels) + " won, tower " +
         std::to_string(std::min(towerWon(), setup_.untilFloor)) + " of " +
         std::to_string(setup_.untilFloor) + " won";
}

// --- the frame ---------------------------------------------------------------------------------

const Autoplay::Screen* Autoplay::screenUp(engine::Node*& node) const {
  // By exact class, looked up once per layer: the scan runs every frame of a battle, and a
  // dynamic_cast of every layer against every screen cost more than the battle itself. Each
  // class is looked up by name once, then by the address of its type_info.
  static const std::unordered_map<std::type_index, size_t> kIndex = [] {
    std::unordered_map<std::type_index, size_t> index;
    for (size_t i = 0; i < screens().size(); ++i) index.emplace(screens()[i].type, i);
    return index;
  }();
  static std::unordered_map<const std::type_info*, size_t> seen;
  const size_t none = screens().size();
  size_t best = none;
  for (engine::Node* n : screenLayers()) {
    const std::type_info& type = typeid(*n);
    auto it = seen.find(&type);
    if (it == seen.end()) {
      const auto known = kIndex.find(std::type_index(type));
      it = seen.emplace(&type, known != kIndex.end() ? known->second : none).first;
    }
    if (it->second < best) {
      best = it->second;
      node = n;
    }
  }
  return best < none ? &screens()[best] : nullptr;
}

void Autoplay::frame() {
  if (done_) return;
  if (reportRefused_) {
    // Asked for a report that cannot be written: playing on would lose what was asked for.
    finish(true, "the report " + setup_.reportPath + " cannot be written");
    return;
  }
  if (frames_ == 0) {
    // Nothing to play is no win: the run fails, naming the table.
    const std::string problem = levelTableProblem(*Data::sharedData(), setup_.untilLevel);
    if (!problem.empty()) {
      finish(true, std::string("the level table ") + Data::kLevelTable + " " + problem +
                       ": nothing to play");
      return;
    }
  }
  ++frames_;
  fingers_.feed();
  engine::Node* node = nullptr;
  const Screen* up = screenUp(node);
  if (inBattle_ && frames_ - lastProgressFrame_ > kBattleFrameLimit) {
    finish(true, "a battle went on for over 20 minutes of game time");
    return;
  }
  if (lookAround(up, node) || done_) return;
  if (up == nullptr) return;  // the splash, or a scene between two screens
  if (up->act == &Autoplay::onBattle) {
    // The battle is played every frame; the screens at the player's pace.
    (this->*up->act)(node);
    return;
  }
  brain_.letGo(fingers_);
  if (fingers_.busy() || --wait_ > 0) return;
  if (up->name == lastScreen_) {
    if (++sameScreenActs_ > kStuckActs) {
      finish(true, std::string("the ") + up->name + " screen does not go away");
      return;
    }
  } else {
    lastScreen_ = up->name;
    sameScreenActs_ = 0;
  }
  (this->*up->act)(node);
}

// --- battles -----------------------------------------------------------------------------------

void Autoplay::beginBattle(GameEngine& battle) {
  Data* data = Data::sharedData();
  inBattle_ = true;
  expectBattle_ = false;
  current_ = {data->isWushen ? BattleKind::tower : BattleKind::level,
              data->isWushen ? data->m_CurWushen : data->m_CurLevel};
  ++tries_[key(current_.kind, current_.index)];
  tally_ = {};
  brain_.reset();
  startMoney_ = data->m_CurMoney;
  spent_ = revives_ = exp_ = 0;
  lastEx_ = data->m_CurEx;
  lastLevel_ = data->m_HeroLevel;
  lastExpToNext_ = battle.player != nullptr ? battle.player->expToNext : 0;
  lastProgressFrame_ = frames_;
  shopDone_ = upgradeDone_ = skillDone_ = heroDone_ = false;
}

void Autoplay::endBattle(bool won, int bloodLeft) {
  Data* data = Data::sharedData();
  inBattle_ = false;
  const auto k = key(current_.kind, current_.index);
  BattleRow row;
  row.kind = current_.kind;
  row.number = current_.index + 1;
  row.won = won;
  row.tries = tries_[k];
  row.gameSeconds = seconds_;
  row.bloodLeft = bloodLeft;
  row.potionsUsed = tally_.potionsUsed;
  row.revivesUsed = revives_;
  row.damageDealt = tally_.damageDealt;
  row.damageTaken = tally_.damageTaken;
  row.moneyEarned = data->m_CurMoney - startMoney_ + spent_;
  row.expEarned = exp_;
  row.heroLevel = data->m_HeroLevel;
  row.equipment = equipment();
  report_.write(row);

  char line[256];
  std::snprintf(line, sizeof line, "%s %d try %d: %s in %d s, blood %d%%, hero level %d, game %02llu:%02llu:%02llu",
                kindName(row.kind), row.number, row.tries, won ? "win" : "lose", row.gameSeconds,
                row.bloodLeft, row.heroLevel, frames_ / 216000, frames_ / 3600 % 60,
                frames_ / 60 % 60);
  say(line);

  const bool replay = replayDepth_ > 0;
  if (won) {
    int& count = current_.kind == BattleKind::tower ? floorsWon_ : levelsWon_;
    count = std::max(count, current_.index + 1);
    streak_[k] = 0;
    // Replays go on until the hero has grown (a level, a purchase, an upgrade), then the hard
    // battle is tried again.
    if (replay && (strength() != strengthAtReplay_ || ++replays_ >= kMaxReplays)) replayDepth_ = 0;
    return;
  }
  if (replay) {
    // Even the easier battle is lost: one easier still.
    replayDepth_ = std::min(replayDepth_ + 1, std::max(1, current_.index + replayDepth_));
    if (++replays_ >= kMaxReplays) replayDepth_ = 0;
    return;
  }
  ++losses_[k];
  if (losses_[k] >= setup_.maxLosses) {
    finish(true, std::string(kindName(row.kind)) + " " + std::to_string(row.number) + " lost " +
                     std::to_string(losses_[k]) + " times");
    return;
  }
  if (++streak_[k] >= kReplayAfter && current_.index > 0) {
    streak_[k] = 0;
    replayDepth_ = 1;
    replays_ = 0;
    strengthAtReplay_ = strength();
  }
}

std::vector<int> Autoplay::strength() const {
  const Data* data = Data::sharedData();
  std::vector<int> s = {data->m_HeroLevel};
  for (int k = 0; k < 6; ++k) {
    s.push_back(data->equiment_used[k]);
    s.push_back(data->equiment_level[k]);
  }
  for (int j = 0; j < 2; ++j) s.push_back(data->skill_used[std::clamp(data->weapon_id, 0, 2)][j]);
  return s;
}

void Autoplay::onBattle(engine::Node* n) {
  auto& battle = *static_cast<GameEngine*>(n);
  Data* data = Data::sharedData();
  if (battle.battleState == kFighting && battle.player != nullptr) {
    if (!inBattle_ || (expectBattle_ && !reviving_)) beginBattle(battle);
    reviving_ = false;
    // Experience as the bar shows it, across level-ups.
    if (data->m_HeroLevel != lastLevel_) {
      exp_ += std::max(0, lastExpToNext_ - lastEx_) + data->m_CurEx;
    } else if (data->m_CurEx > lastEx_) {
      exp_ += data->m_CurEx - lastEx_;
    }
    lastEx_ = data->m_CurEx;
    lastLevel_ = data->m_HeroLevel;
    lastExpToNext_ = battle.player->expToNext;
    lastBlood_ = std::max(0, battle.player->getCurrentBlood());
    lastFull_ = std::max(1, battle.player->getTotalBlood());
    seconds_ = battle.playMinutes * 60 + battle.playSeconds;
  }
  if (tourBattle(battle)) return;
  brain_.think(battle, fingers_, tally_);
}

// --- screens -----------------------------------------------------------------------------------

void Autoplay::onWait(engine::Node*) {}

void Autoplay::onTapAway(engine::Node*) {
  fingers_.tap(VisibleRect::center());
  wait_ = 60;
}

void Autoplay::onTitle(engine::Node* n) {
  auto& menu = *static_cast<GameMenu*>(n);
  if (tourTitle(menu)) return;
  // A save that has a game goes on from it; a fresh one starts the story.
  tap(Data::sharedData()->isOneGame ? menu.continueBtn : menu.newBtn, 60);
}

void Autoplay::onDailyReward(engine::Node* n) { tap(static_cast<DayView*>(n)->getClaimButton()); }
void Autoplay::onLives(engine::Node* n) { tap(static_cast<LifeView*>(n)->getButton()); }
void Autoplay::onDailyChallenge(engine::Node* n) {
  tap(static_cast<EveryView*>(n)->getCloseButton());
}

void Autoplay::onDialog(engine::Node* n) {
  auto& dialog = *static_cast<MyDialog*>(n);
  if (dialog.getKind() == 0) {
    // Questions: the bot's own (the revive) get OK; any other (leave the game?) is declined.
    tap(wantOk_ ? dialog.getOkBtn() : dialog.getCancelBtn(), 30);
    wantOk_ = false;
  } else if (dialog.getKind() == 1) {
    fingers_.tap(VisibleRect::center());
    wait_ = 30;
  } else {
    tap(dialog.getOkBtn(), 30);
  }
}

void Autoplay::onTaskNotice(engine::Node* n) { tap(static_cast<TaskView1*>(n)->continueBtn); }
void Autoplay::onTaskList(engine::Node* n) {
  auto& list = *static_cast<TaskView2*>(n);
  const Data* data = Data::sharedData();
  if (wants(Sight::taskDetail)) {
    detour(Sight::taskDetail);
    tap(list.lookBtns[0]);
    return;
  }
  // A task whose goal is reached pays when claimed on its detail screen: once a list, each.
  for (int i = 0; i < kTaskCount; ++i) {
    const TaskProgress p = taskProgress(*data, i);
    if ((tasksLooked_ & (1u << i)) != 0 || !p.claimable || p.progress < p.target) continue;
    tasksLooked_ |= 1u << i;
    tap(list.lookBtns[static_cast<size_t>(i)]);
    return;
  }
  tasksLooked_ = 0;
  tap(list.closeBtn);
}

void Autoplay::onTaskDetail(engine::Node* n) {
  auto& detail = *static_cast<TaskView3*>(n);
  const TaskProgress p = taskProgress(*Data::sharedData(), detail.taskIndex);
  if (detail.claimable && p.claimable && p.progress >= p.target) {
    tap(detail.getBtn, 30);
  } else {
    tap(detail.backBtn);
  }
}

void Autoplay::onCardFlip(engine::Node* n) {
  auto& flip = *static_cast<FanpaiView*>(n);
  if (flip.turned < 0) {
    tap(flip.cards[0].card, 40);
  } else if (flip.backBtn != nullptr && flip.backBtn->isVisible()) {
    tap(flip.backBtn, 30);
  }
}

void Autoplay::onResult(engine::Node* n) {
  auto& result = *static_cast<GameOver*>(n);
  Data* data = Data::sharedData();
  if (!inBattle_) {
    // A result the bot did not play (a run started on one): leave it for the hub.
    tap(result.mapBtn, 60);
    return;
  }
  if (!result.isWin) {
    const bool token = data->buff_relife > 0;
    // Paid revives only with money to spare: the money kept for the next piece of gear buys
    // more than one more try.
    const int goal = gearGoal(*data);
    const int keep = goal >= 0 ? shopPrice(*data, goal) : 0;
    const bool spare = data->m_CurMoney >= kReviveCost + keep;
    if (revives_ < kMaxRevives && (token || spare)) {
      ++revives_;
      if (!token) {
        spent_ += kReviveCost;
        wantOk_ = true;
      }
      reviving_ = true;
      tap(result.rightBtn, 30);
      return;
    }
    endBattle(false, 0);
    if (!done_) tap(result.mapBtn, 60);
    return;
  }
  const int blood = lastBlood_ * 100 / lastFull_;
  endBattle(true, blood);
  if (done_) return;
  Target next;
  if (!nextTarget(next)) {
    // The tour ends on the title: the hub's back button leads there.
    if (touring() && !missedSights().empty()) {
      tap(result.mapBtn, 60);
    } else {
      finish(false, "every asked-for level and floor is won");
    }
    return;
  }
  // Straight on when the next battle is the one the result screen offers and nothing is worth
  // buying first; else the hub.
  const bool same = next.kind == current_.kind && next.index == current_.index + 1;
  const bool spend = nextPurchase(*data) >= 0 || nextWear(*data) >= 0 || nextUpgrade(*data) >= 0;
  if (result.hasNext && same && !spend) {
    expectBattle_ = true;
    tap(result.rightBtn, 60);
  } else {
    tap(result.mapBtn, 60);
  }
}

void Autoplay::onPauseMenu(engine::Node* n) {
  auto& menu = *static_cast<StopView*>(n);
  if (touring() && wants(Sight::restartQuestion)) {
    // Restart asks first; the question is declined (onDialog) and the fight goes on.
    detour(Sight::restartQuestion);
    tap(menu.restartButton, 30);
    return;
  }
  tap(menu.continueButton);
}

void Autoplay::onSettings(engine::Node* n) {
  auto& settings = *static_cast<SettingsView*>(n);
  if (touring() && wants(Sight::controlsPage)) {
    detour(Sight::controlsPage);
    tap(settings.keysButton, 30);
    return;
  }
  tap(settings.closeButton, 30);
}

void Autoplay::onControlsPage(engine::Node* n) {
  tap(static_cast<ControlsView*>(n)->closeButton, 30);
}

void Autoplay::onBuffPanel(engine::Node* n) {
  auto& panel = *static_cast<BuffView*>(n);
  // The guide's free tier; the bot buys no other.
  tap(panel.isGuide ? panel.tierButtons[2] : panel.closeButton, 72);
}

void Autoplay::onDialogue(engine::Node*) {
  fingers_.tap(VisibleRect::center());
  wait_ = 20;
}

void Autoplay::onUpgrade(engine::Node* n) {
  auto& screen = *static_cast<Equipment*>(n);
  Data* data = Data::sharedData();
  // Wear the better piece first, then upgrade the weapon in hand.
  bool wear = true;
  int item = nextWear(*data);
  if (item < 0) {
    wear = false;
    item = nextUpgrade(*data);
  }
  if (item < 0 || sameScreenActs_ > 60) {
    upgradeDone_ = true;
    tap(screen.closeBtn, 30);
    return;
  }
  const GoodsInfo& g = data->goodsInfos[static_cast<size_t>(item)];
  if (screen.goodsType != g.goodsType) {
    tap(screen.typeTabs[g.goodsType]);
  } else if (screen.goodsClass != g.goodsClass) {
    tap(screen.classTabs[g.goodsClass]);
  } else if (screen.selected != g.goodsId) {
    tap(screen.itemIcons[g.goodsId]);
  } else if (wear) {
    tap(screen.useBtn, 30);
  } else {
    // The upgrade effect plays before the level goes up.
    tap(screen.upgradeBtn, 90);
  }
}

void Autoplay::onSkillTree(engine::Node* n) {
  auto& screen = *static_cast<SkillView*>(n);
  Data* data = Data::sharedData();
  int slot = 0;
  const int skill = nextSkill(*data, slot);
  const int w = std::clamp(data->weapon_id, 0, 2);
  if (skill < 0 || sameScreenActs_ > 40) {
    skillDone_ = true;
    tap(screen.closeBtn, 30);
    return;
  }
  const bool full = data->skill_used[w][0] >= 0 && data->skill_used[w][1] >= 0;
  if (screen.skillClass != w) {
    tap(screen.classTabs[w]);
  } else if (screen.selected != skill) {
    tap(screen.skillIcons[skill]);
  } else if (full && screen.targetSlot != slot) {
    tap(screen.slotIcons[slot]);
  } else {
    tap(screen.useBtn, 30);
  }
}

namespace {

// The shop's page of a tag, among the pages its strip holds.
store* shopPage(engine::Node* from, int tag) {
  for (engine::Node* child : from->getChildren()) {
    if (auto* page = dynamic_cast<store*>(child); page != nullptr && page->getTag() == tag) return page;
    if (store* page = shopPage(child, tag)) return page;
  }
  return nullptr;
}

}  // namespace

void Autoplay::onShop(engine::Node* n) {
  auto& shop = *static_cast<ShopView*>(n);
  Data* data = Data::sharedData();
  ScrollView* scroll = shop.getScroll();
  if (scroll == nullptr || scroll->isBusyNow()) return;
  const int firstTag[] = {kWeaponPages, kArmourPages, kSkillPages, kFirstOfferPage};
  if (ShopView::guideActive()) {
    // The first visit's guide: only the first card of the page shown counts.
    if (store* page = shopPage(&shop, firstTag[shop.getTab()] + scroll->getPage())) tap(page->getCard(0));
    return;
  }
  if (tourShop(shop)) return;
  const int item = nextPurchase(*data);
  if (item < 0 || ++shopTries_ > 40) {
    shopDone_ = true;
    shopTries_ = 0;
    tap(shop.getBackButton(), 30);
    return;
  }
  const GoodsInfo& g = data->goodsInfos[static_cast<size_t>(item)];
  if (shop.getTab() != g.goodsType) {
    tap(shop.getTabButton(g.goodsType));
    return;
  }
  if (scroll->getPage() != g.goodsId) {
    turnPage(*scroll, g.goodsId);
    return;
  }
  if (store* page = shopPage(&shop, firstTag[g.goodsType] + g.goodsId)) {
    tap(page->getBuyButton(g.goodsClass), 30);
  }
}

void Autoplay::onHero(engine::Node* n) {
  auto& hero = *static_cast<HeroView*>(n);
  const int item = nextDiscard(*Data::sharedData());
  if (item >= 0 && sameScreenActs_ < 30) {
    // The item's cell on the bag's pages: its panel offers to throw it away.
    for (int page = 0; page < 3; ++page) {
      if (hero.page != page) continue;
      for (engine::Sprite* cell : hero.cells) {
        if (cell != nullptr && cell->isVisible() && cell->getTag() == item) {
          tap(cell, 30);
          return;
        }
      }
      if (page < 2) {
        tap(hero.pageTabs[page + 1]);
        return;
      }
    }
  }
  heroDone_ = true;
  tap(hero.closeBtn, 30);
}

void Autoplay::onItemPanel(engine::Node* n) {
  auto& panel = *static_cast<Equipemnt*>(n);
  // Opened to throw the item away: the question that follows gets OK.
  if (panel.getTag() == nextDiscard(*Data::sharedData()) && panel.deleteBtn != nullptr &&
      panel.deleteBtn->isVisible()) {
    wantOk_ = true;
    tap(panel.deleteBtn, 30);
    return;
  }
  // Anywhere outside the panel closes it.
  fingers_.tap(engine::Point(10, 10));
  wait_ = 30;
}

void Autoplay::onStoreDialog(engine::Node* n) {
  // The bot opens a purchase only for what it means to buy; an information card just closes.
  tap(static_cast<Store_Dialog*>(n)->getOkBtn(), 30);
}

void Autoplay::onTowerPanel(engine::Node* n) {
  tap(static_cast<WushenT*>(n)->getStartButton(), 30);
}

namespace {

// The floor list's page of three floor cards that starts at `tag`.
w_boss* floorPage(engine::Node* from, int tag) {
  for (engine::Node* child : from->getChildren()) {
    if (auto* page = dynamic_cast<w_boss*>(child); page != nullptr && page->getTag() == tag) return page;
    if (w_boss* page = floorPage(child, tag)) return page;
  }
  return nullptr;
}

constexpr int kFloorsPerPage = 3;

}  // namespace

void Autoplay::onFloorList(engine::Node* n) {
  auto& list = *static_cast<WushenT2*>(n);
  Data* data = Data::sharedData();
  Target t;
  if (!nextTarget(t) || t.kind != BattleKind::tower) {
    tap(list.getCloseButton(), 30);
    return;
  }
  ScrollView* scroll = list.getScroll();
  if (data->m_CurWushen != t.index && scroll != nullptr) {
    // The list preselects the floor after the last one won; an earlier one is picked by hand.
    if (scroll->isBusyNow()) return;
    const int page = t.index / kFloorsPerPage;
    if (scroll->getPage() != page) {
      const engine::Point from = VisibleRect::center();
      const float dx = (scroll->getPage() < page ? -220.0f : 220.0f) * data->scale;
      fingers_.drag(from, from + engine::Point(dx, 0), 10);
      wait_ = 30;
    } else if (w_boss* cards = floorPage(&list, page * kFloorsPerPage)) {
      tap(cards->getSelection(t.index % kFloorsPerPage));
    }
    return;
  }
  expectBattle_ = true;
  tap(list.getStartButton(), 60);
}

void Autoplay::onLevelPanel(engine::Node* n) {
  auto& panel = *static_cast<LevelView*>(n);
  Target t;
  if (!nextTarget(t) || t.kind != BattleKind::level || Data::sharedData()->m_CurLevel != t.index) {
    tap(panel.closeBtn, 30);
    return;
  }
  expectBattle_ = true;
  tap(panel.startBtn, 60);
}

void Autoplay::onHub(engine::Node* n) {
  auto& hub = *static_cast<GameMap*>(n);
  Data* data = Data::sharedData();
  if (hub.getChildByTag(GameMap::kTeachTag) != nullptr) {
    // The tutorial: a tap a step.
    fingers_.tap(VisibleRect::center());
    wait_ = 60;
    return;
  }
  if (tourHub(hub)) return;
  Target t;
  if (!nextTarget(t)) {
    finish(false, "every asked-for level and floor is won");
    return;
  }
  // Spend first: room in the bag, the shop, then wearing and upgrading, then the skill slots.
  int slot = 0;
  if (!heroDone_ && nextDiscard(*data) >= 0) {
    tap(hub.heroBtn, 40);
    return;
  }
  if (!shopDone_ && nextPurchase(*data) >= 0) {
    tap(hub.shopBtn, 40);
    return;
  }
  if (!upgradeDone_ && (nextWear(*data) >= 0 || nextUpgrade(*data) >= 0)) {
    tap(hub.goodsBtn, 40);
    return;
  }
  if (!skillDone_ && nextSkill(*data, slot) >= 0) {
    tap(hub.skillBtn, 40);
    return;
  }
  if (t.kind == BattleKind::tower) {
    tap(hub.wushenBtn, 40);
    return;
  }
  MapView* map = hub.mapView;
  engine::Sprite* icon = t.index == data->m_Maxlevel - 1 && map->startMarker != nullptr
                             ? map->startMarker
                             : map->levelIcons[t.index];
  const engine::Point p = screenCentre(icon);
  const float margin = 160 * data->scale;
  bool blocked = !onScreen(p, margin);
  for (const engine::Rect& r : data->hubButtonRects) blocked = blocked || r.containsPoint(p);
  if (blocked && sameScreenActs_ % 4 != 3) {
    // Bring the level into view: drag the map from the middle of the screen.
    const engine::Point from = VisibleRect::center();
    engine::Point d = from - p;
    const float cap = 300 * data->scale;
    d.x = std::clamp(d.x, -cap, cap);
    d.y = std::clamp(d.y, -cap, cap);
    fingers_.drag(from, from + d, 12);
    wait_ = 20;
    return;
  }
  tap(icon, 30);
}

}  // namespace autoplay

namespace autoplay {

// --- the tour ----------------------------------------------------------------------------------

bool Autoplay::wants(Sight s) const {
  const auto i = static_cast<size_t>(s);
  return touring() && !shot_[i] && detours_[i] < kMaxDetours;
}

void Autoplay::detour(Sight s) { ++detours_[static_cast<size_t>(s)]; }

std::string Autoplay::missedSights() const {
  std::string out;
  if (!touring()) return out;
  for (const SightInfo& info : sights()) {
    if (shot_[static_cast<size_t>(info.sight)]) continue;
    out += (out.empty() ? "" : ", ") + std::string(info.name);
  }
  return out;
}

bool Autoplay::lookAround(const Screen* up, engine::Node* node) {
  if (!touring()) return false;
  // The screen up; with none of the player's (the intro) the first layer a sight is about.
  engine::Node* top = up != nullptr ? node : nullptr;
  if (top == nullptr) {
    for (engine::Node* n : screenLayers()) {
      for (const SightInfo& info : sights()) {
        if (info.layer == std::type_index(typeid(*n))) top = n;
      }
      if (top != nullptr) break;
    }
  }
  int showing = -1;
  for (size_t i = 0; top != nullptr && i < sights().size(); ++i) {
    const SightInfo& info = sights()[i];
    if (!shot_[i] && info.layer == std::type_index(typeid(*top)) && info.shows(top)) {
      showing = static_cast<int>(i);
      break;
    }
  }
  if (showing != settling_) {
    settling_ = showing;
    settled_ = 0;
  }
  if (showing < 0) return false;
  if (settled_++ < sights()[static_cast<size_t>(showing)].settle) return true;
  const SightInfo& info = sights()[static_cast<size_t>(showing)];
  shot_[static_cast<size_t>(showing)] = true;
  settling_ = -1;
  if (!setup_.shot(info)) {
    finish(true, std::string("the shot of the ") + info.name + " could not be kept");
    return true;
  }
  say(std::string("shot ") + info.name);
  return false;
}

bool Autoplay::tourTitle(GameMenu& menu) {
  if (!touring()) return false;
  if (wants(Sight::help)) {
    detour(Sight::help);
    tap(menu.helpBtn, 60);
    return true;
  }
  if (wants(Sight::about)) {
    detour(Sight::about);
    tap(menu.aboutBtn, 60);
    return true;
  }
  if (wants(Sight::settings) || wants(Sight::controlsPage)) {
    detour(Sight::settings);
    tap(menu.settingsBtn, 60);
    return true;
  }
  if (wants(Sight::exitQuestion)) {
    // The back key asks whether to leave; the question is declined.
    detour(Sight::exitQuestion);
    engine::Director::getInstance()->queueBackKey();
    wait_ = 30;
    return true;
  }
  Target t;
  if (Data::sharedData()->isOneGame && !nextTarget(t) && wants(Sight::newGameQuestion)) {
    detour(Sight::newGameQuestion);
    tap(menu.newBtn, 30);
    return true;
  }
  return false;
}

bool Autoplay::tourHub(GameMap& hub) {
  if (!touring()) return false;
  // The map from afar, once the hub after level 3 is shot: the wheel all the way out (a new
  // hub starts at its own zoom again).
  if (wants(Sight::hubZoomedOut) && shot_[static_cast<size_t>(Sight::hubAfterLevel3)] &&
      hub.mapView->getScale() > maprules::kMinMapScale + 1e-3f) {
    detour(Sight::hubZoomedOut);
    engine::Director::getInstance()->queueWheel(-kZoomOutNotches);
    wait_ = 10;
    return true;
  }
  // The hub's screens once the first win has brought the guide through its buttons.
  const struct {
    Sight sight;
    engine::Sprite* button;
  } stops[] = {{Sight::hero, hub.heroBtn},
               {Sight::upgrade, hub.goodsBtn},
               {Sight::skillTree, hub.skillBtn},
               {Sight::shopWeapons, hub.shopBtn}};
  if (storyWon() >= 1) {
    for (const auto& stop : stops) {
      // The shop's visits count against its first page; any page not shot yet calls for one.
      bool wanted = wants(stop.sight);
      if (stop.sight == Sight::shopWeapons && detours_[static_cast<size_t>(stop.sight)] < kMaxDetours) {
        for (const ShopStop& page : shopStops()) wanted = wanted || wants(page.sight);
      }
      if (!wanted) continue;
      detour(stop.sight);
      tap(stop.button, 40);
      return true;
    }
  }
  Target t;
  if (!nextTarget(t) && wants(Sight::newGameQuestion)) {
    // Back to the title for its question to a save that has a game.
    tap(hub.backBtn, 60);
    return true;
  }
  return false;
}

void Autoplay::turnPage(const ScrollView& scroll, int page) {
  // A swipe over the pages: right to left goes on to the next page.
  const float s = Data::sharedData()->scale;
  const engine::Point from = VisibleRect::center() + engine::Point(0, -20 * s);
  const float dx = (scroll.getPage() < page ? -220.0f : 220.0f) * s;
  fingers_.drag(from, from + engine::Point(dx, 0), 10);
  wait_ = 30;
}

bool Autoplay::tourShop(ShopView& shop) {
  if (!touring() || sameScreenActs_ > kTourShopActs) return false;
  ScrollView& scroll = *shop.getScroll();
  for (const ShopStop& stop : shopStops()) {
    if (!wants(stop.sight)) continue;
    if (shop.getTab() != stop.tab) {
      tap(shop.getTabButton(stop.tab));
    } else if (scroll.getPage() != stop.page) {
      turnPage(scroll, stop.page);
    } else if (stop.sight == Sight::reviveInfo) {
      // The revive tokens' information card opens from their picture.
      const int tag = kFirstOfferPage + stop.page;
      store* page = shopPage(&shop, tag);
      for (int k = 0; page != nullptr && k < offerCount(tag); ++k) {
        if (offerDialogTag(tag, k) == kReviveOfferTag) tap(page->getIcon(k), 30);
      }
      detour(stop.sight);
    } else {
      // The page is up: its shot comes once it has settled.
      wait_ = 10;
    }
    return true;
  }
  return false;
}

bool Autoplay::tourBattle(GameEngine& battle) {
  if (!touring() || battle.battleState != kFighting || battle.isTeaching) return false;
  const Data* data = Data::sharedData();
  if (wants(Sight::buffGuide) && data->view_equip_index == 0 && !data->isWushen &&
      battle.playMinutes == 0 && battle.playSeconds <= kGuideWaitSeconds) {
    // The first battle's hero stands and waits for the buff guide, which the road's quick wins
    // never meet.
    brain_.letGo(fingers_);
    return true;
  }
  if (wants(Sight::pauseMenu) && storyWon() >= 1 && !battle.isPaused && data->view_equip_index != 1 &&
      battle.pauseButton != nullptr && !fingers_.busy() &&
      !engine::Director::getInstance()->isPaused()) {
    detour(Sight::pauseMenu);
    brain_.letGo(fingers_);
    fingers_.tap(screenCentre(battle.pauseButton));
    return true;
  }
  return false;
}

}  // namespace autoplay
