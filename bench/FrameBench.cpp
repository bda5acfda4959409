// Frame cost of 500 moving sprites: the engine alone (null renderer), the engine drawing with the
// software renderer, and plain SDL2 drawing the same quads on the same software renderer.
// Goals: the engine's own work under 5 % of the raw draw, the full frame at most 1.2x raw SDL2.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture2D.h"
#include "host/HeadlessHost.h"

namespace {

// Times one scattered set of textured quads drawn by the engine and by plain SDL2. Both sides take
// their pixels from picture() and their positions from placements(), and both step time by kDt, so
// the workloads match. RatioReporter collects one time per benchmark function while the runs are
// reported, and main() then divides the engine's times by the raw SDL2 time.
constexpr int kSprites = 500;
constexpr int kFrameW = 1136, kFrameH = 800;
constexpr int kSide = 32;
constexpr float kPi = 3.14159265f;
constexpr double kDt = 1.0 / 60;

// Red carries a checkerboard of 8-pixel cells: x = 9, y = 0 gives 1 + 0, which is odd, so red is
// 40. Green and blue are ramps that peak at 31 * 8 = 248 and so fit in a byte.
std::vector<uint8_t> picture() {
  std::vector<uint8_t> rgba(kSide * kSide * 4);
  for (int i = 0; i < kSide * kSide; ++i) {
    int x = i % kSide, y = i / kSide;
    bool light = ((x / 8) + (y / 8)) % 2 == 0;
    rgba[i * 4 + 0] = light ? 240 : 40;
    rgba[i * 4 + 1] = static_cast<uint8_t>(x * 8);
    rgba[i * 4 + 2] = static_cast<uint8_t>(y * 8);
    rgba[i * 4 + 3] = 255;
  }
  return rgba;
}

// The same scattered places for both sides of the comparison.
struct Placement {
  float x, y;
  bool spins;  // the others slide back and forth
};

// The fixed seed makes each call return the same list, which the comparison depends on. Unsigned
// arithmetic wraps by definition, and the shift drops the low bits, the least random ones of such
// a generator. The margins keep x in 32..1103 and y in 32..767.
std::vector<Placement> placements() {
  std::vector<Placement> out;
  uint32_t s = 12345;
  auto next = [&s] { return (s = s * 1664525u + 1013904223u) >> 8; };
  for (int i = 0; i < kSprites; ++i) {
    float x = static_cast<float>(next() % (kFrameW - 2 * kSide) + kSide);
    float y = static_cast<float>(next() % (kFrameH - 2 * kSide) + kSide);
    out.push_back({x, y, i % 2 == 0});
  }
  return out;
}

void engineFrame(benchmark::State& state, host::RendererKind kind) {
  engine::setLogLevel(engine::LogLevel::Warn);
  host::HeadlessEngine setup(kind, {kFrameW, kFrameH});
  engine::Director* director = engine::Director::getInstance();
  engine::RefPtr<engine::Texture2D> texture =
      engine::Texture2D::createWithPixels(kSide, kSide, picture(), "bench/quad");
  engine::Scene* scene = engine::Scene::create();
  for (const Placement& p : placements()) {
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture.get());
    sprite->setPosition(p.x, p.y);
    if (p.spins) {
      sprite->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, 360)));
    } else {
      // The two moves cancel out, so a sprite returns to its start every 2 seconds and never
      // drifts. The raw SDL2 loop reproduces this path with its phase.
      sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
          {engine::MoveBy::create(1.0f, {40, 0}), engine::MoveBy::create(1.0f, {-40, 0})})));
    }
    scene->addChild(sprite);
  }
  director->runWithScene(scene);
  director->drawFrame(kDt);  // textures are made on the first draw
  // The step is fixed, not measured, so a slow machine animates the same frames as a fast one.
  for (auto _ : state) director->drawFrame(kDt);
  state.counters["draw_calls"] = setup.renderer().drawCalls();
}

void BM_EngineNullRenderer(benchmark::State& state) {
  engineFrame(state, host::RendererKind::Null);
}
void BM_EngineSoftwareRenderer(benchmark::State& state) {
  engineFrame(state, host::RendererKind::Software);
}

// What a hand-written SDL2 program does for the same picture: move each quad, then one
// SDL_RenderGeometry call per quad.
void BM_RawSdlSoftware(benchmark::State& state) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (renderer == nullptr) {
    state.SkipWithError(SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return;
  }
  std::vector<uint8_t> pixels = picture();
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
  // The last argument is the length of a row in bytes: 32 pixels * 4 = 128.
  SDL_UpdateTexture(texture, nullptr, pixels.data(), kSide * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

  std::vector<Placement> quads = placements();
  // Each quad changes just one of these; the other stays 0, so one corner formula serves both
  // kinds of motion.
  std::vector<float> angle(quads.size(), 0), offset(quads.size(), 0);
  float t = 0;
  SDL_Vertex v[6];
  for (auto _ : state) {
    t += static_cast<float>(kDt);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (size_t i = 0; i < quads.size(); ++i) {
      const Placement& q = quads[i];
      if (q.spins) {
        // 180 degrees a second is 3 degrees a frame, the speed of the engine's 360 degrees in 2
        // seconds.
        angle[i] = std::fmod(angle[i] + 180.0f * static_cast<float>(kDt), 360.0f);
      } else {
        // A triangle wave over 2 seconds: t = 0.5 gives 20, t = 1 gives the peak of 40, and t =
        // 1.5 gives 20 again on the way back.
        float phase = std::fmod(t, 2.0f);
        offset[i] = phase < 1 ? 40 * phase : 40 * (2 - phase);
      }
      float c = std::cos(angle[i] * kPi / 180), s = std::sin(angle[i] * kPi / 180);
      // SDL's y axis points down, so the height is subtracted from: a placement at y = 32 is drawn
      // around y = 768. With y down, a positive angle turns the quad clockwise on the screen.
      float cx = q.x + offset[i], cy = static_cast<float>(kFrameH) - q.y, h = kSide * 0.5f;
      auto corner = [&](float dx, float dy, float u, float w) {
        return SDL_Vertex{
            {cx + dx * c - dy * s, cy + dx * s + dy * c}, {255, 255, 255, 255}, {u, w}};
      };
      SDL_Vertex tl = corner(-h, -h, 0, 0), tr = corner(h, -h, 1, 0);
      SDL_Vertex bl = corner(-h, h, 0, 1), br = corner(h, h, 1, 1);
      // Without an index list the quad needs six vertices: two triangles that share the diagonal
      // from tl to br.
      v[0] = tl, v[1] = tr, v[2] = br, v[3] = tl, v[4] = br, v[5] = bl;
      SDL_RenderGeometry(renderer, texture, v, 6, nullptr, 0);
    }
    SDL_RenderPresent(renderer);
    benchmark::ClobberMemory();
  }
  // The order matters: destroying a renderer also frees its textures, so the texture goes first,
  // and the surface must outlive the renderer that draws into it.
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// Medians of a few runs: the machine may be shared and a single run is noisy.
BENCHMARK(BM_EngineNullRenderer)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_EngineSoftwareRenderer)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(BM_RawSdlSoftware)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly();

// Prints the usual table, then keeps each benchmark's time per frame for the ratios: the median
// when there are repetitions, else the single run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      // Means, deviations and other aggregates fail both tests. Once a function's median is
      // stored, a later single run cannot overwrite it.
      if (median ||
          (r.run_type == Run::RT_Iteration && !medians_.count(r.run_name.function_name))) {
        // The time is in the benchmark's own unit. main() prints nanoseconds and divides these
        // values directly, so the registrations must all keep kNanosecond.
        ns[r.run_name.function_name] = r.GetAdjustedRealTime();
      }
      if (median) medians_.insert(r.run_name.function_name);
    }
  }
  std::map<std::string, double> ns;

 private:
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize() has removed the flags it knows, so whatever is left is a mistake and stops the
  // program before anything is timed.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  auto& ns = reporter.ns;
  // A filter or a failed setup can leave the raw time out, and then there is nothing to divide by.
  // The names are tested with count() because operator[] would insert a zero entry.
  if (ns.count("BM_RawSdlSoftware") == 0) return 0;
  double raw = ns["BM_RawSdlSoftware"];
  std::printf("\n%d sprites, %dx%d frame, ns per frame:\n", kSprites, kFrameW, kFrameH);
  std::printf("  raw SDL2 (software renderer)  %12.0f\n", raw);
  if (ns.count("BM_EngineNullRenderer")) {
    double own = ns["BM_EngineNullRenderer"];
    std::printf(
        "  engine, null renderer         %12.0f   engine-only / raw = %5.1f %%  (goal < 5 %%)\n",
        own, 100 * own / raw);
  }
  if (ns.count("BM_EngineSoftwareRenderer")) {
    double full = ns["BM_EngineSoftwareRenderer"];
    std::printf(
        "  engine, software renderer     %12.0f   full engine / raw = %5.2fx   (goal <= 1.2x)\n",
        full, full / raw);
  }
  return 0;
}
