#pragma once
// The largest value each saved counter can mean, and the two helpers every gain and every
// float-to-int conversion of a saved or table figure go through. The save holds plain ints: a
// gain that ran past what an int holds would wrap to a negative amount, and the next launch
// would throw the whole amount away. Loading brings larger values down to these (DataSave.cpp).
//
//   Limits    kMaxMoney, kMaxHeroLevel, kMaxExperience, kMaxPotions, kMaxReviveTokens,
//             kMaxGoodsLevel, kMaxBuffSteps, kMaxPotionShare, kMaxArt, kMaxTaskHurt,
//             kMaxTaskAll, kMaxDailyKills, kMaxInventoryCells, kStoryLevels, kMaxUnlockedLevel
//   Helpers   addCapped, truncToInt

// Money: nine digits. A battle pays a few hundred and a task at most 30000, once, so no play
// comes near it; twice the cap still fits an int, so no sum of two capped amounts can wrap.
constexpr int kMaxMoney = 999'999'999;
// Hero level: three digits on the HUD. Each level asks 100 x level experience, so the top takes
// some 50 million (thousands of won battles); every figure built on the level (blood 80 L + 300,
// the next level's 100 L) stays far inside an int there.
constexpr int kMaxHeroLevel = 999;
// Experience: far above the most one level asks for (99,900 at the top) plus the richest kill
// (2,400), so no gain that could still raise a level is cut; at the top level it only fills up.
constexpr int kMaxExperience = 999'999;
// Potions and revive tokens: a battle drops one potion at most and a daily claim a few of each;
// the shop's free token offer is one tap per token. Five digits is more than years of play, and
// a float (the tokens are one) counts every whole number that far exactly.
constexpr int kMaxPotions = 99'999;
constexpr int kMaxReviveTokens = 99'999;
// Goods upgrades stop at the fifth level picture (levels 0..4).
constexpr int kMaxGoodsLevel = 4;
// The shop's damage, defense and blood enhancements: five steps each.
constexpr int kMaxBuffSteps = 5;
// The potion upgrade is sold once: 0.3 of the blood becomes 1.3.
constexpr float kMaxPotionShare = 1.3f;
// The battle's damage multiplier: its top tier.
constexpr float kMaxArt = 1.7f;
// The tasks pay 15 damage three times (levels 20 and 40, the ten boss kinds) and 15 of both
// blood and defense once (the story's end), each claimed once per game.
constexpr float kMaxTaskHurt = 45.0f;
constexpr float kMaxTaskAll = 15.0f;
// The daily task counts kills up to its target.
constexpr int kMaxDailyKills = 50;
// The bag: three pages of 16 cells.
constexpr int kMaxInventoryCells = 48;
// The story's levels on the world map; once all are won, one more counts as unlocked.
constexpr int kStoryLevels = 36;
constexpr int kMaxUnlockedLevel = kStoryLevels + 1;

// `value` plus `gain`, stopping at `cap`. A gain never lowers a counter: a gain below zero is
// none, and a value already past the cap stays as it is.
int addCapped(int value, int gain, int cap);
float addCapped(float value, float gain, float cap);

// `v` truncated toward zero and held within what an int holds; NaN gives 0. A float argument
// converts to double exactly, so in range this is the plain cast, figure for figure.
int truncToInt(double v);
