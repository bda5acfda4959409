#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Action.h"
#include "engine/gfx/SpriteFrame.h"

namespace engine {

class Sprite;

// Sprite frames shown one after another, each for `delay` seconds.
class Animation : public Ref {
 public:
  static Animation* create();
  static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay);
  void addSpriteFrame(SpriteFrame* frame);
  // Adds the named frame from the frame cache (counted as missing when absent).
  void addSpriteFrameWithName(const std::string& name);
  void setDelayPerUnit(float d) { delay_ = d; }
  float getDelayPerUnit() const { return delay_; }
  // Whether the sprite goes back to the frame it showed before once the animation ends.
  void setRestoreOriginalFrame(bool r) { restore_ = r; }
  bool getRestoreOriginalFrame() const { return restore_; }
  const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
  float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }

 private:
  Animation() = default;
  std::vector<RefPtr<SpriteFrame>> frames_;
  float delay_ = 0.1f;
  bool restore_ = false;
};

// Plays an Animation on a Sprite target.
class Animate : public ActionInterval {
 public:
  static Animate* create(Animation* animation);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

 private:
  RefPtr<Animation> animation_;
  RefPtr<SpriteFrame> original_;
  Sprite* sprite_ = nullptr;  // the target while it runs, when it is a sprite
  int lastIndex_ = -1;
};

}  // namespace engine
