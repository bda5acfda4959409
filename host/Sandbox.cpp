/*
 * Paints a handful of small textures in code and builds one layer of endlessly looping sprites
 * from them, laid out from the director's visible size. init() builds the whole tree before the
 * layer is handed out, so the touch handlers can use follower_ and sparks_ without checking them.
 * A touch shows and moves a hidden ring, and one that ends close to its start goes on to
 * throwSpark(), which draws on the star texture kept in star_. The delegate sets the frame
 * interval, runs the scene, and stops and restarts the director's animation as the application
 * goes to the background and returns.
 */
#include "host/Sandbox.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture2D.h"

namespace host {
namespace {

using engine::Color4B;
using engine::Point;
using engine::RefPtr;
using engine::Sprite;
using engine::Texture2D;

// Taps that move less than this are taps, not drags.
constexpr float kTapSlop = 12.0f;

// A picture painted pixel by pixel; f gets the pixel centre relative to the picture's centre, in
// units of half the side (-1..1).
RefPtr<Texture2D> paint(int w, int h, const char* key,
                        const std::function<Color4B(float, float)>& f) {
  // Four bytes a pixel, in rows from y = 0. The cast comes first so that the product is worked out
  // in size_t, not int.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The 0.5 samples the middle of a pixel. With w = 48, x = 0 gives about -0.98 and x = 47
      // about 0.98, so the pictures are symmetric and f never sees exactly -1 or 1.
      Color4B c = f((x + 0.5f) * 2 / w - 1, (y + 0.5f) * 2 / h - 1);
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  }
  return Texture2D::createWithPixels(w, h, std::move(rgba), key);
}

// Alpha for a soft rim: 0 on the edge or outside it, 255 from `softness` inwards. With softness
// 0.08, a point 0.04 inside gets half of 255, cut to 127. The clamp keeps the cast within a byte.
uint8_t edge(float distanceInside, float softness) {
  return static_cast<uint8_t>(std::clamp(distanceInside / softness, 0.0f, 1.0f) * 255);
}

struct Pictures {
  RefPtr<Texture2D> ball = paint(48, 48, "sandbox/ball", [](float u, float v) {
    float d = std::sqrt(u * u + v * v);
    // From 255 in the middle down to 135 at the rim; the clamp holds the corners, where d passes
    // 1, at 135.
    auto shade = static_cast<uint8_t>(255 - std::clamp(d, 0.0f, 1.0f) * 120);
    return Color4B{shade, shade, shade, edge(1 - d, 0.08f)};
  });
  RefPtr<Texture2D> checker = paint(64, 64, "sandbox/checker", [](float u, float v) {
    // Each axis runs from 0 to 8, which makes 8 by 8 squares of 8 pixels. Adding 1 first keeps the
    // values positive: a cast cuts towards zero, so around 0 it would merge two squares into one.
    bool dark = (static_cast<int>((u + 1) * 4) + static_cast<int>((v + 1) * 4)) % 2 != 0;
    return dark ? Color4B{60, 60, 70, 255} : Color4B{235, 235, 240, 255};
  });
  RefPtr<Texture2D> diamond = paint(64, 64, "sandbox/diamond", [](float u, float v) {
    // |u| + |v| is 1 along the lines joining the middles of the four sides, which is the diamond's
    // outline.
    float d = std::abs(u) + std::abs(v);
    return Color4B{120, 200, 255, edge(1 - d, 0.06f)};
  });
  RefPtr<Texture2D> card = paint(80, 112, "sandbox/card", [](float u, float v) {
    // The two limits differ because the sides do: 0.14 of 40 and 0.1 of 56 are both 5.6 pixels, so
    // the border is equally wide all round.
    bool border = std::abs(u) > 0.86f || std::abs(v) > 0.9f;
    if (border) return Color4B{250, 220, 120, 255};
    auto g = static_cast<uint8_t>(90 + (v + 1) * 60);
    return u < 0 ? Color4B{200, 60, g, 255} : Color4B{60, g, 200, 255};
  });
  RefPtr<Texture2D> stripes = paint(640, 96, "sandbox/stripes", [](float u, float v) {
    // The u term counts 32 bands of 20 pixels, and the v term shifts them by up to two bands
    // either way, which slants them. The sum can fall below 0 at the left; -1 % 2 is -1, which
    // still counts as odd.
    int band = static_cast<int>((u + 1) * 16 + v * 2);
    return band % 2 ? Color4B{255, 170, 40, 255} : Color4B{40, 40, 60, 255};
  });
  RefPtr<Texture2D> ring = paint(72, 72, "sandbox/ring", [](float u, float v) {
    float d = std::sqrt(u * u + v * v);
    // Solid where d lies within 0.12 of 0.82, so the ring spans 0.70 to 0.94 of the half side,
    // about 25 to 34 pixels from the centre.
    return Color4B{255, 255, 255, edge(0.12f - std::abs(d - 0.82f), 0.05f)};
  });
  RefPtr<Texture2D> star = paint(40, 40, "sandbox/star", [](float u, float v) {
    float d = std::sqrt(u * u + v * v);
    // The outline's radius swings with the angle between 0.15 and 0.95; the cosine of five times
    // the angle peaks five times a turn, giving five points.
    float spikes = 0.55f + 0.4f * engine::math::cos(5 * engine::math::atan2(v, u));
    return Color4B{255, 230, 90, edge(spikes - d, 0.08f)};
  });
};

Sprite* sprite(const RefPtr<Texture2D>& texture, Point at) {
  Sprite* s = Sprite::createWithTexture(texture.get());
  s->setPosition(at);
  return s;
}

// Plays the steps in order, then starts over. Relative steps have to cancel out within one round,
// or the node drifts further with each repeat.
engine::Action* forever(std::initializer_list<engine::FiniteTimeAction*> steps) {
  return engine::RepeatForever::create(engine::Sequence::create(steps));
}

}  // namespace

SandboxLayer* SandboxLayer::create() { return engine::createWith(&SandboxLayer::init); }

bool SandboxLayer::init() {
  if (!Layer::init()) return false;
  setTouchEnabled(true);
  setKeypadEnabled(true);
  buildShowcase();
  return true;
}

// Places are fractions of the visible size, so at(0.5, 0.5) in a 1136x800 view is (568, 400),
// while the pictures keep their own size. The second argument of addChild orders the layers:
// backgrounds below zero, sprites at the default, sparks at 5 and the ring on top at 10.
void SandboxLayer::buildShowcase() {
  using namespace engine;
  Size f = Director::getInstance()->getVisibleSize();
  auto at = [&](float fx, float fy) { return Point(f.width * fx, f.height * fy); };
  const Pictures pic;
  // `pic` goes away when this method returns, but taps need the star long after that, so the layer
  // keeps its own reference.
  star_ = pic.star;

  addChild(LayerColor::create({24, 28, 48, 255}), -10);
  LayerColor* left = LayerColor::create({80, 30, 40, 255}, f.width * 0.5f, f.height * 0.3f);
  left->setPosition(at(0.02f, 0.62f));
  addChild(left, -5);
  LayerColor* pulse = LayerColor::create({40, 120, 90, 200}, f.width * 0.33f, f.height * 0.22f);
  pulse->setPosition(at(0.62f, 0.05f));
  // The layer starts at alpha 200 and the second fade returns there, so the loop has no jump.
  pulse->runAction(forever({FadeTo::create(1.2f, 60), FadeTo::create(1.2f, 200)}));
  addChild(pulse, -5);

  // Top row: one action each.
  Sprite* spin = sprite(pic.checker, at(0.08f, 0.77f));
  spin->runAction(RepeatForever::create(RotateBy::create(3.0f, 360)));
  Sprite* grow = sprite(pic.diamond, at(0.22f, 0.77f));
  grow->runAction(forever({ScaleTo::create(0.8f, 1.5f), ScaleTo::create(0.8f, 1.0f)}));
  Sprite* fade = sprite(pic.ball, at(0.36f, 0.77f));
  fade->runAction(forever({FadeOut::create(1.0f), FadeIn::create(1.0f)}));
  Sprite* tint = sprite(pic.checker, at(0.50f, 0.77f));
  tint->runAction(forever({TintTo::create(1.0f, 255, 90, 90), TintTo::create(1.0f, 90, 255, 90),
                           TintTo::create(1.0f, 90, 90, 255)}));
  Sprite* blink = sprite(pic.diamond, at(0.64f, 0.77f));
  blink->runAction(forever({Blink::create(1.5f, 5), DelayTime::create(0.5f)}));
  Sprite* card = sprite(pic.card, at(0.80f, 0.77f));
  card->runAction(forever({TurnY::create(1.5f, 0, 360), DelayTime::create(0.4f)}));
  for (Sprite* n : {spin, grow, fade, tint, blink, card}) addChild(n);

  // Middle row: movement.
  Sprite* slide = sprite(pic.ball, at(0.08f, 0.45f));
  slide->runAction(forever(
      {MoveBy::create(1.5f, {f.width * 0.3f, 0}), MoveBy::create(1.5f, {-f.width * 0.3f, 0})}));
  Sprite* jump = sprite(pic.diamond, at(0.50f, 0.40f));
  // A jump by {0, 0} lands where it began: two hops in 1.2 seconds, each a tenth of the view high.
  jump->runAction(RepeatForever::create(JumpBy::create(1.2f, {0, 0}, f.height * 0.1f, 2)));
  Sprite* dash = sprite(pic.checker, at(0.62f, 0.45f));
  dash->setScale(0.6f);
  // MoveTo names the starting point itself, so rounding in the eased move cannot add up. The two
  // ScaleBy steps take 0.6 to 0.864, and ScaleTo sets 0.6 again; without it the sprite would grow
  // every round.
  dash->runAction(forever(
      {EaseExponentialIn::create(MoveBy::create(1.0f, {f.width * 0.3f, 0})),
       Spawn::create({MoveTo::create(0.8f, at(0.62f, 0.45f)), RotateBy::create(0.8f, -180)}),
       Repeat::create(ScaleBy::create(0.15f, 1.2f), 2), ScaleTo::create(0.3f, 0.6f)}));
  for (Sprite* n : {slide, jump, dash}) addChild(n);

  // Bottom: stripes scrolling behind a clip window, with a frame to show its edge.
  Rect window(f.width * 0.06f, f.height * 0.08f, f.width * 0.45f, f.height * 0.16f);
  LayerColor* frame =
      LayerColor::create({250, 220, 120, 255}, window.size.width + 8, window.size.height + 8);
  // Four units further out at the corner and eight larger in each direction, so a four unit rim
  // shows around the window.
  frame->setPosition(window.origin - Point(4, 4));
  addChild(frame, -4);
  ClipNode* clip = ClipNode::create(window);
  Sprite* band = sprite(pic.stripes, {window.getMinX(), window.getMidY()});
  // Travels exactly the window's width and back, starting from its left edge; the clip node hides
  // whatever lies outside.
  band->runAction(forever({MoveBy::create(2.0f, {window.size.width, 0}),
                           MoveBy::create(2.0f, {-window.size.width, 0})}));
  clip->addChild(band);
  addChild(clip);

  // Sparks get a parent of their own because sparkCount() simply counts its children; anything
  // else added here would be counted too.
  sparks_ = Node::create();
  addChild(sparks_, 5);
  Sprite* ring = sprite(pic.ring, at(0.5f, 0.5f));
  ring->setVisible(false);
  ring->setName("follower");
  follower_ = ring;
  addChild(ring, 10);
}

bool SandboxLayer::onTouchBegan(engine::Touch* touch) {
  follower_->setPosition(touch->getLocation());
  follower_->setVisible(true);
  return true;
}

void SandboxLayer::onTouchMoved(engine::Touch* touch) {
  follower_->setPosition(touch->getLocation());
}

void SandboxLayer::onTouchEnded(engine::Touch* touch) {
  follower_->setVisible(false);
  // Only the start and end points are compared, so a finger that wandered off and came back still
  // taps. From (100, 100) to (108, 108) is about 11.3, a tap; to (110, 110) is about 14.1, a drag.
  if (touch->getLocation().distance(touch->getStartLocation()) <= kTapSlop) {
    throwSpark(touch->getLocation());
  }
}

void SandboxLayer::onTouchCancelled(engine::Touch*) { follower_->setVisible(false); }

void SandboxLayer::keyBackClicked() { engine::Director::getInstance()->end(); }

int SandboxLayer::sparkCount() const { return static_cast<int>(sparks_->getChildrenCount()); }

void SandboxLayer::throwSpark(const engine::Point& at) {
  using namespace engine;
  Sprite* spark = sprite(star_, at);
  spark->setName("spark");
  // The jump and the spin share the first 0.8 seconds, the fade takes 0.25 more, then the spark
  // leaves its parent. RemoveSelf has to come last, and without it sparkCount() would never fall.
  spark->runAction(Sequence::create(
      {Spawn::create({JumpBy::create(0.8f, {0, 0}, 120, 1), RotateBy::create(0.8f, 360)}),
       FadeOut::create(0.25f), RemoveSelf::create()}));
  sparks_->addChild(spark);
}

engine::Scene* createSandboxScene() {
  engine::Scene* scene = engine::Scene::create();
  // If the layer cannot be made, the scene is still returned, just empty.
  if (SandboxLayer* layer = SandboxLayer::create()) scene->addChild(layer);
  return scene;
}

bool SandboxDelegate::applicationDidFinishLaunching() {
  engine::Director* director = engine::Director::getInstance();
  director->setAnimationInterval(1.0 / 60);
  director->runWithScene(createSandboxScene());
  return true;
}

// The showcase plays no sound: only its frames stop.
void SandboxDelegate::applicationDidEnterBackground() {
  engine::Director::getInstance()->stopAnimation();
}

void SandboxDelegate::applicationWillEnterForeground() {
  engine::Director::getInstance()->startAnimation();
}

}  // namespace host
