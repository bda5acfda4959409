// A busy battle: six enemies fighting the hero, damage numbers, sparks and flashes in flight.
// Measured: the logic per frame (null renderer), the whole frame with the software renderer,
// and plain SDL2 drawing the same quads on the same software renderer (SDL_RenderCopyEx per
// sprite, geometry only for turned ones), recorded from one frame of the battle.
// Goals: logic under 0.2 ms a frame; the whole frame within 1.1x the plain SDL2 draw.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "battle/GameEngine.h"
#include "battle/Player.h"
#include "battle/Robot.h"
#include "data/Data.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/TouchDispatcher.h"
#include "host/HeadlessHost.h"
#include "host/Options.h"

namespace {

constexpr int kFrameW = 1136, kFrameH = 800;
constexpr double kDt = 1.0 / 60;
constexpr int kWarmUpFrames = 600;  // the waves have come and walked up to the hero
constexpr int kBusyLevel = 7;       // eleven regular enemies: the field stays full

// One draw call as the engine sent it.
struct DrawCall {
  engine::TextureHandle texture;
  engine::BlendMode blend;
  std::vector<engine::Vertex> vertices;
};
struct Picture {
  int width, height;
  std::vector<uint8_t> rgba;
};

// Passes everything on to the real renderer, keeping each picture's pixels and, while
// `recording`, the frame's draw calls.
class TeeRenderer : public engine::Renderer {
 public:
  explicit TeeRenderer(engine::Renderer& inner) : inner_(inner) {}
  const char* name() const override { return inner_.name(); }
  engine::TextureHandle createTexture(int w, int h, const uint8_t* rgba) override {
    engine::TextureHandle t = inner_.createTexture(w, h, rgba);
    pictures[t] = {w, h, std::vector<uint8_t>(rgba, rgba + static_cast<size_t>(w) * h * 4)};
    return t;
  }
  void destroyTexture(engine::TextureHandle t) override { inner_.destroyTexture(t); }
  void clear(engine::Color4B c) override {
    if (recording) calls.clear();
    inner_.clear(c);
  }
  void drawTriangles(engine::TextureHandle t, const engine::Vertex* v, int n,
                     engine::BlendMode blend) override {
    if (recording) calls.push_back({t, blend, std::vector<engine::Vertex>(v, v + n)});
    inner_.drawTriangles(t, v, n, blend);
  }
  void present() override { inner_.present(); }
  bool readPixels(std::vector<uint8_t>& rgba, int& w, int& h) override {
    return inner_.readPixels(rgba, w, h);
  }

  bool recording = false;
  std::vector<DrawCall> calls;
  std::map<engine::TextureHandle, Picture> pictures;

 protected:
  void applyClip(const engine::Rect* rect) override {
    if (clipped_) inner_.popClip();
    clipped_ = rect != nullptr;
    if (clipped_) inner_.pushClip(*rect);
  }

 private:
  engine::Renderer& inner_;
  bool clipped_ = false;
};

// A battle on a save of its own, kept busy: the hero swings on and cannot die, the enemies
// cannot die either, so the field stays full of fighting.
class BusyBattle {
 public:
  explicit BusyBattle(host::RendererKind kind)
      : setup_(kind, {kFrameW, kFrameH}), tee_(setup_.renderer()) {
    engine::setLogLevel(engine::LogLevel::Warn);
    char dir[] = "/tmp/ab-bench-XXXXXX";
    if (mkdtemp(dir) != nullptr) saveDir_ = dir;
    engine::FileUtils::getInstance().setAssetRoot(host::defaultAssetDir());
    engine::FileUtils::getInstance().setWritablePath(saveDir_);
    engine::seedRandom(3);
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(&tee_);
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
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
  }
  ~BusyBattle() {
    engine::Director::destroyInstance();
    Data::resetForTests();
    std::error_code ec;
    if (!saveDir_.empty()) std::filesystem::remove_all(saveDir_, ec);
  }

  bool ok() const { return battle_ != nullptr && battle_->player != nullptr && !battle_->isPaused; }

  void frame() {
    if (battle_ != nullptr && battle_->player != nullptr) {
      Player* hero = battle_->player;
      hero->isInvincible = true;
      battle_->attackHeld = true;
      if (hero->state == RoleState::idle) hero->hit();
      for (const engine::RefPtr<Role>& r : battle_->roles) {
        if (r.get() != hero && r->currentBlood < 100000) r->currentBlood = 1000000;
      }
    }
    engine::Director::getInstance()->drawFrame(kDt);
  }

  int enemies() const {
    return battle_ != nullptr ? static_cast<int>(battle_->roles.size()) - 1 : 0;
  }
  int drawCalls() { return setup_.renderer().drawCalls(); }
  void resetDrawCalls() { setup_.renderer().resetDrawCalls(); }
  TeeRenderer& tee() { return tee_; }

 private:
  host::HeadlessEngine setup_;
  TeeRenderer tee_;
  std::string saveDir_;
  GameEngine* battle_ = nullptr;
};

void battleFrames(benchmark::State& state, host::RendererKind kind) {
  BusyBattle battle(kind);
  if (!battle.ok()) {
    state.SkipWithError("the battle could not be built (is the content generated?)");
    return;
  }
  battle.resetDrawCalls();
  for (auto _ : state) battle.frame();
  state.counters["enemies"] = battle.enemies();
  state.counters["draw_calls"] = benchmark::Counter(battle.drawCalls(), benchmark::Counter::kAvgIterations);
}

void BM_BattleLogicNullRenderer(benchmark::State& state) {
  battleFrames(state, host::RendererKind::Null);
}
void BM_BattleFrameSoftwareRenderer(benchmark::State& state) {
  battleFrames(state, host::RendererKind::Software);
}

// One plain SDL2 operation per quad of the recorded frame.
struct RawQuad {
  SDL_Texture* texture;  // null: a filled rectangle
  SDL_Rect src;
  SDL_FRect dst;
  SDL_RendererFlip flip;
  SDL_Color color;
  bool turned;  // not axis-aligned: drawn as geometry
  SDL_Vertex v[6];
};

void BM_RawSdlSameQuads(benchmark::State& state) {
  std::vector<DrawCall> calls;
  std::map<engine::TextureHandle, Picture> pictures;
  {
    BusyBattle battle(host::RendererKind::Software);
    if (!battle.ok()) {
      state.SkipWithError("the battle could not be built (is the content generated?)");
      return;
    }
    battle.tee().recording = true;
    battle.frame();
    battle.tee().recording = false;
    calls = battle.tee().calls;
    pictures = battle.tee().pictures;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (renderer == nullptr) {
    state.SkipWithError(SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return;
  }
  std::map<engine::TextureHandle, SDL_Texture*> textures;
  for (const auto& [handle, p] : pictures) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                       SDL_TEXTUREACCESS_STATIC, p.width, p.height);
    SDL_UpdateTexture(t, nullptr, p.rgba.data(), p.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    textures[handle] = t;
  }

  std::vector<RawQuad> quads;
  const float h = kFrameH;
  for (const DrawCall& c : calls) {
    SDL_Texture* t = c.texture != 0 ? textures[c.texture] : nullptr;
    const Picture* p = c.texture != 0 ? &pictures[c.texture] : nullptr;
    for (size_t i = 0; i + 6 <= c.vertices.size(); i += 6) {
      const engine::Vertex* v = &c.vertices[i];
      RawQuad q{};
      q.texture = t;
      q.color = {v[0].color.r, v[0].color.g, v[0].color.b, v[0].color.a};
      float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
      for (int k = 1; k < 6; ++k) {
        x0 = std::min(x0, v[k].x), x1 = std::max(x1, v[k].x);
        y0 = std::min(y0, v[k].y), y1 = std::max(y1, v[k].y);
      }
      bool aligned = true;
      const engine::Vertex *left = nullptr, *right = nullptr, *top = nullptr, *bottom = nullptr;
      float u0 = v[0].u, u1 = v[0].u, w0 = v[0].v, w1 = v[0].v;
      for (int k = 0; k < 6; ++k) {
        aligned = aligned && (v[k].x == x0 || v[k].x == x1) && (v[k].y == y0 || v[k].y == y1);
        if (v[k].x == x0) left = &v[k];
        if (v[k].x == x1) right = &v[k];
        if (v[k].y == y1) top = &v[k];
        if (v[k].y == y0) bottom = &v[k];
        u0 = std::min(u0, v[k].u), u1 = std::max(u1, v[k].u);
        w0 = std::min(w0, v[k].v), w1 = std::max(w1, v[k].v);
      }
      // A picture turned a quarter has u running down the screen: geometry.
      aligned = aligned && left && right && top && bottom && left->u != right->u;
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
        for (int k = 0; k < 6; ++k) {
          q.v[k] = {{v[k].x, h - v[k].y}, q.color, {v[k].u, v[k].v}};
        }
      }
      quads.push_back(q);
    }
  }

  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const RawQuad& q : quads) {
      if (q.turned) {
        SDL_RenderGeometry(renderer, q.texture, q.v, 6, nullptr, 0);
      } else if (q.texture == nullptr) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, q.color.r, q.color.g, q.color.b, q.color.a);
        SDL_RenderFillRectF(renderer, &q.dst);
      } else {
        SDL_SetTextureColorMod(q.texture, q.color.r, q.color.g, q.color.b);
        SDL_SetTextureAlphaMod(q.texture, q.color.a);
        SDL_RenderCopyExF(renderer, q.texture, &q.src, &q.dst, 0, nullptr, q.flip);
      }
    }
    SDL_RenderPresent(renderer);
    benchmark::ClobberMemory();
  }
  state.counters["quads"] = static_cast<double>(quads.size());
  for (auto& [handle, t] : textures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// Medians of a few runs: the machine may be shared and a single run is noisy.
BENCHMARK(BM_BattleLogicNullRenderer)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_BattleFrameSoftwareRenderer)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_RawSdlSameQuads)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
