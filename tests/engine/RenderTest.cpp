// What reaches the screen: sprites, colour layers and clips in the software frame, the backends,
// screenshots and scene dumps.
#include <SDL.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/gfx/Renderers.h"
#include "engine/gfx/SceneDump.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/TextureCache.h"
#include "tests/support/GfxFixtures.h"

using namespace engine;

namespace {

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kYellow{255, 255, 0, 255};

// An 8x4 picture in four quadrants: top-left green, top-right blue, bottom-left white,
// bottom-right black (x, y from the top-left).
Color4B quadrant(int x, int y) {
  if (y < 2) return x < 4 ? kGreen : kBlue;
  return x < 4 ? kWhite : kBlack;
}

testing::AssertionResult near(Color4B got, Color4B want, int tolerance = 0) {
  auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a)) {
    return testing::AssertionFailure()
           << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a)
           << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ","
           << int(want.a) << ")";
  }
  return testing::AssertionSuccess();
}

class RenderTest : public AssetDirTest {
 protected:
  RenderTest() { frameSize = {64, 48}; }

  // "atlas.png" (32x8) holds the quadrant picture upright at (0, 0), the same picture stored
  // turned 90 degrees clockwise at (16, 0) (4 wide, 8 high) and a yellow 4x2 cut at (24, 0);
  // "sheet.plist" names them.
  void writeAtlas() {
    writePicture("atlas.png", 32, 8, [](int x, int y) {
      if (x < 8 && y < 4) return quadrant(x, y);
      if (x >= 16 && x < 20) return quadrant(y, 3 - (x - 16));  // turned clockwise
      if (x >= 24 && x < 28 && y < 2) return kYellow;
      return Color4B{0, 0, 0, 0};
    });
    writeText("sheet.plist", sheetXml(frameXml("upright", Rect(0, 0, 8, 4)) +
                                          frameXml("turned", Rect(16, 0, 8, 4), true) +
                                          frameXml("trimmed", Rect(24, 0, 4, 2), false,
                                                   Point(2, -1), Size(12, 10)),
                                      "<key>textureFileName</key><string>atlas.png</string>"));
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
  }

  Scene* redScene() {
    Scene* scene = runScene(Scene::create());
    scene->addChild(LayerColor::create(kRed));
    return scene;
  }
  Renderer& renderer() { return *Director::getInstance()->getRenderer(); }
};

TEST_F(RenderTest, ScreenshotOfAKnownScene) {
  writePicture("quad.png", 8, 4, quadrant);
  Scene* scene = redScene();
  Sprite* sprite = Sprite::create("quad.png");
  sprite->setPosition(16, 24);
  sprite->setScale(2);  // covers x 8..24, y 20..28
  scene->addChild(sprite);
  // Nested clips intersect: green shows only in x 40..45.
  ClipNode* outer = ClipNode::create(Rect(40, 0, 20, 48));
  ClipNode* inner = ClipNode::create(Rect(30, 0, 15, 48));
  inner->addChild(LayerColor::create(kGreen));
  outer->addChild(inner);
  scene->addChild(outer);
  // An empty clip shows nothing at all.
  ClipNode* none = ClipNode::create(Rect(10, 10, 0, 0));
  none->addChild(LayerColor::create(kBlue));
  scene->addChild(none);
  // A stretched 1x1 picture cut by the frame's left edge: x -10..10, y 42..46.
  writePicture("dot.png", 1, 1, kWhite);
  Sprite* dot = Sprite::create("dot.png");
  dot->setPosition(0, 44);
  dot->setScale(20, 4);
  dot->setColor({0, 255, 0});
  scene->addChild(dot);
  // A half-covering colour layer of its own size and opacity.
  scene->addChild(LayerColor::create({0, 0, 255, 128}, 6, 6));
  step();

  struct Probe {
    int x, y;
    Color4B want;
  } probes[] = {
      {60, 40, kRed},   {10, 26, kGreen}, {22, 26, kBlue}, {10, 21, kWhite},
      {22, 21, kBlack}, {42, 10, kGreen}, {47, 10, kRed},  {38, 10, kRed},
      {2, 40, kRed},    {7, 7, kRed},     {3, 44, kGreen}, {12, 44, kRed},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
    EXPECT_TRUE(near(screenshotPixel(p.x, p.y), p.want));
  }
  EXPECT_TRUE(near(screenshotPixel(2, 2), {127, 0, 128, 255}, 2));

  // The same frame as a PNG file.
  ASSERT_TRUE(writeScreenshot(renderer(), assets.file("shot.png")));
  Texture2D* shot = TextureCache::getInstance().addImage("shot.png");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->getContentSize(), Size(64, 48));
}

TEST_F(RenderTest, SpritesShowTheirRectangleTintedAndBlended) {
  writeAtlas();
  writePicture("white.png", 8, 4, kWhite);
  // Quadrant probes of a sprite at the centre, scaled 2: x 24..40, y 20..28.
  struct Case {
    const char* what;
    std::function<Sprite*()> make;
    Color4B tl, tr, bl, br;
  } cases[] = {
      {"texture rectangle: the top-right quadrant",
       [] {
         Sprite* s = Sprite::create("atlas.png", Rect(4, 0, 4, 2));
         s->setScale(4);
         return s;
       },
       kBlue, kBlue, kBlue, kBlue},
      {"tinted",
       [] {
         Sprite* s = Sprite::create("white.png");
         s->setColor({0, 255, 0});
         return s;
       },
       kGreen, kGreen, kGreen, kGreen},
      {"half opacity over red",
       [] {
         Sprite* s = Sprite::create("white.png");
         s->setColor({0, 0, 255});
         s->setOpacity(128);
         return s;
       },
       {127, 0, 128, 255},
       {127, 0, 128, 255},
       {127, 0, 128, 255},
       {127, 0, 128, 255}},
      {"additive over red",
       [] {
         Sprite* s = Sprite::create("white.png");
         s->setColor({0, 255, 0});
         s->setBlendMode(BlendMode::Additive);
         return s;
       },
       kYellow, kYellow, kYellow, kYellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene* scene = redScene();
    Sprite* s = c.make();
    s->setPosition(32, 24);
    if (s->getScale() == 1) s->setScale(2);
    scene->addChild(s);
    step(2);  // the new scene enters on the first
    EXPECT_TRUE(near(screenshotPixel(26, 27), c.tl, 2));
    EXPECT_TRUE(near(screenshotPixel(38, 27), c.tr, 2));
    EXPECT_TRUE(near(screenshotPixel(26, 21), c.bl, 2));
    EXPECT_TRUE(near(screenshotPixel(38, 21), c.br, 2));
    EXPECT_TRUE(near(screenshotPixel(22, 24), kRed));  // nothing outside its box
  }
}

// Whatever the turn, scale and mirroring, and whether the sheet stores the picture upright or
// turned, each quadrant of the picture shows where the node's transform puts it.
TEST_F(RenderTest, PictureQuadrantsLandWhereTheTransformPutsThem) {
  writeAtlas();
  Scene* scene = redScene();
  for (const char* frame : {"upright", "turned"}) {
    Sprite* s = Sprite::createWithSpriteFrameName(frame);
    s->setPosition(32, 24);
    scene->addChild(s);
    for (float rotation : {0.0f, 90.0f, 180.0f, 30.0f}) {
      for (float scaleX : {2.0f, -2.0f}) {
        for (int flips = 0; flips < 4; ++flips) {
          const bool flipX = flips & 1, flipY = flips & 2;
          SCOPED_TRACE(testing::Message()
                       << frame << " rotation " << rotation << " scaleX " << scaleX
                       << (flipX ? " flipX" : "") << (flipY ? " flipY" : ""));
          s->setRotation(rotation);
          s->setScale(scaleX, 2);
          s->setFlipX(flipX);
          s->setFlipY(flipY);
          step();
          // The centres of the quadrants, in the node's space (8x4, y up); mirroring swaps them.
          for (Point local : {Point(2, 3), Point(6, 3), Point(2, 1), Point(6, 1)}) {
            Point at = s->convertToWorldSpace(local);
            Point shown(flipX ? 8 - local.x : local.x, flipY ? 4 - local.y : local.y);
            Color4B want = quadrant(static_cast<int>(shown.x), static_cast<int>(4 - shown.y));
            EXPECT_TRUE(
                near(screenshotPixel(static_cast<int>(at.x), static_cast<int>(at.y)), want, 2))
                << "quadrant at " << local.x << "," << local.y;
          }
        }
      }
    }
    s->removeFromParent();
  }
}

TEST_F(RenderTest, TrimmedFrameSitsByItsOffsetInsideTheFullSize) {
  writeAtlas();
  Scene* scene = redScene();
  Sprite* s = Sprite::createWithSpriteFrameName("trimmed");
  s->setPosition(32, 24);  // box x 26..38, y 19..29
  scene->addChild(s);
  step();
  EXPECT_EQ(s->getContentSize(), Size(12, 10));
  // The 4x2 cut is centred 2 right of and 1 below the box's centre: x 32..36, y 22..24.
  EXPECT_TRUE(near(screenshotPixel(33, 23), kYellow));
  EXPECT_TRUE(near(screenshotPixel(35, 22), kYellow));
  for (auto [x, y] : {std::pair{31, 23}, {36, 23}, {33, 21}, {33, 24}, {29, 27}}) {
    EXPECT_TRUE(near(screenshotPixel(x, y), kRed)) << x << "," << y;
  }
}

TEST_F(RenderTest, MirroringKeepsTheBoxAndTheChildren) {
  writePicture("quad.png", 8, 4, quadrant);
  Sprite* s = Sprite::create("quad.png");
  s->setPosition(20, 10);
  s->setRotation(30);
  Node* child = Node::create();
  child->setPosition(1, 2);
  s->addChild(child);
  Rect box = s->boundingBox();
  Point childAt = child->convertToWorldSpace({0, 0});
  s->setFlipX(true);
  s->setFlipY(true);
  EXPECT_EQ(s->boundingBox(), box);
  EXPECT_EQ(child->convertToWorldSpace({0, 0}), childAt);
}

TEST_F(RenderTest, RunsOfOnePictureGoOutAsOneDrawCall) {
  writePicture("a.png", 2, 2, kRed);
  writePicture("b.png", 2, 2, kBlue);
  Scene* scene = runScene(Scene::create());
  scene->addChild(LayerColor::create(kBlack));
  for (const char* name : {"a.png", "a.png", "a.png", "b.png", "a.png"}) {
    scene->addChild(Sprite::create(name));
  }
  step();
  EXPECT_EQ(renderer().drawCalls(), 4);  // the layer, a a a, b, a
}

// The browser's host runs several frames per animation frame and draws only the last.
TEST_F(RenderTest, AFrameNotDrawnStillRunsAndLeavesThePictureAsItWas) {
  Scene* scene = redScene();
  step();
  std::vector<uint8_t> before;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer().readPixels(before, w, h));
  scene->addChild(LayerColor::create(kBlue));
  int ticks = 0;
  scene->schedule("count", [&ticks](float) { ++ticks; }, 0.0f);
  const unsigned long long frames = Director::getInstance()->getTotalFrames();
  renderer().resetDrawCalls();
  EXPECT_TRUE(Director::getInstance()->drawFrame(1.0 / 60, false));
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames + 1);
  EXPECT_EQ(renderer().drawCalls(), 0);
  std::vector<uint8_t> after;
  ASSERT_TRUE(renderer().readPixels(after, w, h));
  EXPECT_EQ(after, before);  // still red
  step();
  ASSERT_TRUE(renderer().readPixels(after, w, h));
  EXPECT_NE(after, before);  // drawn: blue now
}

TEST_F(RenderTest, SceneDumpDescribesTheTree) {
  writePicture("hero.png", 10, 20, kRed);
  Scene* scene = runScene(Scene::create());
  Layer* ui = Layer::create();
  ui->setTag(3);
  ui->setName("ui");
  scene->addChild(ui);
  Sprite* hero = Sprite::create("hero.png");
  hero->setPosition(15, 20);
  hero->setOpacity(200);
  hero->setFlipX(true);
  ui->addChild(hero, 2);
  Sprite* hidden = Sprite::create("missing-one.png");
  hidden->setVisible(false);
  ui->addChild(hidden, -1);

  Json::Value dump = dumpSceneTree(scene);
  EXPECT_EQ(dump["type"].asString(), "Scene");
  const Json::Value& layer = dump["children"][0];
  EXPECT_EQ(layer["type"].asString(), "Layer");
  EXPECT_EQ(layer["tag"].asInt(), 3);
  EXPECT_EQ(layer["name"].asString(), "ui");
  EXPECT_FLOAT_EQ(layer["box"]["w"].asFloat(), 64);
  ASSERT_EQ(layer["children"].size(), 2u);
  const Json::Value& first = layer["children"][0];  // drawing order: z -1 first
  EXPECT_EQ(first["resource"].asString(), "missing-one.png");
  EXPECT_FALSE(first["visible"].asBool());
  const Json::Value& h = layer["children"][1];
  EXPECT_EQ(h["type"].asString(), "Sprite");
  EXPECT_EQ(h["resource"].asString(), "hero.png");
  EXPECT_EQ(h["z"].asInt(), 2);
  EXPECT_EQ(h["opacity"].asInt(), 200);
  EXPECT_TRUE(h["visible"].asBool());
  EXPECT_FLOAT_EQ(h["box"]["x"].asFloat(), 10);
  EXPECT_FLOAT_EQ(h["box"]["y"].asFloat(), 10);
  EXPECT_FLOAT_EQ(h["box"]["w"].asFloat(), 10);
  EXPECT_FLOAT_EQ(h["box"]["h"].asFloat(), 20);
  EXPECT_TRUE(h["children"].isArray());
  EXPECT_TRUE(dumpSceneTree(nullptr).isNull());
}

// --- backends, without the director ------------------------------------------------------------

std::vector<uint8_t> solid(int w, int h, Color4B c) {
  std::vector<uint8_t> px;
  for (int i = 0; i < w * h; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
  return px;
}

// A quad from (x0, y0) to (x1, y1) in frame pixels, y up, with the whole texture.
void drawRect(Renderer& r, TextureHandle t, float x0, float y0, float x1, float y1, Color4B c) {
  Vertex v[6] = {{x0, y0, 0, 1, c}, {x1, y0, 1, 1, c}, {x1, y1, 1, 0, c},
                 {x0, y0, 0, 1, c}, {x1, y1, 1, 0, c}, {x0, y1, 0, 0, c}};
  r.drawTriangles(t, v, 6);
}

// The renderer's last frame; at(x, y) with y up.
struct Frame {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  bool ok = false;
  Color4B at(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

Frame readFrame(Renderer& r) {
  Frame f;
  f.ok = r.readPixels(f.rgba, f.w, f.h);
  return f;
}

TEST(Renderers, SoftwareFrameIsYUpAndClipsWithoutADisplay) {
  auto r = createSoftwareRenderer(16, 8);
  ASSERT_NE(r, nullptr);
  TextureHandle tex = r->createTexture(1, 1, solid(1, 1, kWhite).data());
  ASSERT_NE(tex, 0u);
  r->clear(kBlack);
  drawRect(*r, 0, 0, 0, 4, 2, kRed);  // untextured, bottom-left corner
  r->pushClip(Rect(8, 0, 4, 8));
  drawRect(*r, tex, 6, 0, 16, 8, kBlue);  // only x 8..12 shows
  r->popClip();
  r->present();
  Frame f = readFrame(*r);
  ASSERT_TRUE(f.ok);
  ASSERT_EQ(std::pair(f.w, f.h), std::pair(16, 8));
  EXPECT_TRUE(near(f.at(1, 0), kRed));
  EXPECT_TRUE(near(f.at(1, 7), kBlack));
  EXPECT_TRUE(near(f.at(9, 5), kBlue));
  EXPECT_TRUE(near(f.at(7, 5), kBlack));
  EXPECT_TRUE(near(f.at(13, 5), kBlack));
  r->destroyTexture(tex);
  r->destroyTexture(tex);  // twice is harmless
}

TEST(Renderers, UnusableSizesAndTheNullBackend) {
  EXPECT_EQ(createSoftwareRenderer(0, 10), nullptr);
  EXPECT_EQ(createSoftwareRenderer(10, -1), nullptr);
  auto null = createNullRenderer(64, 48);
  TextureHandle a = null->createTexture(1, 1, solid(1, 1, kWhite).data());
  TextureHandle b = null->createTexture(1, 1, solid(1, 1, kWhite).data());
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_FALSE(readFrame(*null).ok);
  EXPECT_FALSE(writeScreenshot(*null, "/nonexistent/never.png"));
}

TEST(Renderers, TextureOutlivingItsRendererIsSafe) {
  RefPtr<Texture2D> t = Texture2D::makeWithPixels(2, 2, solid(2, 2, kWhite), "long-lived");
  ASSERT_TRUE(t);
  auto first = createSoftwareRenderer(8, 8);
  EXPECT_NE(t->handle(*first), 0u);
  first.reset();
  auto second = createSoftwareRenderer(8, 8);  // may well sit where the first one was
  EXPECT_EQ(t->handle(*second), 0u);           // its pixels went to the first
  t.reset();                                   // and it must not call into the first
  EXPECT_EQ(Texture2D::makeWithPixels(2, 2, solid(1, 1, kWhite)), nullptr);  // size mismatch
}

TEST(Renderers, PngRoundTrip) {
  TempDir dir;
  std::vector<uint8_t> px = solid(3, 2, {10, 20, 30, 40});
  px[4] = 200;  // the second pixel differs
  ASSERT_TRUE(writePng(dir.file("p.png"), 3, 2, px));
  auto data = readWholeFile(dir.file("p.png"));
  ASSERT_TRUE(data);
  int w = 0, h = 0;
  std::vector<uint8_t> back;
  ASSERT_TRUE(decodeImage(*data, w, h, back));
  EXPECT_EQ(std::pair(w, h), std::pair(3, 2));
  EXPECT_EQ(back, px);
  EXPECT_FALSE(decodeImage({1, 2, 3}, w, h, back));
  EXPECT_FALSE(writePng(dir.file("q.png"), 3, 3, px));  // too few pixels
}

// The window backend draws the frame offscreen and scales it into the window.
TEST(Renderers, WindowFrameKeepsItsSizeInABiggerWindow) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler xlibKeepsItsOwn;  // the X libraries never free a few blocks
#endif
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("render test", 0, 0, 160, 120, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    auto r = createWindowRenderer(window, false, Size(80, 60));
    ASSERT_NE(r, nullptr);
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(SDL_GetRenderer(window), &lw, &lh);
    EXPECT_EQ(lw, 80);
    EXPECT_EQ(lh, 60);
    r->clear(kBlack);
    drawRect(*r, 0, 0, 0, 10, 10, kGreen);
    r->present();
    Frame f = readFrame(*r);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(std::pair(f.w, f.h), std::pair(80, 60));  // the frame, not the window
    EXPECT_TRUE(near(f.at(5, 5), kGreen));
    EXPECT_TRUE(near(f.at(5, 50), kBlack));
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
}

}  // namespace

namespace {

// Two halves of one picture that meet at a whole pixel, each with a fractional outer edge (the
// menus' panels at a frame of 1280x720): no pixel of what lies beneath shows between them.
TEST_F(RenderTest, PicturesMeetingOnAnEdgeLeaveNoGap) {
  writePicture("white.png", 8, 4, kWhite);
  Scene* scene = redScene();
  for (bool right : {false, true}) {
    Sprite* half = Sprite::create("white.png");
    half->setAnchorPoint(Point(right ? 0 : 1, 0));
    half->setFlipX(right);
    half->setScale(1.3f);
    half->setPosition(Point(32, 10));
    scene->addChild(half);
  }
  step();
  for (int x = 23; x <= 41; ++x) EXPECT_TRUE(near(screenshotPixel(x, 12), kWhite)) << x;
  EXPECT_TRUE(near(screenshotPixel(20, 12), kRed));
  EXPECT_TRUE(near(screenshotPixel(43, 12), kRed));
}

}  // namespace

namespace {

// The software renderer copies a picture's rectangle itself: unblended when no pixel of it is
// see-through, without its wholly clear tiles when unscaled. What shows is what blending all of
// it would show.
TEST_F(RenderTest, UnscaledPicturesShowAsBlendingThemWhole) {
  writePicture("panel.png", 80, 70, kWhite);  // big enough to be copied unblended
  // 96x64: clear but for a blue block in its top-left tile and a half see-through green pixel in
  // the middle tile of its bottom row (tiles of 32).
  writePicture("sparse.png", 96, 64, [](int x, int y) {
    if (x >= 4 && x < 12 && y >= 4 && y < 12) return kBlue;
    if (x == 50 && y == 40) return Color4B{0, 255, 0, 128};
    return Color4B{0, 0, 0, 0};
  });
  struct Case {
    const char* what;
    const char* picture;
    uint8_t opacity;
    BlendMode blend;
    Point at;  // the bottom-left corner
    std::vector<std::pair<Point, Color4B>> probes;
  } cases[] = {
      {"opaque", "panel.png", 255, BlendMode::Alpha, {10, 10}, {{{12, 12}, kWhite}, {{9, 12}, kRed}}},
      {"opaque at half opacity", "panel.png", 128, BlendMode::Alpha, {10, 10},
       {{{12, 12}, {255, 128, 128, 255}}}},
      {"opaque added", "panel.png", 255, BlendMode::Additive, {10, 10}, {{{12, 12}, kWhite}}},
      // Partly out of the frame on the left and at the top: picture pixel (x, y) is at frame
      // (x - 2, 43 - y).
      {"mostly clear", "sparse.png", 255, BlendMode::Alpha, {-2, -20},
       {{{2, 35}, kBlue},
        {{9, 32}, kBlue},
        {{1, 35}, kRed},
        {{10, 35}, kRed},
        {{48, 3}, {127, 128, 0, 255}},
        {{47, 3}, kRed},
        {{30, 20}, kRed}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene* scene = redScene();
    Sprite* s = Sprite::create(c.picture);
    s->setAnchorPoint({0, 0});
    s->setPosition(c.at);
    s->setOpacity(c.opacity);
    s->setBlendMode(c.blend);
    scene->addChild(s);
    step(2);
    for (const auto& [p, want] : c.probes) {
      SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
      EXPECT_TRUE(near(screenshotPixel(static_cast<int>(p.x), static_cast<int>(p.y)), want, 2));
    }
  }
}

// A frame big enough for a picture scaled large enough to be kept scaled.
class LargerFrameRenderTest : public RenderTest {
 protected:
  LargerFrameRenderTest() { frameSize = {320, 240}; }
};

// A mirrored picture is copied from its mirror image, and a picture drawn at one scale frame
// after frame from one scaled copy: the frames show what SDL's own mirroring and scaling showed.
TEST_F(LargerFrameRenderTest, MirroredAndScaledPicturesKeepTheirPixelsFromFrameToFrame) {
  // Every column and row its own colour, half of it see-through.
  writePicture("ramp.png", 40, 24, [](int x, int y) {
    return Color4B{static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 10), 200,
                   static_cast<uint8_t>(x < 20 ? 255 : 100)};
  });
  Scene* scene = redScene();
  Sprite* mirrored = Sprite::create("ramp.png");
  mirrored->setAnchorPoint({0, 0});
  mirrored->setPosition(2, 2);
  mirrored->setFlipX(true);
  scene->addChild(mirrored);
  Sprite* scaled = Sprite::create("ramp.png");
  scaled->setAnchorPoint({0, 0});
  scaled->setPosition(200, 28);
  scaled->setScale(4.1f, 5.5f);  // past the frame's right edge
  scene->addChild(scaled);
  step();  // drawn as SDL scales it: the size is new
  // Unscaled, the mirror is exact: picture column x shows at frame x 2 + 39 - x.
  for (int x : {0, 10, 19, 39}) {
    SCOPED_TRACE(x);
    Color4B want{static_cast<uint8_t>(x * 6), 50, 200, 255};
    if (x >= 20) {
      // 100/255 of the colour over red.
      const auto over = [](int c, int under) { return static_cast<uint8_t>((c * 100 + under * 155) / 255); };
      want = {over(x * 6, 255), over(50, 0), over(200, 0), 255};
    }
    EXPECT_TRUE(near(screenshotPixel(2 + 39 - x, 2 + 23 - 5), want, 2));
  }
  std::vector<uint8_t> first, again;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer().readPixels(first, w, h));
  for (int i = 0; i < 3; ++i) {
    step();
    ASSERT_TRUE(renderer().readPixels(again, w, h));
    EXPECT_EQ(again, first) << "frame " << i;
  }
  // Faded, the kept copy carries the opacity in its pixels: only the blending's rounding may
  // differ from SDL's own fading, by two steps at most.
  scaled->setOpacity(90);
  scaled->setScale(4.2f, 5.5f);  // a new size: SDL scales and fades it
  step();
  ASSERT_TRUE(renderer().readPixels(first, w, h));
  for (int i = 0; i < 2; ++i) {
    step();
    ASSERT_TRUE(renderer().readPixels(again, w, h));
    ASSERT_EQ(again.size(), first.size());
    int worst = 0;
    for (size_t k = 0; k < again.size(); ++k) worst = std::max(worst, std::abs(again[k] - first[k]));
    EXPECT_LE(worst, 2) << "frame " << i;
  }
  // The opacity changing from frame to frame (a flash fading) changes the kept copy's alpha in
  // place: each frame still shows what SDL's own fading of that size shows.
  auto worstApart = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int worst = a.size() == b.size() ? 0 : 255;
    for (size_t k = 0; k < a.size() && k < b.size(); ++k) worst = std::max(worst, std::abs(a[k] - b[k]));
    return worst;
  };
  for (int opacity : {200, 30, 1, 90}) {
    SCOPED_TRACE(opacity);
    // Hidden for a frame, the kept copy is let go: the next frame is SDL's own scaling and fading.
    scaled->setVisible(false);
    step();
    scaled->setVisible(true);
    scaled->setOpacity(static_cast<uint8_t>(opacity));
    step();
    ASSERT_TRUE(renderer().readPixels(first, w, h));
    // Kept and faded to 130 first, then faded to this opacity.
    scaled->setOpacity(130);
    step();
    step();
    scaled->setOpacity(static_cast<uint8_t>(opacity));
    step();
    ASSERT_TRUE(renderer().readPixels(again, w, h));
    EXPECT_LE(worstApart(again, first), 2);
  }
}

// A clear the first pictures cover unblended is left out where they cover it: the frame shows
// the same pictures, and the clear colour wherever none lies.
TEST_F(LargerFrameRenderTest, OpaquePicturesOverTheClearShowAsTheClearWouldHaveLeftThem) {
  struct Backdrop {
    int x, y, w, h;
  };
  struct Case {
    const char* what;
    std::vector<Backdrop> backdrops;  // frame rectangles, y up
  };
  const Case cases[] = {
      {"two side by side cover the frame", {{-40, 0, 200, 240}, {160, 0, 160, 240}}},
      {"a gap between them", {{-40, 0, 190, 240}, {170, 0, 150, 240}}},
      {"one over the bottom", {{0, -20, 320, 120}}},
      {"one in the middle", {{100, 60, 100, 100}}},
      {"one past the whole frame", {{-10, -10, 340, 260}}},
  };
  const Color4B colours[] = {{200, 40, 10, 255}, {20, 160, 220, 255}};
  const Color4B clearColour = Director::getInstance()->clearColor;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene* scene = runScene(Scene::create());
    for (size_t i = 0; i < c.backdrops.size(); ++i) {
      const Backdrop& b = c.backdrops[i];
      const std::string name = "backdrop" + std::to_string(i) + "_" + std::to_string(b.w) + "x" +
                               std::to_string(b.h) + ".png";
      const Color4B colour = colours[i];
      writePicture(name, b.w, b.h, [colour](int, int) { return colour; });
      Sprite* s = Sprite::create(name);
      s->setAnchorPoint({0, 0});
      s->setPosition(static_cast<float>(b.x), static_cast<float>(b.y));
      scene->addChild(s);
    }
    step();
    for (int y = 1; y < 240; y += 8) {
      for (int x = 1; x < 320; x += 8) {
        Color4B want = clearColour;
        for (size_t i = 0; i < c.backdrops.size(); ++i) {
          const Backdrop& b = c.backdrops[i];
          if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) want = colours[i];
        }
        ASSERT_TRUE(near(screenshotPixel(x, y), want)) << x << "," << y;
      }
    }
  }
}

}  // namespace

namespace {

// The screen shake zooms the whole scene a little. The software renderer draws it unzoomed into
// one picture and zooms that once: the frame shows what zooming every picture showed, filtered
// once instead of picture by picture, and a clip fixed to the frame still cuts at its place.
TEST_F(LargerFrameRenderTest, AShakenSceneIsZoomedAsOnePicture) {
  // A smooth opaque background and a patterned picture, half of it see-through.
  writePicture("backdrop.png", 320, 240, [](int x, int y) {
    return Color4B{static_cast<uint8_t>(x * 255 / 319), static_cast<uint8_t>(y * 255 / 239), 90,
                   255};
  });
  writePicture("ramp.png", 40, 24, [](int x, int y) {
    return Color4B{static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 10), 200,
                   static_cast<uint8_t>(x < 20 ? 255 : 100)};
  });
  Scene* scene = redScene();
  Sprite* backdrop = Sprite::create("backdrop.png");
  backdrop->setAnchorPoint({0, 0});
  scene->addChild(backdrop);
  Sprite* plain = Sprite::create("ramp.png");
  plain->setPosition(90, 60);
  scene->addChild(plain);
  Sprite* big = Sprite::create("ramp.png");
  big->setPosition(220, 80);
  big->setScale(1.5f);
  big->setFlipX(true);
  scene->addChild(big);
  const Rect window(40, 150, 60, 40);
  ClipNode* clip = ClipNode::create(window);
  clip->addChild(LayerColor::create(kGreen, 200, 200));
  scene->addChild(clip);
  // Mid-shake: zoomed about the middle and moved up, which leaves a strip at the bottom bare.
  scene->setScale(1.02f);
  scene->setPosition(0, 5);

  // Picture by picture, as the scene's own transform puts each.
  Director* director = Director::getInstance();
  std::vector<uint8_t> each, once;
  int w = 0, h = 0;
  renderer().resetDrawCalls();
  renderer().clear(director->clearColor);
  scene->visit(renderer(), AffineTransform::identity());
  renderer().present();
  const int eachCalls = renderer().drawCalls();
  ASSERT_TRUE(renderer().readPixels(each, w, h));
  step();
  ASSERT_TRUE(renderer().readPixels(once, w, h));
  ASSERT_EQ(once.size(), each.size());
  EXPECT_EQ(renderer().drawCalls(), eachCalls + 1);  // the zoomed copy

  auto at = [&](const std::vector<uint8_t>& f, int x, int y) {  // y up
    const uint8_t* p = &f[(static_cast<size_t>(h - 1 - y) * w + x) * 4];
    return Color4B{p[0], p[1], p[2], p[3]};
  };
  long total = 0, far = 0;
  int worst = 0;
  for (size_t k = 0; k < once.size(); ++k) {
    const int d = std::abs(once[k] - each[k]);
    total += d;
    worst = std::max(worst, d);
    far += d > 32 ? 1 : 0;
  }
  const double mean = static_cast<double>(total) / static_cast<double>(once.size());
  RecordProperty("mean_difference", std::to_string(mean));
  RecordProperty("max_difference", worst);
  // Within half a pixel of each other: a sharp edge may land a pixel apart, nothing more.
  EXPECT_LT(mean, 1.0);
  EXPECT_LT(far, static_cast<long>(once.size() / 100));
  // No seam along the frame's edges, and the same bare strip at the bottom.
  for (int x = 0; x < w; x += 7) {
    for (int y : {0, 1, 4, h - 1}) {
      SCOPED_TRACE(testing::Message() << "edge at " << x << "," << y);
      EXPECT_TRUE(near(at(once, x, y), at(each, x, y), 24));
    }
  }
  for (int y = 0; y < h; y += 7) {
    for (int x : {0, w - 1}) {
      SCOPED_TRACE(testing::Message() << "edge at " << x << "," << y);
      EXPECT_TRUE(near(at(once, x, y), at(each, x, y), 24));
    }
  }
  // The clip cuts the green where the frame says, two pixels either side of each edge.
  const int x0 = 40, x1 = 100, y0 = 150, y1 = 190;
  const std::pair<int, int> inside[] = {{x0 + 2, 170}, {x1 - 3, 170}, {70, y0 + 2}, {70, y1 - 3}};
  const std::pair<int, int> outside[] = {{x0 - 3, 170}, {x1 + 2, 170}, {70, y0 - 3}, {70, y1 + 2}};
  for (auto [x, y] : inside) EXPECT_TRUE(near(at(once, x, y), kGreen)) << x << "," << y;
  for (auto [x, y] : outside) {
    SCOPED_TRACE(testing::Message() << "outside at " << x << "," << y);
    EXPECT_FALSE(near(at(once, x, y), kGreen, 60));
    EXPECT_TRUE(near(at(once, x, y), at(each, x, y), 8));
  }
  // At rest again, the scene is drawn picture by picture.
  scene->setScale(1.0f);
  step();
  EXPECT_EQ(renderer().drawCalls(), eachCalls);
}

}  // namespace

namespace {

// A backend that keeps where it is asked to draw and draws a zoomed scene as it is given, as the
// null renderer does: replays, digests and draw counts see every picture zoomed.
class CornerRenderer : public Renderer {
 public:
  const char* name() const override { return "corners"; }
  TextureHandle createTexture(int, int, const uint8_t*) override { return 1; }
  void destroyTexture(TextureHandle) override {}
  void clear(Color4B) override { corners.clear(); }
  void drawTriangles(TextureHandle, const Vertex* v, int n, BlendMode) override {
    corners.insert(corners.end(), v, v + n);
  }
  void present() override {}
  bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
  std::vector<Vertex> corners;

 protected:
  void applyClip(const Rect*) override {}
};

TEST_F(RenderTest, ARendererThatDrawsEachPictureGetsThemZoomed) {
  CornerRenderer corners;
  Director* director = Director::getInstance();
  Renderer* own = director->getRenderer();
  director->setRenderer(&corners);
  Scene* scene = runScene(Scene::create());
  LayerColor* box = LayerColor::create(kRed, 10, 10);
  box->setPosition(32, 24);  // the middle of the 64x48 frame, which the zoom keeps
  scene->addChild(box);
  scene->setScale(2.0f);
  scene->setPosition(1, 0);
  step();
  director->setRenderer(own);
  ASSERT_EQ(corners.corners.size(), 6u);
  float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
  for (const Vertex& v : corners.corners) {
    x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
  }
  EXPECT_FLOAT_EQ(x0, 33);
  EXPECT_FLOAT_EQ(x1, 53);
  EXPECT_FLOAT_EQ(y0, 24);
  EXPECT_FLOAT_EQ(y1, 44);
}

}  // namespace
