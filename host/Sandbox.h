#pragma once
// The engine showcase: coloured layers, sprites from generated pictures running every kind of
// action, a clip window and touch (a marker follows the finger, a tap throws a spark that jumps
// and removes itself). The back key ends it. It needs no content files.
#include "engine/core/Application.h"
#include "engine/core/Layer.h"
#include "engine/gfx/Texture2D.h"

namespace host {

class SandboxLayer : public engine::Layer {
 public:
  static SandboxLayer* create();
  bool init() override;

  bool onTouchBegan(engine::Touch* touch) override;
  void onTouchMoved(engine::Touch* touch) override;
  void onTouchEnded(engine::Touch* touch) override;
  void onTouchCancelled(engine::Touch* touch) override;
  void keyBackClicked() override;

  // Sparks thrown by taps that are still in the air.
  int sparkCount() const;
  engine::Node* follower() const { return follower_; }

 private:
  void buildShowcase();
  void throwSpark(const engine::Point& at);

  engine::Node* follower_ = nullptr;
  engine::Node* sparks_ = nullptr;
  engine::RefPtr<engine::Texture2D> star_;
};

engine::Scene* createSandboxScene();

class SandboxDelegate : public engine::ApplicationDelegate {
 public:
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};

}  // namespace host
