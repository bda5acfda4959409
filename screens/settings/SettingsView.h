#pragma once
// The settings screen, over the title or over the pause menu (the battle stays paused under it):
// music and effects volume as sliders, screen shake on and off (the pause menu's switch),
// fullscreen on and off where the host has a window, and the controls page. Every value
// applies at once; the volumes are kept in settings.json (widgets/PlayerSettings.h), the shake
// switch in the game's save as the pause menu keeps it.
#include <functional>

#include "engine/gfx/Sprite.h"
#include "widgets/ScreenLayer.h"

namespace engine {
class LabelBMFont;
}

class SettingsView : public ScreenLayer {
 public:
  // `closed` runs as the screen goes (the pause menu shows its switches again).
  static SettingsView* create(std::function<void()> closed = nullptr);
  bool initWith(std::function<void()> closed);
  bool init() override;
  void close() override;
  const char* typeName() const override { return "SettingsView"; }

  // A finger on a slider's trough sets its value where it is and follows it.
  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;

  struct Slider {
    engine::Sprite* trough = nullptr;
    engine::Sprite* fill = nullptr;
    engine::Sprite* knob = nullptr;
    engine::Sprite* minus = nullptr;
    engine::Sprite* plus = nullptr;
    engine::LabelBMFont* value = nullptr;
  };
  Slider music, effects;
  engine::Sprite* shakeSwitch = nullptr;
  engine::Sprite* fullscreenSwitch = nullptr;  // null where the host has no fullscreen
  engine::Sprite* keysButton = nullptr;
  engine::Sprite* closeButton = nullptr;

 private:
  enum class Which { none, music, effects };
  void initSlider(Slider& s, const char* caption, float y, Which which);
  void stepVolume(Which which, int steps);
  void setVolume(Which which, int percent);
  void showValues();
  void toggleShake();
  void toggleFullscreen();
  // The slider whose trough (grown for a finger) holds the frame point.
  Which sliderAt(engine::Point p) const;
  int percentAt(const Slider& s, engine::Point p) const;

  std::function<void()> closed_;
  Which dragging_ = Which::none;
  bool fullscreenShown_ = false;  // what the switch shows, to follow F11 pressed meanwhile
};
