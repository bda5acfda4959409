#pragma once
// The headless host: the same engine with the software (or null) renderer and the manual clock,
// scripted input, a screenshot and a scene dump of the last frame, and a summary line.
#include <functional>
#include <memory>
#include <ostream>

#include "engine/base/Geometry.h"
#include "engine/core/Application.h"
#include "engine/core/Renderer.h"
#include "host/Options.h"

namespace host {

// The director set up for headless use: a renderer of the frame size and the manual clock.
// Going out of scope destroys the director (and with it the scenes and caches), then the renderer.
class HeadlessEngine {
 public:
  HeadlessEngine(RendererKind kind, const engine::Size& frameSize);
  ~HeadlessEngine();
  HeadlessEngine(const HeadlessEngine&) = delete;
  HeadlessEngine& operator=(const HeadlessEngine&) = delete;
  engine::Renderer& renderer() { return *renderer_; }

 private:
  std::unique_ptr<engine::Renderer> renderer_;
};

// Launches the delegate and runs options.frames frames (fewer when the game ends itself, or when
// SIGTERM or SIGINT asks it to stop: the game is then told the run is ending). Another copy
// holding the save folder's lock is refused with a line on stderr.
// Prints "headless: frames=N missing pictures=A frames=B glyphs=C sounds=D" to `out`.
// Records the run when options.recordPath is set; checks a replay's digests when the script has
// them. Returns an exit code (kExitOk; kExitFailure when launch fails or a file cannot be
// written; kExitDiverged when a replay differs from its recording). `beforeFrame`, when given,
// runs before every frame (the game's built-in player).
int runHeadless(const Options& options, engine::ApplicationDelegate& delegate, std::ostream& out,
                const std::function<void()>& beforeFrame = {});

// Writes the screenshot and the scene dump that the options ask for, from the last frame drawn.
// kExitOk, or kExitFailure (with a message on stderr) when a file cannot be written. Both hosts
// end with this.
int writeRunOutputs(const Options& options, engine::Renderer& renderer);

class Recorder;
// Opens options.recordPath (when given) and starts `recorder` on `game`. False, with the reason
// on stderr, when the file cannot be written. Both hosts start a recording with this.
bool startRecording(const Options& options, engine::ApplicationDelegate& game, Recorder& recorder);
// After the run: false, with the reason on stderr, when the disk refused part of the recording.
// Such a run has failed, as the recording it was asked for is not whole.
bool recordingWritten(const Recorder& recorder);

// The summary line, without the newline.
std::string headlessSummary(unsigned long long frames);

}  // namespace host
