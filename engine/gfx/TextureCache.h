#pragma once
// Pictures by asset name, decoded once. Asynchronous requests decode on a loader thread and call
// back on the main thread during a later frame. Guarded by a lock, so a worker thread may add too.
// A build without threads (engine/base/Threads.h) decodes them on the main thread instead, a few
// each frame, just before the callbacks: same order, same answers.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "engine/base/Ref.h"
#include "engine/gfx/Texture2D.h"

namespace engine {

class TextureCache {
 public:
  static TextureCache& getInstance();
  ~TextureCache();

  // The texture for an asset name, decoding it on first use; null (counted as missing) when the
  // file is absent or does not decode.
  Texture2D* addImage(const std::string& name);
  // Decodes on the loader thread (or, without threads, in a later processAsyncResults); the
  // callback runs on the main thread (from processAsyncResults) with the texture, or null when it
  // could not be loaded. Asking twice for one name calls back twice.
  void addImageAsync(const std::string& name, std::function<void(Texture2D*)> callback);
  Texture2D* textureForKey(const std::string& name) const;
  void removeTexture(Texture2D* texture);
  void removeTextureForKey(const std::string& name);
  // Drops the textures that only the cache holds.
  void removeUnusedTextures();
  void removeAllTextures();
  size_t size() const;

  // Main thread, once a frame (the director's pre-tick hook). Without threads it first decodes up
  // to kDecodeSlice queued requests, then calls back for what is decoded, as with the thread.
  void processAsyncResults();
  // Requests still waiting for their callback.
  size_t pendingAsyncCount() const;
  // Blocks until the loader thread has decoded everything asked so far (tests and shutdown);
  // without threads, decodes it all now.
  void waitForLoader();
  // Drops the requests not decoded yet (logged); the decoded ones still call back.
  void stopLoader();

  // Without threads, the pictures one frame decodes: a count, not a time budget, so what a frame
  // delivers never depends on the wall clock.
  static constexpr size_t kDecodeSlice = 2;

 private:
  TextureCache() = default;
  struct Request {
    std::string name;
    std::function<void(Texture2D*)> callback;
  };
  struct Result {
    std::string name;
    std::function<void(Texture2D*)> callback;
    RefPtr<Texture2D> texture;  // null when decoding failed or it was already cached
  };
  void loaderMain();
  // Decodes the oldest request outside the lock (held on entry and on return) and queues its
  // result.
  void decodeFront(std::unique_lock<std::mutex>& lock);
  // Without threads: decodes up to `count` requests on the calling thread.
  void decodeHere(size_t count);

  mutable std::recursive_mutex mutex_;
  std::map<std::string, RefPtr<Texture2D>> textures_;

  mutable std::mutex queueMutex_;
  std::condition_variable queueCv_;
  std::condition_variable idleCv_;
  std::deque<Request> requests_;
  std::deque<Result> results_;
  size_t inFlight_ = 0;
  bool stopping_ = false;
  std::thread loader_;
};

}  // namespace engine
