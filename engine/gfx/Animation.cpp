/*
 * Builds lists of sprite frames and plays them on a sprite as a timed action. An Animate takes its
 * length from the animation once, at creation. Starting it remembers the sprite and the frame on
 * show, each update turns progress into a frame index, and stopping may put the remembered frame
 * back before letting go of both.
 */
#include "engine/gfx/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteFrameCache.h"

namespace engine {

Animation* Animation::create() {
  auto* a = new Animation();
  a->autorelease();
  return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay) {
  Animation* a = create();
  for (SpriteFrame* f : frames) a->addSpriteFrame(f);
  a->setDelayPerUnit(delay);
  return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
  if (frame != nullptr) frames_.emplace_back(frame);
}

void Animation::addSpriteFrameWithName(const std::string& name) {
  addSpriteFrame(SpriteFrameCache::getInstance().spriteFrameByName(name));
}

Animate* Animate::create(Animation* animation) {
  if (animation == nullptr) {
    ENGINE_WARN("Animate: no animation");
    return nullptr;
  }
  auto* a = new Animate();
  a->animation_ = animation;
  a->initWithDuration(animation->getDuration());
  a->autorelease();
  return a;
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Found once: every frame asks for it.
  sprite_ = dynamic_cast<Sprite*>(target);
  if (sprite_ == nullptr)
    ENGINE_WARN("Animate runs on a node that is not a sprite; it shows nothing");
  original_ = sprite_ ? sprite_->displayFrame() : nullptr;
  // No real index is -1, so the first update sets a frame even when that is index 0.
  lastIndex_ = -1;
}

void Animate::update(float t) {
  Sprite* sprite = target_ != nullptr ? sprite_ : nullptr;
  const auto& frames = animation_->getFrames();
  if (sprite == nullptr || frames.empty()) return;
  const int n = static_cast<int>(frames.size());
  // With 4 frames, t = 0.6 gives floor(2.4) = 2, while t = 1 gives 4, which the clamp brings back
  // to 3, the last frame.
  const int index = std::clamp(static_cast<int>(std::floor(t * static_cast<float>(n))), 0, n - 1);
  if (index == lastIndex_) return;
  lastIndex_ = index;
  sprite->setDisplayFrame(frames[index].get());
}

void Animate::stop() {
  if (Sprite* sprite = target_ != nullptr ? sprite_ : nullptr;
      sprite != nullptr && animation_->getRestoreOriginalFrame() && original_) {
    sprite->setDisplayFrame(original_.get());
  }
  // Released only after the restore above has used it.
  original_ = nullptr;
  sprite_ = nullptr;
  ActionInterval::stop();
}

}  // namespace engine
