// A battle kept busy with a crowd of 6, 20, 50 or 100 enemies: the hero swings at them and walks
// between them, the dead are replaced at once, damage numbers, sparks and puffs are in flight.
// Measured at each size: the logic per frame (null renderer), the whole frame with the software
// renderer, and a plain SDL2 program drawing the same frames' quads on the same software renderer
// (both drawing benchmarks draw the same second of the battle, frame for frame).
//
// The plain SDL2 side is a fixed yardstick: it takes the quads as the scene hands them to the
// renderer seam and draws each one as a straightforward program would (SDL_RenderCopyEx at its
// scale, alpha blended, linear filtering, the same clip), so savings inside the engine's own
// renderer never show up on it.
//
// Goals: 100 enemies fighting in at most 40 us of logic a frame, the cost per enemy flat from 6 to
// 100; the busy frame at most 0.5x the plain SDL2 draw.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "battle/GameEngine.h"
#include "battle/Player.h"
#include "battle/Robot.h"
#include "data/Data.h"
#include "engine/base/FileUtils.h"
#include "engine/base/KeyValueStore.h"
#include "engine/base/Log.h"
#include "engine/base/Missing.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/media/ArmatureData.h"
#include "engine/media/Audio.h"
#include "engine/media/LabelBMFont.h"
#include "host/HeadlessHost.h"
#include "host/Options.h"

namespace {

constexpr int kFrameW = 1136, kFrameH = 800;
constexpr double kDt = 1.0 / 60;
constexpr int kWarmUpFrames = 600;   // the crowd has come in and walked up to the hero
constexpr int kCheckFrames = 300;    // five seconds in which the battle must show it is busy:
constexpr int kMinCheckHits = 3;     // this many blows landing (it is some 7 in a busy battle)
constexpr int kCheckTries = 3;
constexpr int kBusyLevel = 7;
constexpr int kSwingFrames = 120;    // the hero's rhythm: two seconds of swinging...
constexpr int kWalkFrames = 45;      // ...then three quarters of a second walking to the next enemy
constexpr int kCrowds[] = {6, 20, 50, 100};
constexpr int kSampleFrames = 30;
constexpr int kNearEnough = 8;
constexpr int64_t kDrawFrames = 60;  // a second of the battle, drawn by both drawing benchmarks       // a channel this close to the engine's counts as the same    // how often the numbers in the air are counted
constexpr int kManyEnemies = 1000000;  // what is left to come: the level never runs out

// One draw call as the scene handed it over, with the clip it was cut by.
struct DrawCall {
  engine::TextureHandle texture;
  engine::BlendMode blend;
  std::optional<engine::Rect> clip;
  std::vector<engine::Vertex> vertices;
};
struct Picture {
  int width, height;
  std::vector<uint8_t> rgba;  // empty for a picture known only by its size
};

// Passes everything on to the real renderer, keeping each picture's pixels and, while
// `recording`, the frame's draw calls. With `drawing` off nothing reaches the real renderer but
// pictures: the warm-up of a drawing benchmark does not pay for frames nobody measures. A scene
// the real renderer draws unzoomed is recorded zoomed, as the scene gives it: the plain program
// draws every picture at its scale.
class TeeRenderer : public engine::Renderer {
 public:
  explicit TeeRenderer(engine::Renderer& inner) : inner_(inner) {}
  const char* name() const override { return inner_.name(); }
  engine::TextureHandle createTexture(int w, int h, const uint8_t* rgba) override {
    engine::TextureHandle t = inner_.createTexture(w, h, rgba);
    Picture& p = pictures[t];
    p = {w, h, {}};
    // No pixels: a size-only picture (the null renderer's run decodes none).
    if (rgba != nullptr && w > 0 && h > 0) p.rgba.assign(rgba, rgba + static_cast<size_t>(w) * h * 4);
    return t;
  }
  void destroyTexture(engine::TextureHandle t) override { inner_.destroyTexture(t); }
  void clear(engine::Color4B c) override {
    if (recording) calls.clear();
    if (drawing) inner_.clear(c);
  }
  void drawTriangles(engine::TextureHandle t, const engine::Vertex* v, int n,
                     engine::BlendMode blend) override {
    if (recording) {
      DrawCall& call = calls.emplace_back(DrawCall{t, blend, clip_, {v, v + n}});
      if (zoomed_) {
        for (engine::Vertex& x : call.vertices) {
          const engine::Point p = toScene_.apply({x.x, x.y});
          x.x = p.x, x.y = p.y;
        }
        if (call.clip) call.clip = frameToDrawing_.inverse().applyToRect(*call.clip);
      }
    }
    if (drawing) inner_.drawTriangles(t, v, n, blend);
  }
  bool beginZoom(const engine::AffineTransform& zoom, engine::AffineTransform& world) override {
    if (!drawing || !inner_.beginZoom(zoom, world)) return false;
    zoomed_ = true;
    toScene_ = zoom * world.inverse();
    frameToDrawing_ = inner_.frameToDrawing();
    return true;
  }
  void endZoom() override {
    if (!zoomed_) return;
    inner_.endZoom();
    zoomed_ = false;
    frameToDrawing_ = engine::AffineTransform::identity();
  }
  void present() override {
    if (drawing) inner_.present();
  }
  bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h) override {
    return inner_.readPixels(rgba, w, h);
  }

  bool recording = false;
  bool drawing = true;
  std::vector<DrawCall> calls;
  std::map<engine::TextureHandle, Picture> pictures;

 protected:
  void applyClip(const engine::Rect* rect) override {
    if (clip_) inner_.popClip();
    clip_.reset();
    if (rect != nullptr) {
      clip_ = *rect;
      inner_.pushClip(*rect);
    }
  }

 private:
  engine::Renderer& inner_;
  std::optional<engine::Rect> clip_;
  bool zoomed_ = false;
  engine::AffineTransform toScene_;  // from the real renderer's unzoomed pixels to the frame's
};

size_t countNodes(const engine::Node* n) {
  size_t count = 1;
  for (const engine::Node* c : n->getChildren()) count += countNodes(c);
  return count;
}

// A battle on a save of its own with `crowd` enemies on the field all the time. The hero cannot
// die and never runs out of enemies: whoever he kills is replaced at once.
class BusyBattle {
 public:
  BusyBattle(host::RendererKind kind, int crowd)
      : crowd_(crowd), setup_(kind, {kFrameW, kFrameH}), tee_(setup_.renderer()) {
    engine::setLogLevel(engine::LogLevel::Warn);
    // Nothing of the last battle's run carries into this one (its save above all: a hero grown
    // stronger there would fight another battle here), so every run measures the same battle.
    engine::resetMissingCounts();
    engine::Audio::getInstance().setBackend(engine::createSilentAudioBackend());
    engine::KeyValueStore::resetShared();
    engine::ArmatureDataManager::getInstance().purge();
    engine::LabelBMFont::purgeCachedFonts();
    char dir[] = "/tmp/ab-bench-XXXXXX";
    if (mkdtemp(dir) != nullptr) saveDir_ = dir;
    // AB_ASSETS, as for the tests, else the build's own content.
    const char* assets = std::getenv("AB_ASSETS");
    engine::FileUtils::getInstance().setAssetRoot(assets != nullptr && *assets != '\0'
                                                      ? std::string(assets)
                                                      : host::defaultAssetDir());
    engine::FileUtils::getInstance().setWritablePath(saveDir_);
    engine::seedRandom(3);
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(&tee_);
    tee_.drawing = false;
    Data* data = Data::sharedData();
    data->readDate();
    data->m_CurLevel = kBusyLevel;
    data->isWushen = false;
    // A player who has seen the first-battle picture and the buff guide: nothing pauses the fight.
    data->view_story_index = 6;
    data->view_equip_index = 2;
    director->runWithScene(GameEngine::scene());
    battle_ = data->gameEngine;
    // Taps through the level's dialogue.
    for (int i = 0; i < 40 && battle_ != nullptr && battle_->isPaused; ++i) {
      const engine::Point centre(kFrameW / 2.0f, kFrameH / 2.0f);
      director->queueTouch(engine::TouchPhase::Began, 1, centre);
      director->drawFrame(kDt);
      director->queueTouch(engine::TouchPhase::Ended, 1, centre);
      director->drawFrame(kDt);
    }
    if (battle_ != nullptr) {
      // No boss and no end: the field is all regular enemies for as long as we like.
      battle_->hasBoss = false;
      battle_->enemiesLeft = kManyEnemies;
      battle_->mapInfo.number1 = battle_->mapInfo.number2 = kManyEnemies;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    // A few tries: the hero may spend a while walking to the crowd.
    for (int tries = 0; tries < kCheckTries && checkHits_ < kMinCheckHits; ++tries) {
      resetCounts();
      for (int i = 0; i < kCheckFrames; ++i) frame();
      checkHits_ = hits_;
    }
    tee_.drawing = true;
    frame();  // pictures first drawn now are made before the measuring starts
  }
  ~BusyBattle() {
    engine::Director::destroyInstance();
    Data::resetForTests();
    std::error_code ec;
    if (!saveDir_.empty()) std::filesystem::remove_all(saveDir_, ec);
  }

  // Empty when the battle is busy as it should be; else what is wrong.
  std::string fault() const {
    if (battle_ == nullptr || battle_->player == nullptr) {
      return "the battle could not be built (is the content generated?)";
    }
    if (battle_->isPaused || battle_->battleState != kFighting) return "the battle stopped";
    if (enemies() != crowd_) return "the field does not hold the crowd";
    // Blows landing all the while: a quiet battle measures nothing.
    if (checkHits_ < kMinCheckHits) return "the battle went quiet";
    return {};
  }

  void frame() {
    if (battle_ != nullptr && battle_->player != nullptr && battle_->battleState == kFighting) {
      drive();
      refill();
    }
    engine::Director::getInstance()->drawFrame(kDt);
    if (battle_ != nullptr) {
      // The combo counts the blows that landed; it goes back to 0 two seconds after the last.
      const int combo = battle_->combo;
      hits_ += combo >= lastCombo_ ? combo - lastCombo_ : combo;
      lastCombo_ = combo;
      // Now and then, how many numbers are in the air: a look at the field, not at every frame.
      if (frames_ % kSampleFrames == 0) {
        numbersSeen_ += numbersInAir();
        ++samples_;
      }
    }
    ++frames_;
  }

  void resetCounts() {
    hits_ = 0;
    frames_ = 0;
    numbersSeen_ = 0;
    samples_ = 0;
  }
  void report(benchmark::State& state) {
    state.counters["enemies"] = enemies();
    state.counters["nodes"] = static_cast<double>(
        countNodes(engine::Director::getInstance()->getRunningScene()));
    state.counters["hits_per_s"] = frames_ > 0 ? hits_ / (frames_ * kDt) : 0;
    state.counters["numbers_in_air"] = samples_ > 0 ? numbersSeen_ / samples_ : 0;
  }

  int enemies() const {
    return battle_ != nullptr ? static_cast<int>(battle_->roles.size()) - 1 : 0;
  }
  int drawCalls() { return setup_.renderer().drawCalls(); }
  void resetDrawCalls() { setup_.renderer().resetDrawCalls(); }
  TeeRenderer& tee() { return tee_; }

 private:
  // Swings for a while, then walks to the enemy farthest along the way it faces, and again.
  void drive() {
    Player* hero = battle_->player;
    hero->isInvincible = true;
    const int phase = frames_ % (kSwingFrames + kWalkFrames);
    if (phase < kSwingFrames) {
      battle_->attackHeld = true;
      battle_->steer({0, 0});
      if (hero->state == RoleState::idle) hero->hit();
      return;
    }
    battle_->attackHeld = false;
    if (phase == kSwingFrames) {
      // Turn round at the field's ends; otherwise keep going.
      const float x = hero->getPositionX();
      if (x < battle_->fieldSize.width * 0.2f) walkRight_ = true;
      if (x > battle_->fieldSize.width * 0.8f) walkRight_ = false;
      float best = 0;
      walkTo_ = hero->getPosition();
      for (const engine::RefPtr<Role>& r : battle_->roles) {
        const float ahead = (r->getPositionX() - x) * (walkRight_ ? 1.0f : -1.0f);
        if (r.get() != hero && ahead > best) best = ahead, walkTo_ = r->getPosition();
      }
      if (best == 0) walkRight_ = !walkRight_;
    }
    engine::Point d = walkTo_ - hero->getPosition();
    const float len = std::hypot(d.x, d.y);
    battle_->steer(len > 1 ? engine::Point(d.x / len, d.y / len)
                           : engine::Point(walkRight_ ? 1.0f : -1.0f, 0));
  }

  void refill() {
    const int kinds[2] = {battle_->mapInfo.monster1, battle_->mapInfo.monster2};
    for (int i = enemies(); i < crowd_; ++i) {
      if (battle_->addEnemy(kinds[i % 2]) == nullptr) break;
      battle_->enemiesLeft = kManyEnemies;
    }
  }

  int numbersInAir() const {
    if (battle_ == nullptr || battle_->roleLayer == nullptr) return 0;
    int n = 0;
    for (const engine::Node* c : battle_->roleLayer->getChildren()) {
      n += std::string(c->typeName()) == "MKNumber" ? 1 : 0;
    }
    return n;
  }

  int crowd_;
  host::HeadlessEngine setup_;
  TeeRenderer tee_;
  std::string saveDir_;
  GameEngine* battle_ = nullptr;
  int frames_ = 0;
  double hits_ = 0;
  double checkHits_ = 0;
  double numbersSeen_ = 0;
  int samples_ = 0;
  int lastCombo_ = 0;
  bool walkRight_ = true;
  engine::Point walkTo_;
};

void battleFrames(benchmark::State& state, host::RendererKind kind) {
  BusyBattle battle(kind, static_cast<int>(state.range(0)));
  if (std::string fault = battle.fault(); !fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  battle.resetDrawCalls();
  battle.resetCounts();
  for (auto _ : state) battle.frame();
  battle.report(state);
  state.counters["draw_calls"] =
      benchmark::Counter(battle.drawCalls(), benchmark::Counter::kAvgIterations);
}

void BM_BattleLogic(benchmark::State& state) { battleFrames(state, host::RendererKind::Null); }
void BM_BattleFrameSoftware(benchmark::State& state) {
  battleFrames(state, host::RendererKind::Software);
}

// One plain SDL2 operation per quad of the recorded frame.
struct PlainQuad {
  SDL_Texture* texture;  // null: a filled rectangle
  SDL_BlendMode blend;
  SDL_Rect src;
  SDL_FRect dst;
  SDL_RendererFlip flip;
  SDL_Color color;
  bool turned;  // not axis-aligned: drawn as geometry
  std::vector<SDL_Vertex> v;
  std::optional<SDL_Rect> clip;  // rows from the top
};

// The quad of six vertices as SDL2 draws it: a copy, flipped as its texture coordinates say, or
// geometry when it is turned.
PlainQuad plainQuad(const engine::Vertex* v, int count, SDL_Texture* t, const Picture* p,
                    SDL_BlendMode blend) {
  const float h = kFrameH;
  PlainQuad q{};
  q.texture = t;
  q.blend = blend;
  q.color = {v[0].color.r, v[0].color.g, v[0].color.b, v[0].color.a};
  bool aligned = count == 6;
  float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
  float u0 = v[0].u, u1 = v[0].u, w0 = v[0].v, w1 = v[0].v;
  for (int k = 1; k < count; ++k) {
    x0 = std::min(x0, v[k].x), x1 = std::max(x1, v[k].x);
    y0 = std::min(y0, v[k].y), y1 = std::max(y1, v[k].y);
    u0 = std::min(u0, v[k].u), u1 = std::max(u1, v[k].u);
    w0 = std::min(w0, v[k].v), w1 = std::max(w1, v[k].v);
  }
  const engine::Vertex *left = nullptr, *right = nullptr, *top = nullptr, *bottom = nullptr;
  for (int k = 0; k < count && aligned; ++k) {
    aligned = (v[k].x == x0 || v[k].x == x1) && (v[k].y == y0 || v[k].y == y1) &&
              v[k].color.r == q.color.r && v[k].color.g == q.color.g &&
              v[k].color.b == q.color.b && v[k].color.a == q.color.a;
    if (v[k].x == x0) left = &v[k];
    if (v[k].x == x1) right = &v[k];
    if (v[k].y == y1) top = &v[k];
    if (v[k].y == y0) bottom = &v[k];
  }
  // A picture turned a quarter has u running down the screen: geometry.
  aligned = aligned && left && right && top && bottom && left->u != right->u && top->v != bottom->v;
  q.turned = !aligned;
  if (aligned) {
    q.dst = {x0, h - y1, x1 - x0, y1 - y0};
    int flip = SDL_FLIP_NONE;
    if (left->u > right->u) flip |= SDL_FLIP_HORIZONTAL;
    if (top->v > bottom->v) flip |= SDL_FLIP_VERTICAL;
    q.flip = static_cast<SDL_RendererFlip>(flip);
    if (p != nullptr) {
      q.src = {static_cast<int>(std::lround(u0 * p->width)),
               static_cast<int>(std::lround(w0 * p->height)),
               static_cast<int>(std::lround((u1 - u0) * p->width)),
               static_cast<int>(std::lround((w1 - w0) * p->height))};
    }
  } else {
    for (int k = 0; k < count; ++k) {
      q.v.push_back({{v[k].x, h - v[k].y},
                     {v[k].color.r, v[k].color.g, v[k].color.b, v[k].color.a},
                     {v[k].u, v[k].v}});
    }
  }
  return q;
}

void BM_PlainSdlSameQuads(benchmark::State& state) {
  std::vector<std::vector<DrawCall>> frames;
  std::map<engine::TextureHandle, Picture> pictures;
  std::vector<uint8_t> engineFrame;  // what the engine drew of the last recorded frame
  int engineW = 0, engineH = 0;
  {
    BusyBattle battle(host::RendererKind::Software, static_cast<int>(state.range(0)));
    if (std::string fault = battle.fault(); !fault.empty()) {
      state.SkipWithError(fault.c_str());
      return;
    }
    // The frames the engine's drawing benchmark draws: the same battle from the same start.
    battle.tee().recording = true;
    for (int64_t i = 0; i < state.max_iterations; ++i) {
      battle.frame();
      frames.push_back(battle.tee().calls);
    }
    battle.tee().recording = false;
    pictures = battle.tee().pictures;
    battle.tee().readPixels(engineFrame, engineW, engineH);
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (renderer == nullptr) {
    state.SkipWithError(SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return;
  }
  // Every picture as a plain program loads it: blended, smoothed when scaled.
  std::map<engine::TextureHandle, SDL_Texture*> textures;
  for (const auto& [handle, p] : pictures) {
    if (p.rgba.empty()) continue;
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_STATIC, p.width, p.height);
    if (t == nullptr) continue;
    SDL_UpdateTexture(t, nullptr, p.rgba.data(), p.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    textures[handle] = t;
  }

  std::vector<std::vector<PlainQuad>> frameQuads;
  for (const std::vector<DrawCall>& calls : frames) {
    std::vector<PlainQuad>& quads = frameQuads.emplace_back();
    for (const DrawCall& c : calls) {
      auto found = textures.find(c.texture);
      SDL_Texture* t = found != textures.end() ? found->second : nullptr;
      const Picture* p = t != nullptr ? &pictures[c.texture] : nullptr;
      if (c.texture != 0 && t == nullptr) continue;  // the engine could not draw it either
      const SDL_BlendMode blend =
          c.blend == engine::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
      std::optional<SDL_Rect> clip;
      if (c.clip) {
        const engine::Rect& r = *c.clip;
        const int x0 = static_cast<int>(std::floor(r.origin.x));
        const int y0 = static_cast<int>(std::floor(kFrameH - (r.origin.y + r.size.height)));
        clip = SDL_Rect{x0, y0, static_cast<int>(std::ceil(r.origin.x + r.size.width)) - x0,
                        static_cast<int>(std::ceil(kFrameH - r.origin.y)) - y0};
      }
      const size_t n = c.vertices.size();
      // Quads of six vertices; anything else goes whole as geometry.
      const int per = n % 6 == 0 ? 6 : static_cast<int>(n - n % 3);
      for (size_t i = 0; i + per <= n && per > 0; i += per) {
        quads.push_back(plainQuad(&c.vertices[i], per, t, p, blend));
        quads.back().clip = clip;
      }
    }
  }

  size_t next = 0, drawn = 0;
  for (auto _ : state) {
    const std::vector<PlainQuad>& quads = frameQuads[next];
    next = (next + 1) % frameQuads.size();
    drawn += quads.size();
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const std::optional<SDL_Rect>* clip = nullptr;
    for (const PlainQuad& q : quads) {
      if (clip == nullptr || q.clip.has_value() != clip->has_value() ||
          (q.clip && (q.clip->x != (*clip)->x || q.clip->y != (*clip)->y ||
                      q.clip->w != (*clip)->w || q.clip->h != (*clip)->h))) {
        SDL_RenderSetClipRect(renderer, q.clip ? &*q.clip : nullptr);
        clip = &q.clip;
      }
      if (q.turned) {
        if (q.texture != nullptr) SDL_SetTextureBlendMode(q.texture, q.blend);
        SDL_RenderGeometry(renderer, q.texture, q.v.data(), static_cast<int>(q.v.size()),
                           nullptr, 0);
      } else if (q.texture == nullptr) {
        SDL_SetRenderDrawBlendMode(renderer, q.blend);
        SDL_SetRenderDrawColor(renderer, q.color.r, q.color.g, q.color.b, q.color.a);
        SDL_RenderFillRectF(renderer, &q.dst);
      } else {
        SDL_SetTextureBlendMode(q.texture, q.blend);
        SDL_SetTextureColorMod(q.texture, q.color.r, q.color.g, q.color.b);
        SDL_SetTextureAlphaMod(q.texture, q.color.a);
        SDL_RenderCopyExF(renderer, q.texture, &q.src, &q.dst, 0, nullptr, q.flip);
      }
    }
    SDL_RenderPresent(renderer);
    benchmark::ClobberMemory();
  }
  state.counters["quads"] = benchmark::Counter(static_cast<double>(drawn),
                                               benchmark::Counter::kAvgIterations);
  // The share of pixels off by more than a little in any channel from what the engine drew of
  // the same frame: the same scene, with edges placed a pixel apart where SDL rounds a picture's
  // place on its own (some 5 to 12 %).
  if (next == 0 && engineW == kFrameW && engineH == kFrameH && SDL_LockSurface(surface) == 0) {
    const auto* plain = static_cast<const uint8_t*>(surface->pixels);
    long off = 0;
    for (int y = 0; y < kFrameH; ++y) {
      for (int x = 0; x < kFrameW; ++x) {
        const uint8_t* a = plain + static_cast<size_t>(y) * surface->pitch + x * 4;
        const uint8_t* b = &engineFrame[(static_cast<size_t>(y) * kFrameW + x) * 4];
        bool differs = false;
        for (int c = 0; c < 3; ++c) differs = differs || std::abs(a[c] - b[c]) > kNearEnough;
        off += differs ? 1 : 0;
      }
    }
    SDL_UnlockSurface(surface);
    state.counters["pixels_off_pct"] = 100.0 * static_cast<double>(off) / (kFrameW * kFrameH);
  }
  for (auto& [handle, t] : textures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

double smallest(const std::vector<double>& v) {
  return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

void crowds(benchmark::internal::Benchmark* b) {
  for (int n : kCrowds) b->Arg(n);
  b->ArgName("enemies")->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", smallest);
}

// The drawing benchmarks draw the same frames: a fixed number after the same start, the plain
// one from its recording of them.
void drawnFrames(benchmark::internal::Benchmark* b, int64_t frames) {
  crowds(b);
  b->Iterations(frames);
}

// scripts/bench.sh asks for repetitions; the smoke run in the tests runs each once, briefly.
BENCHMARK(BM_BattleLogic)->Apply(crowds);

// Prints the usual table, keeps each run's time per frame (the median when there are
// repetitions, else the single run, and the minimum) and remembers whether any run failed.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const std::string name = r.run_name.function_name + "/" + r.run_name.args;
      if (r.error_occurred) {
        failed = true;
        continue;
      }
      const double us = r.GetAdjustedRealTime();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        median[name] = us;
        hasMedian_[name] = true;
      } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min") {
        min[name] = us;
      } else if (r.run_type == Run::RT_Iteration && !hasMedian_[name]) {
        median[name] = us;
        if (!min.count(name) || us < min[name]) min[name] = us;
      }
    }
  }
  std::map<std::string, double> median, min;
  bool failed = false;

 private:
  std::map<std::string, bool> hasMedian_;
};

}  // namespace

int main(int argc, char** argv) {
  // AB_BENCH_DRAW_FRAMES: how many frames the drawing benchmarks draw (the smoke run asks for
  // a couple).
  int64_t drawFrames = kDrawFrames;
  if (const char* v = std::getenv("AB_BENCH_DRAW_FRAMES"); v != nullptr && std::atoll(v) > 0) {
    drawFrames = std::atoll(v);
  }
  drawnFrames(benchmark::RegisterBenchmark("BM_BattleFrameSoftware", BM_BattleFrameSoftware),
              drawFrames);
  drawnFrames(benchmark::RegisterBenchmark("BM_PlainSdlSameQuads", BM_PlainSdlSameQuads),
              drawFrames);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nBusy battle, %dx%d frame (min / median of the runs):\n", kFrameW, kFrameH);
  std::printf("%8s  %19s  %9s  %21s  %21s  %6s\n", "enemies", "logic us/frame", "us/enemy",
              "engine frame ms", "plain SDL2 ms", "ratio");
  auto& med = reporter.median;
  auto& mn = reporter.min;
  for (int n : kCrowds) {
    const std::string arg = "enemies:" + std::to_string(n);
    const std::string logic = "BM_BattleLogic/" + arg, frame = "BM_BattleFrameSoftware/" + arg,
                      plain = "BM_PlainSdlSameQuads/" + arg;
    auto cell = [&](const std::string& k, double scale) {
      char buf[32] = "-";
      if (med.count(k)) std::snprintf(buf, sizeof buf, "%8.2f / %8.2f", mn[k] * scale, med[k] * scale);
      return std::string(buf);
    };
    char perEnemy[16] = "-", ratio[16] = "-";
    if (med.count(logic)) std::snprintf(perEnemy, sizeof perEnemy, "%.3f", med[logic] / n);
    if (med.count(frame) && med.count(plain) && med[plain] > 0) {
      std::snprintf(ratio, sizeof ratio, "%.2fx", med[frame] / med[plain]);
    }
    std::printf("%8d  %19s  %9s  %21s  %21s  %6s\n", n, cell(logic, 1).c_str(), perEnemy,
                cell(frame, 1e-3).c_str(), cell(plain, 1e-3).c_str(), ratio);
  }
  // A benchmark that could not run is a broken benchmark: the smoke run in the tests fails on it.
  return reporter.failed ? 1 : 0;
}
