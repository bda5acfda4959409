#pragma once
// The settings screens' own words, kept where both their users read them: the game writes them
// at run time with the settings font, and the content generator (tools/assetgen) makes that
// font from exactly these glyphs and every printable ASCII character (the names of keys and pad
// buttons, the volumes' figures). Plain constants only: the generator includes this file too.
namespace settingwords {

inline constexpr const char* kFont = "Font/settings.fnt";
inline constexpr int kFontPixels = 24;

// The controls page: its two columns, and what each row does.
inline constexpr const char* kBattle = "战斗中";
inline constexpr const char* kScreens = "界面中";
inline constexpr const char* kKeyboard = "键盘";
inline constexpr const char* kPad = "手柄";
inline constexpr const char* kUp = "上";
inline constexpr const char* kDown = "下";
inline constexpr const char* kLeft = "左";
inline constexpr const char* kRight = "右";
inline constexpr const char* kAttack = "攻击";
inline constexpr const char* kSkill1 = "技能一";
inline constexpr const char* kSkill2 = "技能二";
inline constexpr const char* kSkill3 = "技能三";
inline constexpr const char* kPotion = "药水";
inline constexpr const char* kWeapon = "切换武器";
inline constexpr const char* kBuff = "增益";
inline constexpr const char* kPause = "暂停";
inline constexpr const char* kOk = "确定";
inline constexpr const char* kBack = "返回";
inline constexpr const char* kStick = "左摇杆";
// What the page says while it waits for a key, and how it is used.
inline constexpr const char* kPressNewKey = "请按下新的按键（Esc 取消）";
inline constexpr const char* kHowTo = "点击一个按键，再按下新的按键；已被占用的按键会互换";
inline constexpr const char* kRefused = "这个按键不能更改";
inline constexpr const char* kArrows = "↑↓←→";

inline constexpr const char* kAllWords[] = {
    kBattle, kScreens, kKeyboard, kPad,    kUp,    kDown,  kLeft,        kRight,
    kAttack, kSkill1,  kSkill2,   kSkill3, kPotion, kWeapon, kBuff,      kPause,
    kOk,     kBack,    kStick,    kPressNewKey, kHowTo, kRefused, kArrows};

}  // namespace settingwords
