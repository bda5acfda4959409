#include "host/HeadlessHost.h"

#include <fstream>
#include <iostream>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Missing.h"
#include "engine/core/Director.h"
#include "engine/gfx/Renderers.h"
#include "engine/gfx/Texture2D.h"
#include "engine/gfx/SceneDump.h"
#include "host/Record.h"
#include "host/RunGuard.h"

namespace host {

HeadlessEngine::HeadlessEngine(RendererKind kind, const engine::Size& frameSize) {
  int w = static_cast<int>(frameSize.width), h = static_cast<int>(frameSize.height);
  renderer_ = kind == RendererKind::Null ? engine::createNullRenderer(w, h)
                                         : engine::createSoftwareRenderer(w, h);
  if (!renderer_) {
    // The software frame is plain memory; should it still fail, keep running without pixels.
    ENGINE_ERROR("headless: no software frame of %dx%d; drawing nothing", w, h);
    renderer_ = engine::createNullRenderer(w, h);
  }
  engine::Director* director = engine::Director::getInstance();
  director->setFrameSize(frameSize);
  director->setRenderer(renderer_.get());
  director->setClock(std::make_unique<engine::ManualClock>());
  // Headless runs stand in for the desktop game, keyboard and all, so a run recorded in the
  // window replays here with the same guides.
  director->setKeyboardPresent(true);
  // Nothing is drawn: the pictures' sizes are all the layout needs.
  engine::Texture2D::setDecodePixels(kind != RendererKind::Null);
}

HeadlessEngine::~HeadlessEngine() {
  // Textures die with the scenes and caches, and they must go before the renderer that made them.
  engine::Director::destroyInstance();
  renderer_.reset();
  // The flag is static and outlives this object, so it is put back for a later engine in the same
  // process that does draw.
  engine::Texture2D::setDecodePixels(true);
}

std::string headlessSummary(unsigned long long frames) {
  using engine::missingCount;
  using engine::MissingKind;
  // The word frames appears twice: first the frames run, then the picture frames that were
  // missing.
  return "headless: frames=" + std::to_string(frames) +
         " missing pictures=" + std::to_string(missingCount(MissingKind::Picture)) +
         " frames=" + std::to_string(missingCount(MissingKind::Frame)) +
         " glyphs=" + std::to_string(missingCount(MissingKind::Glyph)) +
         " sounds=" + std::to_string(missingCount(MissingKind::Sound));
}

namespace {

bool writeSceneDump(const std::string& path) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file << engine::dumpSceneTree(engine::Director::getInstance()->getRunningScene());
  // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows in
  // the state returned below.
  file.close();
  return static_cast<bool>(file);
}

}  // namespace

int writeRunOutputs(const Options& options, engine::Renderer& renderer) {
  // A failed screenshot does not stop the scene dump: both are tried, and either failure sets the
  // code.
  int code = kExitOk;
  if (!options.screenshot.empty() && !engine::writeScreenshot(renderer, options.screenshot)) {
    std::cerr << "abyssblade: could not write the screenshot " << options.screenshot << "\n";
    code = kExitFailure;
  }
  if (!options.dumpScene.empty() && !writeSceneDump(options.dumpScene)) {
    std::cerr << "abyssblade: could not write the scene dump " << options.dumpScene << "\n";
    code = kExitFailure;
  }
  return code;
}

int runHeadless(const Options& options, engine::ApplicationDelegate& delegate, std::ostream& out,
                const std::function<void()>& beforeFrame) {
  std::unique_ptr<SaveFolderLock> lock =
      lockSaveFolder(engine::FileUtils::getInstance().getWritablePath());
  if (!lock) return kExitFailure;
  StopSignals signals;
  HeadlessEngine engineSetup(options.renderer, options.size);
  engine::Director* director = engine::Director::getInstance();
  Recorder recorder;
  if (!startRecording(options, delegate, recorder)) return kExitFailure;
  ReplayCheck replay(options.script);
  replay.startSave(std::cerr);
  engine::Application app(recorder.isOpen() ? recorder.delegate() : delegate);
  if (!app.launch(options.size)) {
    std::cerr << "headless: the game failed to start\n";
    return kExitFailure;
  }
  ScriptPlayer script(options.script.events);
  unsigned long long total = options.frames.value_or(kDefaultHeadlessFrames);
  unsigned long long ran = 0;
  bool closed = false;
  bool diverged = false;
  // The null renderer keeps nothing of a frame: walking the tree to draw into it would only time
  // the walk. What the game does never depends on drawing (the browser leaves frames undrawn too).
  const bool draw = options.renderer != RendererKind::Null;
  while (ran < total && !director->isEnded() && !StopSignals::requested() && !recorder.failed()) {
    recorder.beginFrame(ran);
    if (!script.feed(ran, app)) {
      closed = true;
      break;
    }
    if (beforeFrame) beforeFrame();
    director->mainLoop(draw);
    recorder.frameDone(ran);
    if (!replay.frameDone(ran, std::cerr)) {
      diverged = true;
      ++ran;
      break;
    }
    ++ran;
  }
  if (!closed && (StopSignals::requested() || recorder.failed())) {
    // As a closed window: the game keeps what it must, then the run ends as usual.
    if (!recorder.failed()) ENGINE_INFO("headless: asked to stop after %llu frames", ran);
    recorder.beginFrame(ran);
    app.terminate();
    closed = true;
  }
  if (!closed && !diverged && replay.playsTail(ran)) {
    recorder.beginFrame(ran);
    script.feed(ran, app);
  }
  if (script.remaining() > 0 && !diverged) {
    ENGINE_WARN("headless: %zu scripted events come after the last frame and were not played",
                script.remaining());
  }
  recorder.finish(ran);
  if (!diverged) diverged = !replay.finish(ran, !closed && ran == total, std::cerr);

  int code = writeRunOutputs(options, engineSetup.renderer());
  out << headlessSummary(ran) << std::endl;
  if (diverged) return kExitDiverged;
  return recordingWritten(recorder) ? code : kExitFailure;
}

bool startRecording(const Options& options, engine::ApplicationDelegate& game, Recorder& recorder) {
  if (options.recordPath.empty()) return true;
  std::string error;
  if (!recorder.open(options.recordPath, error)) {
    std::cerr << "abyssblade: " << error << "\n";
    return false;
  }
  recorder.start(recordHeader(options), game, options.digestEvery);
  return recordingWritten(recorder);
}

bool recordingWritten(const Recorder& recorder) {
  if (!recorder.failed()) return true;
  std::cerr << "abyssblade: " << recorder.failure() << "\n";
  return false;
}

}  // namespace host
