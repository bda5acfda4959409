#pragma once
// Layers take input. They cover the frame, are placed by their bottom-left corner and scale and
// turn about their centre.
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {

enum class TouchMode { OneByOne, AllAtOnce };

class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate {
 public:
  static Layer* create();
  bool init() override;
  ~Layer() override;

  // Input is registered while the layer is in the running scene.
  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setTouchMode(TouchMode mode);
  TouchMode getTouchMode() const { return touchMode_; }
  void setTouchPriority(int priority);
  int getTouchPriority() const { return touchPriority_; }
  // Whether a claimed single touch is taken from later handlers (default true).
  void setSwallowsTouches(bool swallow);
  bool isSwallowsTouches() const { return swallows_; }

  void setKeypadEnabled(bool enabled);
  bool isKeypadEnabled() const { return keypadEnabled_; }
  virtual void keyBackClicked() {}
  // Mouse-wheel notches, positive away from the user (desktop only).
  virtual void scrollWheel(float) {}

  // Targeted handler: return true to claim the touch. The default claims nothing.
  bool onTouchBegan(Touch*) override { return false; }

  void onEnter() override;
  void onExit() override;
  const char* typeName() const override { return "Layer"; }

 public:
  Layer();

 protected:
  void registerTouch();
  void unregisterTouch();

 private:
  bool touchEnabled_ = false;
  TouchMode touchMode_ = TouchMode::OneByOne;
  int touchPriority_ = 0;
  bool swallows_ = true;
  bool keypadEnabled_ = false;
  bool registered_ = false;
};

// A layer that fills its content size with a colour and opacity.
class LayerColor : public Layer {
 public:
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);
  bool initWithColor(const Color4B& color, float width, float height);
  void draw(Renderer& renderer, const AffineTransform& world) override;
  const char* typeName() const override { return "LayerColor"; }
};

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
  const char* typeName() const override { return "Scene"; }

 public:
  Scene();
};

// Draws its subtree only inside a rectangle given in world (frame) pixels.
class ClipNode : public Node {
 public:
  static ClipNode* create(const Rect& worldRect);
  void setClipRect(const Rect& worldRect) { clip_ = worldRect; }
  const Rect& getClipRect() const { return clip_; }
  void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
  const char* typeName() const override { return "ClipNode"; }

 private:
  Rect clip_;
};

}  // namespace engine
