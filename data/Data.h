#pragma once
// Data: the one object that outlives a screen. It holds the saved progress, the level and goods
// tables, the screen scale fields and the values by which screens and battle talk, and offers the
// small shared services (music, shake, random numbers, hit rectangles, the daily check).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/Codes.h"
#include "data/Records.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

class GameEngine;
class GameMenu;
class MyDialog;

namespace engine {
class Layer;
class Scene;
}  // namespace engine

// A local calendar date; month 1..12.
struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

class Data : public engine::Ref {
 public:
  static Data* sharedData();
  // Drops the instance so the next sharedData() builds a fresh one, and restores the real
  // calendar. Tests only: the game never destroys Data.
  static void resetForTests();
  // Where isTime() reads today's date; an empty function restores the local date.
  static void setCalendar(std::function<CalendarDate()> calendar);

  // --- shared services --------------------------------------------------------------------
  void toPlayMusic(const char* path, bool isBackground);
  void setMusic(bool on);
  void setPool(bool on);
  void toVibration();
  int getRand();
  engine::Rect getRect(engine::Rect a, engine::Rect b);
  bool isTime();
  void releaseCache(int id);

  // --- scene flow and caches (data/DataShell.cpp) -----------------------------------------
  // Replaces the running scene at once, without a transition; both integers are ignored.
  void toScene(int kind, engine::Scene* scene, int arg);
  // Clears the running scene and shows the loading screen for a LoadTarget (data/Codes.h).
  void toLoading(int target);
  void toMap();
  // After a level panel (kind 2) or a battle result (kind 1).
  void toNext(engine::Layer* layer, int kind);
  // The back key on the main menu: asks whether to leave.
  void toExit(GameMenu* menu);
  // Opens the modal dialog of a DialogKind (data/Codes.h) over the running scene, unless one is
  // up (then null). `onOk` is run on `target`, which is kept alive until then.
  MyDialog* toDialog(const std::string& image, std::function<void()> onOk, engine::Ref* target,
                     int kind);
  template <class T>
  MyDialog* toDialog(const std::string& image, void (T::*onOk)(), T* target, int kind) {
    std::function<void()> action;
    if (onOk != nullptr && target != nullptr) action = [target, onOk] { (target->*onOk)(); };
    return toDialog(image, std::move(action), target, kind);
  }
  // Adds the sprite sheets a screen draws from, synchronously.
  void initCache(int id);

  // --- save and restore -------------------------------------------------------------------
  void readDate();
  // Writes every key and flushes; inside a SaveScope it only asks the scope for that save.
  void setDate();
  void clearDate();

  // One player action, one save: while a scope is open, setDate() only notes that a save is
  // wanted, and the outermost scope writes the whole outcome once when it closes (nothing when
  // nothing asked). A game killed in the middle of the action then finds the save from before
  // it, never half of it. Scopes nest; open one on the stack around the action.
  //
  //   Data::SaveScope oneSave(*data);
  //   data->addGoods(old);         // no write yet
  //   data->subGoods(worn, false); // no write yet
  //   // the scope closes: one write of both
  class SaveScope {
   public:
    explicit SaveScope(Data& data);
    ~SaveScope();
    SaveScope(const SaveScope&) = delete;
    SaveScope& operator=(const SaveScope&) = delete;

   private:
    Data& data_;
  };

  // --- JSON tables ------------------------------------------------------------------------
  // The level and goods tables, in the content folder.
  static constexpr const char* kLevelTable = "Xml/data.json";
  static constexpr const char* kGoodsTable = "Xml/itemsdata.json";
  void ParseJsonFromFile(const char* path, int kind);
  MapInfo getMapInfo(int index);
  GoodsInfo getGoodsInfo(int index);
  int getOnlyId(int type, int cls, int id);
  void setGoodsInfolevel(int index, int level);
  void setGoodsInfohold(int index, int value);

  // --- inventory --------------------------------------------------------------------------
  void addGoods(int id);
  // addGoods without the save, for a caller that saves the item together with what it cost.
  // False when nothing was added (already carried, or no such goods).
  bool putGoods(int id);
  void subGoods(int id, bool fromSlots);
  void updateGoods(int id, int level);
  bool isPageMax();
  void toLog();

  // --- fixed tables -----------------------------------------------------------------------
  EnemyInfo getEnemyInfo(int kind);
  HeroInfo getHeroInfo(int level);
  SkillInfo getSkillInfo(int cls, int id);
  std::string getGoodsStr(int type, int cls, int id, int kind);
  std::string getGoodsStr(int goodsIndex, int kind);

  // --- fields -----------------------------------------------------------------------------
  float scaleBase = 1.0f;
  float scaleMax = 1.0f;
  float scaleMin = 1.0f;
  float scale = 1.0f;
  float offsetX = 0;
  float offsetY = 0;
  float visibleWidth = 0;
  float visibleHeight = 0;
  int nextKind = 0;
  bool isSkilling = false;
  int isDialog = 0;
  int isLevelOpen = 0;
  int curSkill = 0;
  int m_CurLevel = 0;
  int m_CurWushen = 0;
  bool isWushen = false;
  int shopPage = 0;
  // The battle while it runs, kept by the battle itself; fighters, screens and keys are handed
  // what they need of it instead of reading this.
  GameEngine* gameEngine = nullptr;
  int buffState = kNoDayBonus;  // a BuffState (data/Codes.h)
  std::array<engine::Rect, 6> hubButtonRects{};
  bool isTask = false;
  int day_year = 2013;
  int day_mon = 11;
  int day_day = 18;
  int day_count = 1;
  int day_index = 0;
  float buff_yao = 0.3f;
  float buff_hurt = 0;
  float buff_defense = 0;
  float buff_hp = 0;
  float buff_relife = 0;
  int ach_enemys[10] = {};
  int ach_enemycount = 0;
  int ach_level20 = 0;
  int enemyKillTotal = 0;
  int ach_level40 = 0;
  int ach_money15 = 0;
  int ach_end = 0;
  bool isMusic = true;
  bool isPool = true;
  bool isVibration = true;
  int m_CurEx = 0;
  int m_xue = 3;
  float m_CurArt = 1.0f;
  float m_CurAll = 0;
  float m_CurHurt = 0;
  int m_HeroLevel = 1;
  int m_CurMoney = 500;
  int m_Maxlevel = 1;
  int m_MaxWushen = 1;
  int weapon_id = 0;
  int skill_used[3][3] = {{-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}};
  int equiment_used[6] = {-1, -1, -1, -1, -1, -1};
  int skill_level[3][3] = {};
  int equiment_level[6] = {};
  int view_story_index = 0;
  bool isOneShop = false;
  bool isOneGame = false;
  int view_equip_index = 0;
  int myGoodsCount = 0;
  int myPageSize = 8;
  std::vector<MyGoodsInfo> myGoods;
  int onlyId[3][3][6];
  std::vector<MapInfo> mapInfos;
  std::vector<GoodsInfo> goodsInfos;

 private:
  Data();
  void clearOnlyId();
  bool isGoodsIndex(int index) const;
  // Entries of myGoods that count: myGoodsCount, but never past the list's end.
  size_t heldEntries() const;

  engine::Point shakeRest_;  // where the running scene sat when the current shake began
  int openSaveScopes_ = 0;   // SaveScopes open now
  bool saveAsked_ = false;   // setDate() was called inside them
};
