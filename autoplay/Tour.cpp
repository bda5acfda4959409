/*
 * Recognises which of the tour's sights is up by pairing a layer class with a yes-or-no test of
 * that layer's state. screenLayers() flattens the running scene into a list, and a row of sights()
 * gives the class to look for, the frames to settle and the test. A layer's type must be matched
 * before its row's test is called, because the tests cast the node without checking it. Several
 * tests also read the shared Data record or look for a second layer, so an answer holds just for
 * the moment it is asked.
 */
#include "autoplay/Tour.h"

#include <typeinfo>
#include <unordered_map>

#include "battle/GameEngine.h"
#include "battle/StopView.h"
#include "screens/settings/ControlsView.h"
#include "screens/settings/SettingsView.h"
#include "data/Data.h"
#include "engine/core/Director.h"
#include "screens/GameMap.h"
#include "screens/GameMenu.h"
#include "screens/LevelView.h"
#include "screens/MapRules.h"
#include "screens/MapView.h"
#include "screens/hero/HeroView.h"
#include "screens/skills/SkillView.h"
#include "screens/tasks/TaskView1.h"
#include "screens/tasks/TaskView2.h"
#include "screens/tasks/TaskView3.h"
#include "screens/upgrade/Equipment.h"
#include "shop/About.h"
#include "shop/BuffView.h"
#include "shop/FanpaiView.h"
#include "shop/GameOver.h"
#include "shop/Help.h"
#include "shop/ShopRules.h"
#include "shop/daily/DayView.h"
#include "shop/store/ShopStore.h"
#include "shop/store/ShopView.h"
#include "shop/tower/WushenT.h"
#include "story/JuqingView.h"
#include "story/StoryView.h"
#include "widgets/MyDialog.h"
#include "widgets/ScrollView.h"

namespace autoplay {
namespace {

// The hub's guide steps: the welcome of the first visit, then the buttons after the first win.
constexpr int kWelcomeStep = 4;
constexpr int kFirstButtonStep = 6;
// A fight worth a look: this many damage numbers in the air at once.
constexpr int kFightNumbers = 4;
// The buff guide's marks in view_equip_index: done.
constexpr int kGuideDone = 2;

// Panels pop in and fade: about half a second; the intro's first picture fades in slower, and
// the hub's guide brings its figure, frame and caption in over two seconds.
constexpr int kPanelSettle = 30;
constexpr int kSlowSettle = 60;
// Counted in frames like the others: 130 frames is a little over two seconds at 60 a second, just
// past the guide's entrance.
constexpr int kGuideSettle = 130;

// The first layer on screen whose class is exactly T, or null; an object of a class derived from T
// does not match. Each call walks the scene anew, and shallower layers come first in the list.
template <class T>
T* layerOf() {
  for (engine::Node* n : screenLayers()) {
    if (typeid(*n) == typeid(T)) return static_cast<T*>(n);
  }
  return nullptr;
}

bool always(engine::Node*) { return true; }

// From here on the tests take a node already known to be of the class they cast to; another class
// would be undefined behaviour.
bool titleReady(engine::Node* n) { return static_cast<GameMenu*>(n)->isReady; }

// A question over the title: 1 asks whether to leave, 0 whether to start anew.
template <int Kind>
bool titleQuestion(engine::Node* n) {
  // The dialog does not say what it asks, so the answer comes from the title menu's dialogKind.
  // Without a title menu on screen the same dialog belongs to something else and the test fails.
  const GameMenu* menu = layerOf<GameMenu>();
  return static_cast<MyDialog*>(n)->getKind() == 0 && menu != nullptr && menu->dialogKind == Kind;
}

// The settings alone, without their controls page over them.
bool settingsAlone(engine::Node* n) {
  // Looks at direct children alone, which is where the controls page has to sit to be noticed.
  for (engine::Node* c : n->getChildren()) {
    if (typeid(*c) == typeid(ControlsView)) return false;
  }
  return true;
}
// The question the pause menu's restart asks.
bool restartQuestion(engine::Node* n) {
  // Same dialog kind as the title's questions; the pause menu on screen is what tells this one
  // apart.
  return static_cast<MyDialog*>(n)->getKind() == 0 && layerOf<StopView>() != nullptr;
}

bool hubTeaching(engine::Node* n) { return n->getChildByTag(GameMap::kTeachTag) != nullptr; }
// The welcome needs exactly step 4 and hubGuide needs 6 or more, so the guide at step 5 matches
// neither. While the guide's node is present the plain hub tests fail as well.
bool hubWelcome(engine::Node* n) {
  return hubTeaching(n) && Data::sharedData()->view_story_index == kWelcomeStep;
}
bool hubGuide(engine::Node* n) {
  return hubTeaching(n) && Data::sharedData()->view_story_index >= kFirstButtonStep;
}
// With hubAfterLevel3 this leaves a gap: at m_Maxlevel 2 or 3 the hub without its guide counts as
// neither sight.
bool hubFresh(engine::Node* n) { return !hubTeaching(n) && Data::sharedData()->m_Maxlevel <= 1; }
bool hubAfterLevel3(engine::Node* n) {
  return !hubTeaching(n) && Data::sharedData()->m_Maxlevel >= 4;
}

bool introSkip(engine::Node* n) {
  const auto& story = *static_cast<StoryView*>(n);
  return story.skipBtn != nullptr && story.skipBtn->isVisible();
}
bool dialogueSkip(engine::Node* n) { return static_cast<JuqingView*>(n)->canSkip(); }
bool hubZoomedOut(engine::Node* n) {
  const auto& hub = *static_cast<GameMap*>(n);
  // The small tolerance absorbs float rounding when the zoom stops at its minimum. This test
  // implies hubAfterLevel3, so both sights can hold on the same frame.
  return hubAfterLevel3(n) && hub.mapView->getScale() <= maprules::kMinMapScale + 1e-3f;
}

bool teaching(engine::Node* n) {
  const auto& b = *static_cast<GameEngine*>(n);
  return b.isTeaching && b.teachPicture != nullptr;
}
bool buffGuide(engine::Node* n) { return static_cast<GameEngine*>(n)->isGuideShown(); }
bool fight(engine::Node* n) {
  const auto& b = *static_cast<GameEngine*>(n);
  // The null check on roleLayer has to come before its children are walked below. A fight also
  // does not count until the buff guide is marked done.
  if (b.battleState != kFighting || b.isPaused || b.roleLayer == nullptr ||
      Data::sharedData()->view_equip_index != kGuideDone) {
    return false;
  }
  int numbers = 0;
  for (const engine::Node* c : b.roleLayer->getChildren()) {
    // Damage numbers are recognised by their z-order in the fighters' layer, so anything else
    // given kNumberZ there would be counted too; hidden ones are left out.
    if (c->getZOrder() == battletag::kNumberZ && c->isVisible()) ++numbers;
  }
  return numbers >= kFightNumbers;
}
bool buffPanelGuide(engine::Node* n) { return static_cast<BuffView*>(n)->isGuide; }
bool won(engine::Node* n) { return static_cast<GameOver*>(n)->isWin; }

// Reads the shop's static guide state and ignores the node. shopPage requires the opposite, so the
// tip and a page never hold together.
bool shopTip(engine::Node*) { return ShopView::guideActive(); }
template <Sight S>
bool shopPage(engine::Node* n) {
  const auto& shop = *static_cast<ShopView*>(n);
  const ScrollView* scroll = shop.getScroll();
  // S must have its own entry in shopStops(): for any other sight shopStop returns the first
  // entry, and this would test for the weapons page.
  const ShopStop& stop = shopStop(S);
  // The page number alone is not enough: a list still scrolling would be caught between two pages.
  return !ShopView::guideActive() && shop.getTab() == stop.tab && scroll != nullptr &&
         !scroll->isBusyNow() && scroll->getPage() == stop.page;
}
bool reviveInfo(engine::Node* n) {
  const auto& d = *static_cast<Store_Dialog*>(n);
  // The tag singles out the revive offer's card from other information dialogs of the same class.
  return d.getMode() == Store_Dialog::kInfo && d.getTag() == kReviveOfferTag;
}

bool firstFloors(engine::Node* n) {
  const ScrollView* scroll = static_cast<WushenT2*>(n)->getScroll();
  return scroll != nullptr && !scroll->isBusyNow() && scroll->getPage() == 0;
}
// A negative `turned` means no card has been picked yet; cardTurned takes over from 0 upward, once
// the back button shows as well.
bool cardsDown(engine::Node* n) { return static_cast<FanpaiView*>(n)->turned < 0; }
bool cardTurned(engine::Node* n) {
  const auto& f = *static_cast<FanpaiView*>(n);
  return f.turned >= 0 && f.backBtn != nullptr && f.backBtn->isVisible();
}

// Builds one row. T must be the class that `shows` casts to, since the compiler cannot check that
// the two agree.
template <class T>
SightInfo sight(Sight s, const char* name, int settle, bool (*shows)(engine::Node*) = always) {
  return {s, name, std::type_index(typeid(T)), settle, shows};
}

}  // namespace

// Walks the scene breadth first, so parents come before their children. The pointers are borrowed
// from the scene and go stale once a node is removed, so the list should not be kept across
// frames. Without a running scene it is empty.
std::vector<engine::Node*> screenLayers() {
  // Classes by the address of their type_info, each compared by name once: the walk runs every
  // frame over every layer, and a name comparison per layer cost more than the walk.
  static std::unordered_map<const std::type_info*, bool> isBattle;
  auto battle = [](const engine::Node* n) {
    const std::type_info& type = typeid(*n);
    auto it = isBattle.find(&type);
    if (it == isBattle.end()) it = isBattle.emplace(&type, type == typeid(GameEngine)).first;
    return it->second;
  };
  std::vector<engine::Node*> out;
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (scene == nullptr) return out;
  out.reserve(64);
  std::vector<engine::Node*> level(scene->getChildren().begin(), scene->getChildren().end());
  std::vector<engine::Node*> next;
  // Depth 0 is the scene's children, 1 their children, 2 their grandchildren. Children gathered at
  // depth 2 are never listed, because the loop ends first.
  for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
    next.clear();
    for (engine::Node* n : level) {
      out.push_back(n);
      if (battle(n)) {
        // The battle itself is listed, but its field is held back and so is everything under it.
        // The `continue` below keeps the general insert from adding the field again.
        const engine::Node* field = static_cast<GameEngine*>(n)->mapLayer;
        for (engine::Node* c : n->getChildren()) {
          if (c != field) next.push_back(c);
        }
        continue;
      }
      next.insert(next.end(), n->getChildren().begin(), n->getChildren().end());
    }
    // Swapping instead of copying lets both vectors reuse their storage from level to level.
    level.swap(next);
  }
  return out;
}

const std::vector<SightInfo>& sights() {
  using S = Sight;
  // Rows must stand in the order of the Sight enum, because sightInfo uses the enum value as the
  // index: Sight::title is 3 and has the fourth row. A sight added to the enum needs its row at
  // the same place.
  static const std::vector<SightInfo> kSights = {
      sight<DayView>(S::dailyReward, "daily-reward", kPanelSettle),
      sight<LifeView>(S::lives, "lives", kPanelSettle),
      sight<EveryView>(S::dailyChallenge, "daily-challenge", kPanelSettle),
      sight<GameMenu>(S::title, "title", kPanelSettle, titleReady),
      sight<Help>(S::help, "help", kPanelSettle),
      sight<About>(S::about, "about", kPanelSettle),
      sight<MyDialog>(S::exitQuestion, "exit-question", kPanelSettle, titleQuestion<1>),
      sight<SettingsView>(S::settings, "settings", kPanelSettle, settingsAlone),
      sight<ControlsView>(S::controlsPage, "controls-page", kPanelSettle),
      sight<StoryView>(S::intro, "intro", kSlowSettle),
      sight<GameMap>(S::hubWelcome, "hub-welcome", kGuideSettle, hubWelcome),
      sight<GameMap>(S::hub, "hub", kPanelSettle, hubFresh),
      sight<LevelView>(S::levelPanel, "level-panel", kPanelSettle),
      sight<GameEngine>(S::teaching, "teaching-picture", kPanelSettle, teaching),
      sight<JuqingView>(S::dialogue, "dialogue", kPanelSettle),
      sight<StoryView>(S::introSkip, "intro-skip", kSlowSettle, introSkip),
      sight<JuqingView>(S::dialogueSkip, "dialogue-skip", kPanelSettle, dialogueSkip),
      sight<GameMap>(S::hubZoomedOut, "hub-zoomed-out", kPanelSettle, hubZoomedOut),
      sight<GameEngine>(S::buffGuide, "buff-guide", kPanelSettle, buffGuide),
      sight<BuffView>(S::buffPanel, "buff-panel", kPanelSettle, buffPanelGuide),
      sight<GameEngine>(S::fight, "fight", 0, fight),
      sight<GameOver>(S::result, "result", kSlowSettle, won),
      sight<TaskView1>(S::taskNotice, "task-notice", kPanelSettle),
      sight<TaskView2>(S::taskList, "task-list", kPanelSettle),
      sight<TaskView3>(S::taskDetail, "task-detail", kPanelSettle),
      sight<GameMap>(S::hubGuide, "hub-guide", kGuideSettle, hubGuide),
      sight<StopView>(S::pauseMenu, "pause-menu", kPanelSettle),
      sight<MyDialog>(S::restartQuestion, "restart-question", kPanelSettle, restartQuestion),
      sight<HeroView>(S::hero, "hero", kPanelSettle),
      sight<Equipment>(S::upgrade, "upgrade", kPanelSettle),
      sight<SkillView>(S::skillTree, "skill-tree", kPanelSettle),
      sight<ShopView>(S::shopTip, "shop-tip", kPanelSettle, shopTip),
      sight<ShopView>(S::shopWeapons, "shop-weapons", kPanelSettle, shopPage<S::shopWeapons>),
      sight<ShopView>(S::shopArmour, "shop-armour", kPanelSettle, shopPage<S::shopArmour>),
      sight<ShopView>(S::shopSkills, "shop-skills", kPanelSettle, shopPage<S::shopSkills>),
      sight<ShopView>(S::shopOffers, "shop-offers", kPanelSettle, shopPage<S::shopOffers>),
      sight<ShopView>(S::shopOffers2, "shop-offers-2", kPanelSettle, shopPage<S::shopOffers2>),
      sight<Store_Dialog>(S::reviveInfo, "revive-info", kPanelSettle, reviveInfo),
      sight<GameMap>(S::hubAfterLevel3, "hub-after-level-3", kPanelSettle, hubAfterLevel3),
      sight<WushenT>(S::tower, "tower", kPanelSettle),
      sight<WushenT2>(S::towerFloors, "tower-floors", kPanelSettle, firstFloors),
      sight<FanpaiView>(S::cardFlip, "card-flip", kPanelSettle, cardsDown),
      sight<FanpaiView>(S::cardFlipWon, "card-flip-won", kSlowSettle, cardTurned),
      sight<MyDialog>(S::newGameQuestion, "new-game-question", kPanelSettle, titleQuestion<0>),
  };
  return kSights;
}

// Takes a real sight: Sight::count is one past the last row, and the index is not checked.
const SightInfo& sightInfo(Sight s) { return sights()[static_cast<size_t>(s)]; }

const ShopStop& shopStop(Sight s) {
  for (const ShopStop& stop : shopStops()) {
    if (stop.sight == s) return stop;
  }
  return shopStops().front();
}

const std::vector<ShopStop>& shopStops() {
  // The list must not be empty, as shopStop falls back on its first entry. The last two entries
  // share tab 3, page 1, since the revive card opens over that page.
  static const std::vector<ShopStop> kStops = {
      {Sight::shopWeapons, 0, 0}, {Sight::shopArmour, 1, 0},  {Sight::shopSkills, 2, 0},
      {Sight::shopOffers, 3, 0},  {Sight::shopOffers2, 3, 1}, {Sight::reviveInfo, 3, 1},
  };
  return kStops;
}

}  // namespace autoplay
