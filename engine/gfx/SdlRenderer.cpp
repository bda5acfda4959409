#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/gfx/Renderers.h"

namespace engine {
namespace {

constexpr int kMaxFrameSide = 16384;

SDL_BlendMode sdlBlend(BlendMode m) {
  return m == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// SDL's software renderer copies two triangles that make an axis-aligned rectangle as one scaled
// rectangle: much faster than filling triangles, and truer to the picture (its triangle filler
// shifts a magnified picture by about half a texel). It sees the rectangle only when the triangles
// share the top-left to bottom-right diagonal, and the copy has two faults: a picture turned a
// quarter comes out mirrored across that diagonal, and one cut by the clip rectangle can round its
// source away (a stretched 1x1 picture vanishes). So rectangles go out in the order it copies,
// unless turned a quarter or cut by the clip: those share the other diagonal and are filled.
struct RectQuad {
  const SDL_Vertex* corner[4];  // top-left, top-right, bottom-right, bottom-left (SDL's y down)
  float x0, y0, x1, y1;
};

// Whether two triangles (six vertices) cover an axis-aligned rectangle exactly.
bool asRect(const SDL_Vertex* v, RectQuad& q) {
  q.x0 = q.x1 = v[0].position.x;
  q.y0 = q.y1 = v[0].position.y;
  for (int i = 1; i < 6; ++i) {
    q.x0 = std::min(q.x0, v[i].position.x), q.x1 = std::max(q.x1, v[i].position.x);
    q.y0 = std::min(q.y0, v[i].position.y), q.y1 = std::max(q.y1, v[i].position.y);
  }
  if (q.x0 == q.x1 || q.y0 == q.y1) return false;
  int corner[6];
  for (int i = 0; i < 6; ++i) {
    const SDL_FPoint& p = v[i].position;
    if ((p.x != q.x0 && p.x != q.x1) || (p.y != q.y0 && p.y != q.y1)) return false;
    corner[i] = p.y == q.y0 ? (p.x == q.x0 ? 0 : 1) : (p.x == q.x1 ? 2 : 3);
    q.corner[corner[i]] = &v[i];
  }
  // Each triangle has three corners, and the two leave out opposite ones.
  int left[2];
  for (int t = 0; t < 2; ++t) {
    const int* c = corner + 3 * t;
    if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) return false;
    left[t] = 6 - c[0] - c[1] - c[2];
  }
  return (left[0] + 2) % 4 == left[1];
}

// One SDL_Renderer: the window's or the software one on a surface. Consecutive triangles of one
// texture and blend go out as one SDL_RenderGeometry call; the vertex buffer is reused.
class SdlRenderer : public Renderer {
 public:
  // Takes the renderer, and the surface it draws into when it has one.
  SdlRenderer(const char* name, SDL_Renderer* renderer, SDL_Surface* surface, int width, int height)
      : name_(name),
        renderer_(renderer),
        surface_(surface),
        width_(width),
        height_(height) {
    registerRenderer(this);
    batch_.reserve(6 * 1024);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  }

  ~SdlRenderer() override {
    unregisterRenderer(this);
    if (!textures_.empty()) {
      ENGINE_LOG("%s renderer: %zu textures still alive at shutdown", name_, textures_.size());
    }
    for (auto& [handle, texture] : textures_) SDL_DestroyTexture(texture);
    if (frame_) SDL_DestroyTexture(frame_);
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }

  // Draw into an offscreen frame and scale it into the window at present time.
  bool useFrameTarget() {
    if (!SDL_RenderTargetSupported(renderer_)) return false;
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width_,
                               height_);
    if (frame_ == nullptr) return false;
    SDL_SetTextureScaleMode(frame_, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);  // the frame replaces the window's pixels
    return true;
  }

  const char* name() const override { return name_; }

  TextureHandle createTexture(int width, int height, const uint8_t* rgba) override {
    if (width <= 0 || height <= 0 || rgba == nullptr) return 0;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       width, height);
    if (t == nullptr) {
      ENGINE_ERROR("%s renderer: no %dx%d texture: %s", name_, width, height, SDL_GetError());
      return 0;
    }
    SDL_UpdateTexture(t, nullptr, rgba, width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);  // scaled pictures stay smooth
    TextureHandle h = nextHandle_++;
    if (nextHandle_ == 0) nextHandle_ = 1;
    textures_[h] = t;
    return h;
  }

  void destroyTexture(TextureHandle handle) override {
    auto it = textures_.find(handle);
    if (it == textures_.end()) return;
    if (batchTexture_ == it->second) flush();
    SDL_DestroyTexture(it->second);
    textures_.erase(it);
  }

  void clear(Color4B c) override {
    flush();
    target();
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
  }

  void drawTriangles(TextureHandle texture, const Vertex* vertices, int count,
                     BlendMode blend) override {
    count -= count % 3;
    if (count <= 0 || vertices == nullptr || clipEmpty_) return;
    SDL_Texture* t = nullptr;
    if (texture != 0) {
      auto it = textures_.find(texture);
      if (it == textures_.end()) return;  // freed, or made by another renderer
      t = it->second;
    }
    if (!batch_.empty() && (t != batchTexture_ || blend != batchBlend_)) flush();
    target();
    batchTexture_ = t;
    batchBlend_ = blend;
    const float h = static_cast<float>(height_);
    auto sdl = [h](const Vertex& v) {
      return SDL_Vertex{{v.x, h - v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}};
    };
    int i = 0;
    if (software_) {
      // Quads come as six vertices each.
      for (; i + 6 <= count; i += 6) {
        SDL_Vertex q[6];
        for (int k = 0; k < 6; ++k) q[k] = sdl(vertices[i + k]);
        RectQuad r;
        if (!asRect(q, r)) {
          batch_.insert(batch_.end(), q, q + 6);
          continue;
        }
        const SDL_Vertex* const* c = r.corner;
        bool turned = t != nullptr && c[0]->tex_coord.x == c[1]->tex_coord.x;
        bool inside = !clipped_ || (r.x0 >= clip_.x && r.y0 >= clip_.y &&
                                    r.x1 <= clip_.x + clip_.w && r.y1 <= clip_.y + clip_.h);
        if (inside && !turned) {
          // The copy truncates the corner and the size apart, so two pictures that meet on a
          // fractional edge leave a pixel between them: give it whole-pixel edges.
          SDL_Vertex s[4] = {*c[0], *c[1], *c[2], *c[3]};
          const float x0 = std::round(r.x0), x1 = std::round(r.x1);
          const float y0 = std::round(r.y0), y1 = std::round(r.y1);
          s[0].position = {x0, y0}, s[1].position = {x1, y0};
          s[2].position = {x1, y1}, s[3].position = {x0, y1};
          batch_.insert(batch_.end(), {s[0], s[1], s[2], s[0], s[2], s[3]});
        } else {
          batch_.insert(batch_.end(), {*c[3], *c[2], *c[1], *c[3], *c[1], *c[0]});
        }
      }
    }
    for (; i < count; ++i) batch_.push_back(sdl(vertices[i]));
  }

  void present() override {
    flush();
    if (frame_) {
      SDL_SetRenderTarget(renderer_, nullptr);
      onFrame_ = false;
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
      SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
  }

  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
    flush();
    if (surface_ == nullptr && frame_ == nullptr) return false;  // only the window's back buffer
    bool wasOnFrame = onFrame_;
    target();
    rgba.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    SDL_Rect all{0, 0, width_, height_};
    bool ok =
        SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_RGBA32, rgba.data(), width_ * 4) == 0;
    if (frame_ && !wasOnFrame) {
      SDL_SetRenderTarget(renderer_, nullptr);
      onFrame_ = false;
    }
    if (!ok) {
      ENGINE_ERROR("%s renderer: cannot read the frame: %s", name_, SDL_GetError());
      rgba.clear();
      return false;
    }
    width = width_;
    height = height_;
    return true;
  }

 protected:
  void applyClip(const Rect* rect) override {
    flush();
    target();
    clipEmpty_ = false;
    clipped_ = false;
    if (rect == nullptr) {
      SDL_RenderSetClipRect(renderer_, nullptr);
      return;
    }
    // Frame y-up to SDL y-down; edges round to the nearest pixel boundary.
    int x0 = static_cast<int>(std::lround(rect->getMinX()));
    int x1 = static_cast<int>(std::lround(rect->getMaxX()));
    int top = height_ - static_cast<int>(std::lround(rect->getMaxY()));
    int bottom = height_ - static_cast<int>(std::lround(rect->getMinY()));
    if (x1 <= x0 || bottom <= top) {
      clipEmpty_ = true;  // SDL takes an empty rectangle as "no clip"
      return;
    }
    SDL_Rect r{x0, top, x1 - x0, bottom - top};
    SDL_RenderSetClipRect(renderer_, &r);
    clipped_ = true;
    clip_ = r;
  }

 private:
  // The window renderer draws into its frame texture between present()s.
  void target() {
    if (frame_ && !onFrame_) {
      SDL_SetRenderTarget(renderer_, frame_);
      onFrame_ = true;
    }
  }

  void flush() {
    if (batch_.empty()) return;
    if (batchTexture_) {
      SDL_SetTextureBlendMode(batchTexture_, sdlBlend(batchBlend_));
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(batchBlend_));
    }
    if (SDL_RenderGeometry(renderer_, batchTexture_, batch_.data(), static_cast<int>(batch_.size()),
                           nullptr, 0) != 0 &&
        !reportedGeometryError_) {
      reportedGeometryError_ = true;
      ENGINE_ERROR("%s renderer: drawing failed: %s", name_, SDL_GetError());
    }
    ++drawCalls_;
    batch_.clear();
  }

  const char* name_;
  SDL_Renderer* renderer_;
  SDL_Surface* surface_;
  SDL_Texture* frame_ = nullptr;
  bool onFrame_ = false;
  int width_, height_;
  bool software_ = false;  // SDL's software renderer: rectangles go out as it likes them
  bool clipped_ = false;
  SDL_Rect clip_{};
  bool clipEmpty_ = false;
  bool reportedGeometryError_ = false;
  std::unordered_map<TextureHandle, SDL_Texture*> textures_;
  TextureHandle nextHandle_ = 1;
  std::vector<SDL_Vertex> batch_;
  SDL_Texture* batchTexture_ = nullptr;
  BlendMode batchBlend_ = BlendMode::Alpha;
};

}  // namespace

std::unique_ptr<Renderer> createSoftwareRenderer(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxFrameSide || height > kMaxFrameSide) {
    ENGINE_ERROR("software renderer: unusable frame size %dx%d", width, height);
    return nullptr;
  }
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    ENGINE_ERROR("software renderer: no %dx%d surface: %s", width, height, SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (renderer == nullptr) {
    ENGINE_ERROR("software renderer: %s", SDL_GetError());
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::make_unique<SdlRenderer>("software", renderer, surface, width, height);
}

std::unique_ptr<Renderer> createWindowRenderer(SDL_Window* window, bool vsync, Size frame) {
  if (window == nullptr) return nullptr;
  int w = static_cast<int>(std::lround(frame.width)),
      h = static_cast<int>(std::lround(frame.height));
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window, &w, &h);
  if (w <= 0 || h <= 0 || w > kMaxFrameSide || h > kMaxFrameSide) {
    ENGINE_ERROR("window renderer: unusable frame size %dx%d", w, h);
    return nullptr;
  }
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  if (vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  if (renderer == nullptr) {
    ENGINE_WARN("window renderer: no accelerated renderer (%s); trying any", SDL_GetError());
    renderer = SDL_CreateRenderer(window, -1, 0);
  }
  if (renderer == nullptr) {
    ENGINE_ERROR("window renderer: %s", SDL_GetError());
    return nullptr;
  }
  SDL_RenderSetLogicalSize(renderer, w, h);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  auto out = std::make_unique<SdlRenderer>("window", renderer, nullptr, w, h);
  if (!out->useFrameTarget()) {
    // Still draws, straight into the window; only screenshots are lost.
    ENGINE_WARN("window renderer (%s): no offscreen frame; screenshots unavailable", info.name);
  }
  ENGINE_INFO("window renderer: %s, frame %dx%d", info.name ? info.name : "?", w, h);
  return out;
}

}  // namespace engine
