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
