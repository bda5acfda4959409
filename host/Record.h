#pragma once
// Recording a run and checking a replay of it. Both hosts use these the same way:
//
//   Recorder recorder;                        // --record FILE
//   recorder.open(path, error);
//   recorder.start(header, delegate);         // the header; wraps the delegate for lifecycle
//   Application app(recorder.delegate());
//   for (frame = 0; ...; ++frame) {
//     recorder.beginFrame(frame);             // events from now on are stamped `frame`
//     ... queue input, run the frame ...
//     recorder.frameDone(frame);              // a digest every N frames
//   }
//   recorder.finish(framesRun);               // the last digest and the end line
//
//   ReplayCheck check(script);                // --script FILE with digests
//   check.startSave(err);                     // warns when the start save differs
//   ... after each frame: if (!check.frameDone(frame, err)) stop with kExitDiverged
//   check.finish(framesRun, err);             // the frame count and the final save
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "host/Options.h"
#include "host/Script.h"

namespace host {

constexpr int kExitDiverged = 3;  // a replay that did not give the recorded frames

// FNV-1a, 64 bits.
uint64_t fnv1a64(std::string_view bytes);
// The digest of the running scene's dump (engine::dumpSceneTree, written compactly).
uint64_t sceneDigest();
// The digest of save.json in FileUtils' writable folder: hex, or "none" when there is no file.
std::string saveDigest();

// The header a recording of this run starts with: the options' seed, size and date (each as the
// run uses it) and the start save's digest.
ScriptHeader recordHeader(const Options& options);

// Frames of exactly one animation interval, paced by real time: the desktop while recording or
// replaying. It counts as a manual clock, so loads are waited for where headless runs wait.
class FixedStepClock : public engine::Clock {
 public:
  double nextFrame(double interval) override;
  bool isManual() const override { return true; }

 private:
  engine::RealClock pacer_;
};

// Writes the run's input to a script as it comes, flushed line by line.
class Recorder : private engine::InputObserver {
 public:
  Recorder() = default;
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // False (with the reason) when the file cannot be written.
  bool open(const std::string& path, std::string& error);
  bool isOpen() const { return file_ != nullptr; }
  // Writes the header, starts hearing the director's input and wraps `game` so that its
  // lifecycle calls are written too. Run the application on delegate().
  void start(const ScriptHeader& header, engine::ApplicationDelegate& game,
             unsigned long long digestEvery = kDefaultDigestEvery);
  engine::ApplicationDelegate& delegate() { return lifecycle_; }
  void beginFrame(unsigned long long frame) { frame_ = frame; }
  // After `frame` ran: its digest, every N frames (held back until another frame runs, as the
  // last frame's digest is taken at the end).
  void frameDone(unsigned long long frame);
  // The last frame's digest, taken now, and the end line; stops listening and closes the file.
  void finish(unsigned long long framesRun);
  // A line the disk refused (full, say): nothing more is written, and the run that asked for the
  // recording should end as failed. failure() says so in a line of its own.
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  class Lifecycle : public engine::ApplicationDelegate {
   public:
    explicit Lifecycle(Recorder& r) : recorder_(r) {}
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() override;
    engine::ApplicationDelegate* game = nullptr;

   private:
    Recorder& recorder_;
  };

  void touchQueued(engine::TouchPhase phase, int id, engine::Point p) override;
  void touchesCancelled() override;
  void backQueued() override;
  void wheelQueued(float steps) override;
  void keyQueued(engine::Key key, bool down) override;
  void padButtonQueued(engine::PadButton button, bool down) override;
  void padStickQueued(engine::Point value) override;
  void padConnectionQueued(bool connected) override;

  void write(ScriptEvent e);
  void writeLine(const std::string& line);
  void fail(int error);

  std::FILE* file_ = nullptr;
  std::string path_;
  std::string failure_;
  Lifecycle lifecycle_{*this};
  unsigned long long frame_ = 0;
  unsigned long long every_ = kDefaultDigestEvery;
  std::optional<ScriptCheckpoint> pending_;
  bool listening_ = false;
};

// Checks a replay against the digests its script holds. Messages go to `err`.
class ReplayCheck {
 public:
  explicit ReplayCheck(const Script& script) : script_(script) {}
  // Does the script hold anything to check?
  bool active() const { return !script_.checkpoints.empty() || script_.end.has_value(); }
  // Before launch: a start save unlike the recorded one is warned about (the replay goes on).
  void startSave(std::ostream& err) const;
  // After `frame` ran. False, with "replay diverged at frame N", at the first differing digest.
  bool frameDone(unsigned long long frame, std::ostream& err);
  // At the end of the run: the last frame's digest, the frame count and the final save. False
  // when one differs. A run that the host's frame limit stopped before the recorded end
  // compares nothing more.
  bool finish(unsigned long long framesRun, bool stoppedByLimit, std::ostream& err) const;
  // Events stamped with the recording's end frame came after its last frame ran (the window
  // was closed while that frame's input came in): the host plays them before finish().
  bool playsTail(unsigned long long framesRun) const {
    return script_.end && framesRun == script_.end->frames;
  }

 private:
  bool compare(const ScriptCheckpoint& c, std::ostream& err) const;
  bool isLast(const ScriptCheckpoint& c) const;
  const Script& script_;
  size_t next_ = 0;
};

}  // namespace host
