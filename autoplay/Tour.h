#pragma once
// The tour: the screens and panels a newcomer meets in the first hour, each photographed by the
// built-in player the first time it is up and settled. With shots asked for, the player also
// goes out of its way to open what its road alone never shows (help, about, the questions, the
// shop's pages, the settings and their controls page, the pause menu and its restart question)
// and waits in the first battle for the buff guide.
//
// A sight names the layer it shows on and what that layer must show; it counts only while that
// layer is the screen up (nothing of the player's table over it).
#include <typeindex>
#include <vector>

namespace engine {
class Node;
}

namespace autoplay {

// The sights, in the order of the contact sheet.
enum class Sight {
  dailyReward,
  lives,
  dailyChallenge,
  title,
  help,
  about,
  exitQuestion,
  settings,
  controlsPage,
  intro,
  hubWelcome,
  hub,
  levelPanel,
  teaching,
  dialogue,
  // The ways past what was seen, and the map's numbers from afar.
  introSkip,
  dialogueSkip,
  hubZoomedOut,
  buffGuide,
  buffPanel,
  fight,
  result,
  taskNotice,
  taskList,
  taskDetail,
  hubGuide,
  pauseMenu,
  restartQuestion,
  hero,
  upgrade,
  skillTree,
  shopTip,
  shopWeapons,
  shopArmour,
  shopSkills,
  shopOffers,
  shopOffers2,
  reviveInfo,
  hubAfterLevel3,
  tower,
  towerFloors,
  cardFlip,
  cardFlipWon,
  newGameQuestion,
  count
};
constexpr int kSightCount = static_cast<int>(Sight::count);

struct SightInfo {
  Sight sight;
  const char* name;  // the shot's name, and its file's
  std::type_index layer;
  // Frames the sight stays up before the shot: panels pop in and fade; the fight's moments
  // pass at once.
  int settle;
  bool (*shows)(engine::Node* layer);
};

// Every sight, indexed by Sight.
const std::vector<SightInfo>& sights();
const SightInfo& sightInfo(Sight s);

// The shop's pages the tour turns to: tab and page of each page sight (the revive tokens'
// information card opens from the second offer page).
struct ShopStop {
  Sight sight;
  int tab;
  int page;
};
const std::vector<ShopStop>& shopStops();
// The stop of a page sight (the first stop for any other).
const ShopStop& shopStop(Sight s);

// The layers that make up the screen: the scene's children and theirs, two levels down,
// leaving out the battle's field (the fighters are no screen).
std::vector<engine::Node*> screenLayers();

}  // namespace autoplay
