/*
 * Lays out the key bindings as two columns of rows and lets the player replace a key by picking
 * its cap and pressing another. init builds the rows once; showKeys then reads the current
 * bindings and redraws all the caps, so a change of binding ends with a call to it. A pick stores
 * pointers to the row and the cap and asks for the next key, which comes back through newKey.
 * Those pointers are also the waiting state: each way out of waiting clears both, and rows must
 * not grow or be reordered while they are set.
 */
#include "screens/settings/ControlsView.h"

#include <algorithm>
#include <string>

#include "data/Codes.h"
#include "data/Data.h"
#include "engine/media/LabelBMFont.h"
#include "widgets/PlayerSettings.h"
#include "widgets/SettingsWords.h"
#include "widgets/VisibleRect.h"

namespace {

namespace w = settingwords;

constexpr engine::Color4B kBackdrop{12, 10, 24, 255};
constexpr float kGrow = 4;
constexpr float kCloseGrow = 50;
// A row holds at most this many keys: a swap never adds one to an action.
constexpr size_t kCapsPerRow = 3;
// The columns, in design units from the centre: the battle's at the left, the screens' at the
// right; each row's words, its key caps, its pad buttons.
constexpr float kBattleX = -548, kScreenX = 30;
// A row's caps stand 160, 288 and 416 right of its x: in the battle column at -388, -260 and -132,
// while its pad words start at -193.
constexpr float kFirstCapDx = 160, kCapDx = 128, kPadDx = 355;
constexpr float kTitleY = 318, kHeaderY = 262, kFirstRowY = 222, kRowDy = 42;
// On a short frame (a wide phone's) the title comes down to stay whole under the top edge.
constexpr float kTitleUnderTop = 22;
constexpr float kWordsK = 1.0f, kCapK = 0.85f, kPadK = 0.75f, kTitleK = 0.85f;
constexpr engine::Color3B kGold{255, 214, 110};
constexpr engine::Color3B kGrey{170, 170, 180};
constexpr uint8_t kFixedOpacity = 130;

struct RowWords {
  Control control;
  const char* words;
};
// The order here is the order down the page. Twelve rows from 222 in steps of 42 put the last at
// -240.
constexpr RowWords kBattleRows[] = {
    {Control::up, w::kUp},           {Control::down, w::kDown},     {Control::left, w::kLeft},
    {Control::right, w::kRight},     {Control::attack, w::kAttack}, {Control::skill0, w::kSkill1},
    {Control::skill1, w::kSkill2},   {Control::skill2, w::kSkill3}, {Control::potion, w::kPotion},
    {Control::weapon, w::kWeapon},   {Control::buff, w::kBuff},     {Control::pause, w::kPause},
};
constexpr RowWords kScreenRows[] = {
    {Control::up, w::kUp},       {Control::down, w::kDown}, {Control::left, w::kLeft},
    {Control::right, w::kRight}, {Control::ok, w::kOk},     {Control::back, w::kBack},
};

// Tells showKeys which rows get the stick's word ahead of their pad buttons.
bool isDirection(Control c) {
  return c == Control::up || c == Control::down || c == Control::left || c == Control::right;
}

// Words go to z 3, over the plates at 2. They start at the given point unless anchorX says
// otherwise: 0.5 centres a name on its cap.
engine::LabelBMFont* text(engine::Node* parent, const std::string& words, engine::Point at,
                          float k, float anchorX = 0) {
  engine::LabelBMFont* label = engine::LabelBMFont::create(words, w::kFont);
  label->setAnchorPoint({anchorX, 0.5f});
  label->setPosition(at);
  label->setScale(place::spriteScale(k));
  parent->addChild(label, 3);
  return label;
}

}  // namespace

ControlsView* ControlsView::create() { return engine::createWith(&ControlsView::init); }

bool ControlsView::init() {
  // Over the settings screen, which sits at the modal priority too: the newer is offered first.
  if (!initScreen(kBackdrop)) return false;
  Data::sharedData()->initCache(kSettingsSheets);
  using place::at;
  // Half the frame's height in design units, to compare with kTitleY. At 360 the title stays at
  // 318; at 320 it comes down to 298.
  const float topY = (VisibleRect::top().y - VisibleRect::center().y) / Data::sharedData()->scale;
  place::frame(this, "set_keys_title.png", at(0, std::min(kTitleY, topY - kTitleUnderTop)), 2,
               kTitleK);
  text(this, w::kBattle, at(kBattleX, kHeaderY), kWordsK)->setColor(kGold);
  text(this, w::kScreens, at(kScreenX, kHeaderY), kWordsK)->setColor(kGold);
  for (float x : {kBattleX, kScreenX}) {
    // Centred between the first two caps: 160 + 64 = 224 from the column's x.
    text(this, w::kKeyboard, at(x + kFirstCapDx + kCapDx / 2, kHeaderY), kPadK, 0.5f)
        ->setColor(kGrey);
    text(this, w::kPad, at(x + kPadDx, kHeaderY), kPadK)->setColor(kGrey);
  }
  rows.reserve(std::size(kBattleRows) + std::size(kScreenRows));
  float y = kFirstRowY;
  for (const RowWords& r : kBattleRows) {
    initRow(r.control, ControlPlace::battle, r.words, kBattleX, y);
    y -= kRowDy;
  }
  y = kFirstRowY;
  for (const RowWords& r : kScreenRows) {
    initRow(r.control, ControlPlace::screen, r.words, kScreenX, y);
    y -= kRowDy;
  }
  // Seven steps down is -72. The last screens' row is at 12, so the place at -30 stays empty
  // between them.
  prompt = text(this, w::kHowTo, at(kScreenX, kFirstRowY - 7 * kRowDy), kPadK);

  defaultsButton = place::frame(this, "set_default1.png", at(290, -262), 2, kCapK);
  buttons.add({.node = defaultsButton, .grow = {20, 20},
               .look = ButtonLook::frames("set_default1.png", "set_default2.png"),
               .action = [this] {
                 // The wait ends first, or a key caught after the reset would be applied to a cap
                 // whose key may have changed.
                 cancelWait();
                 playersettings::restoreDefaultKeys();
                 showKeys();
               },
               .focusRank = 2});
  closeButton = place::picture(this, "Util/tuichu1.png", at(-50, -50, place::From::rightTop), 2);
  buttons.add({.node = closeButton, .grow = {kCloseGrow, kCloseGrow},
               .look = ButtonLook::pictures("Util/tuichu1.png", "Util/tuichu2.png"),
               .action = [this] { close(); }, .back = true, .focusRank = 3});
  // Fills the caps and pad words made empty so far. It also writes the prompt, so it runs after
  // everything is built.
  showKeys();
  return true;
}

void ControlsView::initRow(Control control, ControlPlace where, const char* words, float x,
                           float y) {
  using place::at;
  rows.push_back({control, where, {}, nullptr});
  Row& row = rows.back();
  text(this, words, at(x, y), kWordsK);
  for (size_t i = 0; i < kCapsPerRow; ++i) {
    Cap cap;
    cap.plate = place::frame(this, "set_key1.png", at(x + kFirstCapDx + kCapDx * i, y), 2, kCapK);
    cap.name = text(this, "", at(x + kFirstCapDx + kCapDx * i, y), kCapK, 0.5f);
    row.caps.push_back(cap);
  }
  // The third cap would run into the pad's column; it shows only where a file gave a row more.
  row.pad = text(this, "", at(x + kPadDx, y), kPadK);
  // The button actions keep the row's index, not the reference, so they do not depend on where the
  // vector holds its rows.
  const size_t index = rows.size() - 1;
  for (size_t i = 0; i < kCapsPerRow; ++i) {
    engine::Sprite* plate = row.caps[i].plate;
    buttons.add({.node = plate, .grow = {kGrow, kGrow}, .look = ButtonLook::shrunk(0.92f),
                 .action = [this, index, i] { pick(rows[index], i); },
                 .focusRank = 1,
                 .when = [this, index, i] {
                   // Looked up at each call, since a remap or the defaults can change the key this
                   // cap holds.
                   return !playersettings::isFixedKey(rows[index].caps[i].key);
                 }});
  }
}

// Rereads the bindings of all rows, because a swap can change two rows at once. It overwrites
// cap.key and the prompt: a caller uses the old key before the call and sets a special prompt
// after it.
void ControlsView::showKeys() {
  for (Row& row : rows) {
    const std::vector<engine::Key> keys = keysFor(row.control, row.place);
    for (size_t i = 0; i < row.caps.size(); ++i) {
      Cap& cap = row.caps[i];
      // One key shows the first cap, two keys the first two, three keys all three. A cap past the
      // last key is hidden and holds Unknown.
      const bool shown = i < keys.size() && (i < kCapsPerRow - 1 || keys.size() == kCapsPerRow);
      cap.key = i < keys.size() ? keys[i] : engine::Key::Unknown;
      cap.plate->setVisible(shown);
      cap.name->setVisible(shown);
      if (!shown) continue;
      cap.name->setString(std::string(keyCapName(cap.key)));
      const bool fixed = playersettings::isFixedKey(cap.key);
      cap.plate->setOpacity(fixed ? kFixedOpacity : 255);
      cap.name->setColor(fixed ? kGrey : engine::Color3B{255, 255, 255});
      // Compares addresses, not keys, so just the picked cap is marked even if the same key stands
      // on another row.
      cap.plate->setDisplayFrameName(&cap == waiting_ ? "set_key3.png" : "set_key1.png");
    }
    std::string pad;
    if (isDirection(row.control)) pad = w::kStick;
    for (engine::PadButton b : padButtonsFor(row.control, row.place)) {
      if (!pad.empty()) pad += "  ";
      pad += std::string(padButtonCapName(b));
    }
    row.pad->setString(pad);
  }
  prompt->setString(waiting_ != nullptr ? w::kPressNewKey : w::kHowTo);
}

// The pointers are set before showKeys, which draws the marked cap and the prompt from them.
void ControlsView::pick(Row& row, size_t cap) {
  waitingRow_ = &row;
  waiting_ = &row.caps[cap];
  playersettings::captureNextKey([this](engine::Key key) { newKey(key); });
  showKeys();
}

void ControlsView::newKey(engine::Key key) {
  // Copied, then cleared, so that showKeys draws the page as no longer waiting on both paths
  // below.
  const Row* row = waitingRow_;
  const Cap* cap = waiting_;
  waitingRow_ = nullptr;
  waiting_ = nullptr;
  if (row == nullptr || cap == nullptr || key == engine::Key::Escape) {
    showKeys();
    return;
  }
  // Must come before showKeys, which overwrites the old key still held in cap->key.
  const playersettings::Remap result = playersettings::remapKey(row->place, cap->key, key);
  showKeys();
  // Set after showKeys, which has just put the help line back and would have wiped it.
  if (result == playersettings::Remap::refused) prompt->setString(w::kRefused);
  if (result == playersettings::Remap::done) playClick();
}

// Does nothing when no cap waits, so close and the defaults button can call it without asking.
void ControlsView::cancelWait() {
  if (waiting_ == nullptr) return;
  playersettings::cancelKeyCapture();
  waitingRow_ = nullptr;
  waiting_ = nullptr;
  showKeys();
}

const ControlsView::Cap* ControlsView::capFor(Control control, ControlPlace where,
                                              engine::Key key) const {
  for (const Row& row : rows) {
    if (row.control != control || row.place != where) continue;
    for (const Cap& cap : row.caps) {
      // Unused caps hold Unknown, so without the visibility test a search for Unknown would find a
      // hidden one.
      if (cap.key == key && cap.plate->isVisible()) return &cap;
    }
  }
  return nullptr;
}

void ControlsView::close() {
  cancelWait();
  ScreenLayer::close();
}

void ControlsView::onExit() {
  // Taken away with its screen: the next key must not come here.
  if (waiting_ != nullptr) playersettings::cancelKeyCapture();
  waitingRow_ = nullptr;
  waiting_ = nullptr;
  ScreenLayer::onExit();
}
