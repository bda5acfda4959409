#include "screens/settings/SettingsView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/BattleScreens.h"
#include "data/Codes.h"
#include "data/Data.h"
#include "data/ScreenSwitch.h"
#include "data/Sounds.h"
#include "engine/core/Fullscreen.h"
#include "engine/core/Touch.h"
#include "engine/media/LabelBMFont.h"
#include "screens/settings/ControlsView.h"
#include "widgets/FramePanel.h"
#include "widgets/PlayerSettings.h"
#include "widgets/SettingsWords.h"

namespace {

constexpr float kGrow = 20;
constexpr float kCloseGrow = 50;
constexpr float kPressed = 0.85f;
// The rows, in design units from the centre.
constexpr float kCaptionX = -280, kMinusX = -130, kTroughX = 50, kPlusX = 250, kValueX = 330;
constexpr float kSwitchX = -60;
constexpr float kValueK = 1.3f;  // the figure beside a slider, read at a glance
constexpr float kMusicY = 140, kEffectsY = 50, kShakeY = -40, kFullscreenY = -130, kKeysY = -228;
// A finger a little above or below the trough still holds the slider.
constexpr float kTroughReach = 24;
// The fill bar sits inside the trough, this far in from its left end.
constexpr float kFillInset = 6;

// Outside a battle a switch is saved at once; inside one it waits for the battle's own save,
// as the pause menu's switches do (leaving through the pause menu drops what was not saved).
bool inBattle() { return BattleScreens::runningLink() != nullptr; }

}  // namespace

SettingsView* SettingsView::create(std::function<void()> closed) {
  return engine::createWith(&SettingsView::initWith, std::move(closed));
}

bool SettingsView::initWith(std::function<void()> closed) {
  closed_ = std::move(closed);
  return init();
}

bool SettingsView::init() {
  if (!initScreen(kDim)) return false;
  Data::sharedData()->initCache(kSettingsSheets);
  using place::at;
  addFramePanel(this, at(0, 0), place::spriteScale(), 1);
  place::frame(this, "set_title.png", at(0, 240), 2);
  closeButton = place::picture(this, "Util/tuichu1.png", at(362, 250), 2);

  initSlider(music, "set_music.png", kMusicY, Which::music);
  initSlider(effects, "set_effects.png", kEffectsY, Which::effects);

  place::frame(this, "set_shake.png", at(kCaptionX, kShakeY), 2);
  shakeSwitch = place::frame(this, "set_on.png", at(kSwitchX, kShakeY), 2);
  buttons.add({.node = shakeSwitch, .grow = {kGrow, kGrow}, .look = ButtonLook::shrunk(kPressed),
               .action = [this] { toggleShake(); }, .focusRank = 2});

  if (engine::canSwitchFullscreen()) {
    place::frame(this, "set_fullscreen.png", at(kCaptionX, kFullscreenY), 2);
    fullscreenSwitch = place::frame(this, "set_off.png", at(kSwitchX, kFullscreenY), 2);
    // A browser grants fullscreen only inside the player's own tap or key: the request goes out
    // as the press begins and the page carries it out at the release.
    buttons.add({.node = fullscreenSwitch, .grow = {kGrow, kGrow},
                 .look = ButtonLook::shrunk(kPressed), .action = [this] { toggleFullscreen(); },
                 .onBegan = true, .focusRank = 2});
  }

  keysButton = place::frame(this, "set_keys1.png", at(0, kKeysY), 2);
  buttons.add({.node = keysButton, .grow = {kGrow, kGrow},
               .look = ButtonLook::frames("set_keys1.png", "set_keys2.png"),
               .action = [this] {
                 if (ControlsView* page = ControlsView::create()) addChild(page, 10);
               },
               .focusRank = 3});
  buttons.add({.node = closeButton, .grow = {kCloseGrow, kCloseGrow},
               .look = ButtonLook::pictures("Util/tuichu1.png", "Util/tuichu2.png"),
               .action = [this] { close(); }, .back = true, .focusRank = 4});
  showValues();
  // The host's own key (F11) may switch fullscreen while the screen is up.
  schedule("SettingsView.fullscreen", [this](float) {
    if (fullscreenSwitch != nullptr && engine::isFullscreen() != fullscreenShown_) showValues();
  }, 0.25f);
  return true;
}

void SettingsView::initSlider(Slider& s, const char* caption, float y, Which which) {
  using place::at;
  place::frame(this, caption, at(kCaptionX, y), 2);
  s.minus = place::frame(this, "set_minus.png", at(kMinusX, y), 2);
  s.trough = place::frame(this, "set_trough.png", at(kTroughX, y), 2);
  s.fill = place::frame(this, "set_fill.png", at(kTroughX, y), 3);
  s.fill->setAnchorPoint({0, 0.5f});
  s.knob = place::frame(this, "set_knob.png", at(kTroughX, y), 4);
  s.plus = place::frame(this, "set_plus.png", at(kPlusX, y), 2);
  s.value = engine::LabelBMFont::create("100", settingwords::kFont);
  s.value->setAnchorPoint({0.5f, 0.5f});
  s.value->setPosition(at(kValueX, y));
  s.value->setScale(place::spriteScale(kValueK));
  addChild(s.value, 2);
  // The steps are the keys' way (and a finger's too); the click each makes is the effects'
  // own level, heard at once. Click::none: stepVolume plays it at the new level.
  const int rank = which == Which::music ? 0 : 1;
  buttons.add({.node = s.minus, .grow = {kGrow, kGrow}, .look = ButtonLook::shrunk(kPressed),
               .action = [this, which] { stepVolume(which, -1); }, .click = Click::none,
               .focusRank = rank});
  buttons.add({.node = s.plus, .grow = {kGrow, kGrow}, .look = ButtonLook::shrunk(kPressed),
               .action = [this, which] { stepVolume(which, 1); }, .click = Click::none,
               .focusRank = rank});
}

void SettingsView::stepVolume(Which which, int steps) {
  const int now =
      which == Which::music ? playersettings::musicVolume() : playersettings::effectsVolume();
  setVolume(which, now + steps * playersettings::kVolumeStep);
  playClick();
}

void SettingsView::setVolume(Which which, int percent) {
  if (which == Which::music) {
    playersettings::setMusicVolume(percent);
  } else if (which == Which::effects) {
    playersettings::setEffectsVolume(percent);
  }
  showValues();
}

void SettingsView::showValues() {
  Data* data = Data::sharedData();
  auto show = [](Slider& s, int percent) {
    const engine::Rect box = s.trough->boundingBox();
    const float inset = kFillInset * place::spriteScale();
    const float left = box.getMinX() + inset;
    const float width = box.size.width - 2 * inset;
    const float share = static_cast<float>(percent) / playersettings::kVolumeMax;
    s.fill->setPositionX(left);
    s.fill->setScaleX(share * width / std::max(1.0f, s.fill->getContentSize().width));
    s.fill->setVisible(percent > 0);
    s.knob->setPositionX(left + share * width);
    s.value->setString(std::to_string(percent));
  };
  show(music, playersettings::musicVolume());
  show(effects, playersettings::effectsVolume());
  shakeSwitch->setDisplayFrameName(data->isVibration ? "set_on.png" : "set_off.png");
  if (fullscreenSwitch != nullptr) {
    fullscreenShown_ = engine::isFullscreen();
    fullscreenSwitch->setDisplayFrameName(fullscreenShown_ ? "set_on.png" : "set_off.png");
  }
}

void SettingsView::toggleShake() {
  Data* data = Data::sharedData();
  data->isVibration = !data->isVibration;
  if (!inBattle()) data->setDate();
  showValues();
}

void SettingsView::toggleFullscreen() {
  engine::setFullscreen(!engine::isFullscreen());
  showValues();
}

SettingsView::Which SettingsView::sliderAt(engine::Point p) const {
  for (const auto& [s, which] : {std::pair{&music, Which::music}, {&effects, Which::effects}}) {
    const engine::Rect box = s->trough->boundingBox();
    const float reach = kTroughReach * place::spriteScale();
    const engine::Rect grown(box.getMinX(), box.getMinY() - reach, box.size.width,
                             box.size.height + 2 * reach);
    if (grown.containsPoint(p)) return which;
  }
  return Which::none;
}

int SettingsView::percentAt(const Slider& s, engine::Point p) const {
  const engine::Rect box = s.trough->boundingBox();
  const float inset = kFillInset * place::spriteScale();
  const float width = box.size.width - 2 * inset;
  const float share = std::clamp((p.x - box.getMinX() - inset) / width, 0.0f, 1.0f);
  return static_cast<int>(std::lround(share * playersettings::kVolumeMax));
}

bool SettingsView::onTouchBegan(engine::Touch* touch) {
  dragging_ = sliderAt(touch->getLocation());
  if (dragging_ == Which::none) return ScreenLayer::onTouchBegan(touch);
  onTouchMoved(touch);
  return true;
}

void SettingsView::onTouchMoved(engine::Touch* touch) {
  if (dragging_ == Which::none) return;
  const Slider& s = dragging_ == Which::music ? music : effects;
  const int before =
      dragging_ == Which::music ? playersettings::musicVolume() : playersettings::effectsVolume();
  const int percent = percentAt(s, touch->getLocation());
  // Only a new step is written, and heard: the effects slider clicks at its new level.
  if (playersettings::toStep(percent) == before) return;
  setVolume(dragging_, percent);
  if (dragging_ == Which::effects) playClick();
}

void SettingsView::onTouchEnded(engine::Touch* touch) {
  if (dragging_ != Which::none) {
    dragging_ = Which::none;
    return;
  }
  ScreenLayer::onTouchEnded(touch);
}

void SettingsView::onTouchCancelled(engine::Touch* touch) {
  dragging_ = Which::none;
  ScreenLayer::onTouchCancelled(touch);
}

void SettingsView::close() {
  playersettings::cancelKeyCapture();
  Data::sharedData()->releaseCache(kSettingsSheets);
  std::function<void()> closed = std::move(closed_);
  closed_ = nullptr;
  ScreenLayer::close();
  if (closed) closed();
}
