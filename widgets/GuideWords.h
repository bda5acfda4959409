#pragma once
// The guides' own words and the teaching picture's rows, kept where both their users read them:
// the game writes the words at run time with the guide font (widgets/GuideCaption.h), and the
// content generator (tools/assetgen) makes that font from exactly these glyphs, with every
// printable ASCII character for the names of keys, and draws the teaching picture's rows where
// the game writes their keys. Plain constants only: the generator includes this file too.
namespace guide {

// The font of every guide caption: white glyphs with a dark rim, tinted by the labels.
inline constexpr const char* kFont = "Font/guide.fnt";
inline constexpr int kFontPixels = 24;

// What each step asks of a finger (or the mouse).
inline constexpr const char* kTapToGoOn = "点击屏幕继续";                        // the hub's tour
inline constexpr const char* kBuffButton = "点击闪烁的增益按钮，免费提升攻击力";  // the fight stops
inline constexpr const char* kFreeTier = "点击「免费领取」，这一次不花钱";        // the buff panel
inline constexpr const char* kFirstCard = "点击最左边的卡片";  // the shop
inline constexpr const char* kTapToFight = "点击屏幕开始战斗";  // the teaching picture in battle
inline constexpr const char* kTapToClose = "点击屏幕返回";      // the same picture as help
// Where the buff panel's guide tier would show its price.
inline constexpr const char* kFree = "免费";

// Words inside a line of keys: the pad's stick, which no binding moves.
inline constexpr const char* kStick = "左摇杆";
// What key names need beyond ASCII: the arrows, as their keys show them.
inline constexpr const char* kKeySymbols = "↑↓←→";

// The teaching picture ("bg/fristgame.jpg"), in its own pixels from the top-left: a row for each
// control, its symbol at (iconX, y), its words for a finger drawn in the picture left-aligned
// from textX above y, and the game's lines of keys and pad buttons from textX at y and below.
inline constexpr int kPictureWidth = 960;
inline constexpr int kPictureHeight = 676;
struct LegendRow {
  const char* words;
  float iconX, textX, y;
};
inline constexpr float kLeftIcon = 80, kLeftText = 135, kRightIcon = 545, kRightText = 600;
// In order: move, attack, skills, potion, weapon switch, buff, pause (GuideCaption.cpp names
// their controls in this order).
inline constexpr LegendRow kLegend[] = {
    {"拖动摇杆移动", kLeftIcon, kLeftText, 178},
    {"按住连续攻击", kLeftIcon, kLeftText, 292},
    {"三个技能", kLeftIcon, kLeftText, 406},
    {"喝药水回血", kLeftIcon, kLeftText, 520},
    {"切换武器", kRightIcon, kRightText, 178},
    {"增益：提升攻击力", kRightIcon, kRightText, 292},
    {"暂停", kRightIcon, kRightText, 406},
};
inline constexpr int kLegendRows = static_cast<int>(sizeof kLegend / sizeof kLegend[0]);
// Where the picture says how a battle is won, and where the game writes how to go on.
inline constexpr float kGoalX = 720, kGoalY = 520;
inline constexpr float kGoOnY = 628;

// Every text above, for the font's glyph list.
inline constexpr const char* kAllWords[] = {kTapToGoOn, kBuffButton, kFreeTier, kFirstCard,
                                            kTapToFight, kTapToClose, kFree, kStick, kKeySymbols};

}  // namespace guide
