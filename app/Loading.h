#pragma once
// The loading screen between the big screens: it asks for the next screen's textures
// asynchronously on fixed frames, then a worker thread cuts the sprite sheets into frames and
// clears `isloading`, which the main thread polls every 0.5 s before switching to the target.
// Without threads (engine/base/Threads.h) the worker's sheets are cut on the main thread instead,
// kSheetsPerFrame a frame in the same order, and the flag clears after the last.
#include <atomic>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/gfx/Texture2D.h"

class Loading : public engine::Layer {
 public:
  static Loading* create();
  bool init() override;
  ~Loading() override;

  // Starts a load for a LoadTarget (data/Codes.h).
  void initLoading(int target);
  // Completion of one asynchronous texture request.
  void load(engine::Texture2D* texture);
  void start();
  void updateUI();
  void callback();
  void remove();
  // Asks for the texture of an enemy kind (nothing for kinds without one).
  void initRole(int kind);
  // The worker: adds the sheets to the sprite-frame cache, then clears `isloading`.
  static void updateInfo(std::vector<std::string> sheets);
  // Without threads, the sheets the worker's stand-in adds each frame.
  static constexpr size_t kSheetsPerFrame = 1;

  bool onTouchBegan(engine::Touch*) override { return true; }
  void onExit() override;

  static int type;
  static std::atomic<bool> isloading;

  int getTick() const { return tick; }
  int getLoaded() const { return loaded; }
  int getRequested() const { return requested; }
  // Every texture asked for, in order.
  const std::vector<std::string>& getRequests() const { return requests; }
  // The sheets the worker adds for a target, in order.
  static std::vector<std::string> sheetsFor(int target);
  bool isWorkerStarted() const { return workerStarted; }
  // Without threads: while sheets are left to add.
  bool isWorkerJoinable() const { return worker.joinable() || !sheetsLeft.empty(); }
  // Blocks until the worker has finished (tests; the screen itself only polls the flag); without
  // threads, adds the sheets left now.
  void waitForWorker() { joinWorker(); }
  const char* typeName() const override { return "Loading"; }

 private:
  void request(const std::string& name);
  void joinWorker();
  // Without threads: adds up to `count` of the sheets left, clearing `isloading` after the last.
  void addSheets(size_t count);
  void cutSheetsOfThisFrame();

  int tick = 0;
  int loaded = 0;
  int requested = 0;
  std::thread worker;
  std::deque<std::string> sheetsLeft;  // without threads
  bool workerStarted = false;
  std::vector<std::string> requests;
  std::vector<engine::RefPtr<engine::Texture2D>> held;  // what the requests brought in
  // The tick at which what the screens before left behind is dropped: they go at the end of the
  // frame that began this load, which may be the frame of tick 1.
  static constexpr int kPurgeTick = 2;
};
