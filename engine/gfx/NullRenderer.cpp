#include <map>
#include <mutex>

#include "engine/gfx/Renderers.h"

namespace engine {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<const Renderer*, uint64_t> live;
  uint64_t nextSerial = 1;
};

// Never destroyed: textures freed during exit may still ask.
Registry& registry() {
  static auto* r = new Registry();
  return *r;
}

// Counts what a real backend would send in one call: a run of triangles with one texture, blend
// and clip.
class NullRenderer : public Renderer {
 public:
  NullRenderer() { registerRenderer(this); }
  ~NullRenderer() override { unregisterRenderer(this); }

  const char* name() const override { return "null"; }
  // Pixels are never looked at: a picture read for its size alone (null rgba) gets a handle too.
  TextureHandle createTexture(int width, int height, const uint8_t*) override {
    if (width <= 0 || height <= 0) return 0;
    return ++lastHandle_;
  }
  void destroyTexture(TextureHandle) override {}
  void clear(Color4B) override { batchOpen_ = false; }
  void drawTriangles(TextureHandle texture, const Vertex*, int count, BlendMode blend) override {
    if (count < 3) return;
    if (!batchOpen_ || texture != texture_ || blend != blend_) ++drawCalls_;
    batchOpen_ = true;
    texture_ = texture;
    blend_ = blend;
  }
  void present() override { batchOpen_ = false; }
  bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }

 protected:
  void applyClip(const Rect*) override { batchOpen_ = false; }

 private:
  TextureHandle lastHandle_ = 0;
  bool batchOpen_ = false;
  TextureHandle texture_ = 0;
  BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace

void registerRenderer(const Renderer* renderer) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.live[renderer] = r.nextSerial++;
}

void unregisterRenderer(const Renderer* renderer) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.live.erase(renderer);
}

uint64_t rendererSerial(const Renderer* renderer) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.live.find(renderer);
  return it == r.live.end() ? 0 : it->second;
}

std::unique_ptr<Renderer> createNullRenderer(int, int) { return std::make_unique<NullRenderer>(); }

}  // namespace engine
