// Draws the desktop icon from the generated content: the hero's portrait on a dark, rounded
// square with a gold rim, 256x256 pixels unless a side is given (the web page's icons).
//   abyssblade-icon CONTENT_TREE OUT.png [SIDE]
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The drawing's measures at 256 pixels; other sides scale them.
constexpr int kDrawnSide = 256;
constexpr float kCorner = 44.0f;
constexpr float kRim = 6.0f;

// How far inside the rounded square of `side` pixels a pixel centre lies (negative outside).
float insideRounded(float x, float y, int side) {
  const float half = side / 2.0f;
  const float corner = kCorner * side / kDrawnSide;
  float dx = std::max(std::abs(x - half) - (half - corner), 0.0f);
  float dy = std::max(std::abs(y - half) - (half - corner), 0.0f);
  if (dx > 0 && dy > 0) return corner - std::hypot(dx, dy);
  return std::min(half - std::abs(x - half), half - std::abs(y - half));
}

Uint8 unit(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

int main(int argc, char** argv) {
  const int side = argc == 4 ? std::atoi(argv[3]) : kDrawnSide;
  if ((argc != 3 && argc != 4) || side < 16 || side > 1024) {
    std::fprintf(stderr, "usage: %s CONTENT_TREE OUT.png [SIDE: 16..1024]\n", argv[0]);
    return 2;
  }
  const float scale = static_cast<float>(side) / kDrawnSide;
  auto scaled = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
  const std::string portraitPath = std::string(argv[1]) + "/Util/hero_one.png";
  SDL_Surface* loaded = IMG_Load(portraitPath.c_str());
  if (loaded == nullptr) {
    std::fprintf(stderr, "abyssblade-icon: cannot read %s: %s\n", portraitPath.c_str(),
                 IMG_GetError());
    return 1;
  }
  SDL_Surface* portrait = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
  if (portrait == nullptr || icon == nullptr) {
    std::fprintf(stderr, "abyssblade-icon: %s\n", SDL_GetError());
    return 1;
  }

  // The backdrop: night blue, lighter towards the top, as the game's own panels.
  auto* px = static_cast<Uint8*>(icon->pixels);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      float t = static_cast<float>(y) / side;
      Uint8* p = px + y * icon->pitch + x * 4;
      p[0] = unit(0.16f - 0.10f * t);
      p[1] = unit(0.20f - 0.12f * t);
      p[2] = unit(0.42f - 0.22f * t);
      p[3] = 255;
    }
  }

  // Head and shoulders, scaled into the square.
  SDL_Rect from{20, 40, 280, 300};
  SDL_Rect to{scaled(16), scaled(18), scaled(224), scaled(240)};
  SDL_SetSurfaceBlendMode(portrait, SDL_BLENDMODE_BLEND);
  SDL_BlitScaled(portrait, &from, icon, &to);

  // The rim and the rounded corners, smoothed over one pixel.
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      float d = insideRounded(x + 0.5f, y + 0.5f, side);
      Uint8* p = px + y * icon->pitch + x * 4;
      float rim = std::clamp(kRim * scale - d + 0.5f, 0.0f, 1.0f);
      p[0] = static_cast<Uint8>(p[0] + (236 - p[0]) * rim);
      p[1] = static_cast<Uint8>(p[1] + (190 - p[1]) * rim);
      p[2] = static_cast<Uint8>(p[2] + (84 - p[2]) * rim);
      p[3] = unit(d + 0.5f);
    }
  }

  int code = 0;
  if (IMG_SavePNG(icon, argv[2]) != 0) {
    std::fprintf(stderr, "abyssblade-icon: cannot write %s: %s\n", argv[2], IMG_GetError());
    code = 1;
  }
  SDL_FreeSurface(portrait);
  SDL_FreeSurface(icon);
  return code;
}
