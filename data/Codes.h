#pragma once
// The integer codes that Data's services and fields take, named once. They stay plain enums with
// their own values: they travel as ints (Loading::type, MyDialog's kind, the buffState field),
// and a value without a name keeps its own behaviour (a load target of none of these switches
// to nothing, a cache group of none of these adds nothing).

// Where the loading screen leads (Data::toLoading, Loading::type).
enum LoadTarget : int {
  kMenuTarget = 1,    // the main menu
  kLevelTarget = 6,   // a story level's battle
  kHubTarget = 9,     // the world hub
  kTowerTarget = 11,  // a tower floor's battle
};

// The sheet groups of Data::initCache (and releaseCache, which pairs with it). The numbers are
// the screens' own; several share one set of sheets.
enum CacheGroup : int {
  kBattleSheets = -1,       // the battle layer: buff, Image_vfx_stop
  kMenuSheets = 1,          // the main menu: menu, every_day
  kShopSheets = 5,          // the shop: Rw_shop_equipment_jn, wushenT2, Map, Against, title_level
  kLevelSheets = 6,         // Image_vfx_stop, as kTowerFloorSheets
  kResultSheets = 8,        // the battle result, the card flip, the tasks: task_game_fanpai
  kHubSheets = 9,           // the hub: Map, Against, title_level
  kSpareShopSheets10 = 10,  // no screen asks for these two; they add the shop's set
  kTowerFloorSheets = 11,   // Image_vfx_stop, as kLevelSheets
  kSpareShopSheets12 = 12,
  kUpgradeSheets = 13,      // the equipment upgrade: the shop's set
  kTowerSheets = 14,        // the tower panel: wushent, wushenT2
  kBuffSheets = 15,         // the buff panel: buff
  kDialogSheets = 16,       // the question box and the confirmation dialogs: dialog
  kDaySheets = 17,          // day
  kSettingsSheets = 18,     // the settings and controls screens: settings
};

// What Data::toDialog shows (MyDialog's kind).
enum DialogKind : int {
  kConfirmDialog = 0,      // OK and cancel
  kMessageDialog = 1,      // OK only, and any tap closes it without confirming
  kFileMessageDialog = 2,  // OK only, the message picture read from a file; this and every kind
                           // above it
};

// The daily challenge's bonus in force for the next battle (Data::buffState); the battle ends it.
enum BuffState : int {
  kNoDayBonus = 0,
  kDayDamage = 1,   // damage x 1.1
  kDayDefense = 2,  // defense x 1.1
  kDayBoth = 3,     // both
};
