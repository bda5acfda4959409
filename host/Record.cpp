/*
 * Writes a run's input to a text file with digests of the scene and the save, and checks a replay
 * against such digests. The recorder listens to the director's input and wraps the game's
 * lifecycle calls, so both kinds of event end up in one file, stamped with the frame. Its order of
 * calls is open, start, frameDone after each frame, then finish while the scene still exists. The
 * replay check follows the same frames and compares digests made by the same functions, so a
 * change to how a digest is made breaks existing recordings.
 */
#include "host/Record.h"

#include <json/json.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/gfx/SceneDump.h"

namespace host {

uint64_t fnv1a64(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  // The bytes are taken as unsigned: a negative char would be widened with its high bits set and
  // change the upper part of the hash. The xor comes before the multiplication, which wraps at 64
  // bits, and empty input returns the start value.
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

uint64_t sceneDigest() {
  Json::StreamWriterBuilder builder;
  // No indentation keeps the text compact. The digest covers the exact text of the dump, so a
  // change to the dump's fields or number format alters it even when the scene is the same.
  builder["indentation"] = "";
  const Json::Value dump =
      engine::dumpSceneTree(engine::Director::getInstance()->getRunningScene());
  return fnv1a64(Json::writeString(builder, dump));
}

std::string saveDigest() {
  const std::string path = engine::FileUtils::getInstance().getWritablePath() + "/save.json";
  auto bytes = engine::readWholeFile(path);
  // A missing save gets a word of its own, so "no save" can be recorded and compared like a
  // digest.
  if (!bytes) return "none";
  return formatDigest(
      fnv1a64(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size())));
}

ScriptHeader recordHeader(const Options& options) {
  ScriptHeader h;
  h.seed = options.seed;
  h.size = options.size;
  h.date = options.date;
  // Describes the save as it is at this moment, so the header has to be made before the game
  // writes to it.
  h.save = saveDigest();
  // 0 means not asked for and is left out; a header with level 0 would count as a recorded battle
  // when it is replayed.
  if (options.level > 0) h.level = options.level;
  if (options.tower > 0) h.tower = options.tower;
  return h;
}

double FixedStepClock::nextFrame(double interval) {
  pacer_.nextFrame(interval);  // only waits: the game gets the exact step
  return interval;
}

// --- Recorder ---------------------------------------------------------------------------

Recorder::~Recorder() {
  // The host may have torn the director down already; never make a new one here.
  engine::Director* director = engine::Director::getInstanceIfAlive();
  // The director must not keep a pointer to a recorder that is gone. After finish the observer is
  // already removed and listening_ is false.
  if (listening_ && director) director->setInputObserver(nullptr);
  if (file_) std::fclose(file_);
}

bool Recorder::open(const std::string& path, std::string& error) {
  // The new file is opened before the old one is closed, so a failed open leaves a recording in
  // progress untouched. Mode "w" empties an existing file.
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) {
    error = "cannot write the recording " + path + ": " + std::strerror(errno);
    return false;
  }
  if (file_) std::fclose(file_);
  file_ = f;
  path_ = path;
  return true;
}

void Recorder::start(const ScriptHeader& header, engine::ApplicationDelegate& game,
                     unsigned long long digestEvery) {
  lifecycle_.game = &game;
  // frameDone takes the frame number modulo every_, so it must never be 0.
  every_ = digestEvery > 0 ? digestEvery : kDefaultDigestEvery;
  std::string name = path_;
  // A line break in the file name would end the comment line early, and the rest of the name would
  // stand in the script as a line of its own.
  std::replace_if(name.begin(), name.end(), [](char c) { return c == '\n' || c == '\r'; }, '?');
  writeLine("# recorded by abyssblade; replay with --script " + name);
  std::string lines = formatHeader(header);
  // writeLine adds a newline itself, so the last character of the header text is dropped to avoid
  // an empty line.
  if (!lines.empty()) lines.pop_back();
  writeLine(lines);
  // The recorder starts to listen only after the header is written, so no event can come before it
  // in the file.
  engine::Director::getInstance()->setInputObserver(this);
  listening_ = true;
}

void Recorder::writeLine(const std::string& line) {
  // After a failure file_ is null, and the lines that follow are dropped without a new error, so
  // the first reason is kept.
  if (file_ == nullptr) return;
  // Flushed at once: a run that crashes keeps what it recorded.
  if (std::fputs(line.c_str(), file_) < 0 || std::fputc('\n', file_) < 0 ||
      std::fflush(file_) != 0) {
    fail(errno);
  }
}

// The host says so and ends the run: see recordingWritten.
void Recorder::fail(int error) {
  failure_ = "the recording " + path_ + " could not be written (" + std::strerror(error) + ")";
  // file_ is cleared as it is closed, so neither the destructor nor finish closes it a second
  // time.
  if (file_ != nullptr) std::fclose(std::exchange(file_, nullptr));
}

void Recorder::write(ScriptEvent e) {
  if (!listening_) return;
  // Callers pass 0 as the frame; the real number is filled in here.
  e.frame = frame_;
  writeLine(formatEvent(e));
}

void Recorder::touchesCancelled() { write({0, ScriptEvent::Kind::CancelAll}); }

void Recorder::frameDone(unsigned long long frame) {
  if (!listening_) return;
  // Another frame ran, so the one held back was not the last: it is checked where it ran.
  if (pending_) writeLine(formatCheckpoint(*pending_));
  pending_.reset();
  // With every_ at 60 the digests belong to frames 59, 119 and so on. The one for 119 is taken at
  // once but written when frame 120 is done, so its line can follow input of frame 120.
  if ((frame + 1) % every_ == 0) pending_ = ScriptCheckpoint{frame, sceneDigest()};
}

void Recorder::finish(unsigned long long framesRun) {
  if (!listening_) return;
  // The last frame's digest is taken once the run is over, after the input of the frame that
  // never ran (a close with a finger down cancels it): a replay checks it at its end too.
  pending_.reset();
  // After 120 frames the digest held back for frame 119 is dropped and a fresh one is written
  // under the same number. A run of no frames has no last frame, so only the end line is written.
  if (framesRun > 0) writeLine(formatCheckpoint({framesRun - 1, sceneDigest()}));
  writeLine(formatEnd({framesRun, saveDigest()}));
  engine::Director::getInstance()->setInputObserver(nullptr);
  listening_ = false;
  // The last word on whether it all reached the disk.
  if (file_ != nullptr && std::fclose(std::exchange(file_, nullptr)) != 0) fail(errno);
}

void Recorder::touchQueued(engine::TouchPhase phase, int id, engine::Point p) {
  using K = ScriptEvent::Kind;
  // The phase's number is the index into this table, so the order here has to match TouchPhase.
  static constexpr K kKinds[] = {K::Down, K::Move, K::Up, K::Cancel};
  write({0, kKinds[static_cast<int>(phase)], id, p});
}

void Recorder::backQueued() { write({0, ScriptEvent::Kind::Back}); }

void Recorder::wheelQueued(float steps) {
  ScriptEvent e{0, ScriptEvent::Kind::Wheel};
  e.steps = steps;
  write(e);
}

void Recorder::keyQueued(engine::Key key, bool down) {
  // The key's number travels in the event's id field; pad buttons do the same.
  write({0, ScriptEvent::Kind::Key, static_cast<int>(key), {}, down});
}

void Recorder::padButtonQueued(engine::PadButton button, bool down) {
  write({0, ScriptEvent::Kind::Pad, static_cast<int>(button), {}, down});
}

void Recorder::padStickQueued(engine::Point value) {
  write({0, ScriptEvent::Kind::Stick, 0, value});
}

void Recorder::padConnectionQueued(bool connected) {
  write({0, connected ? ScriptEvent::Kind::PadConnect : ScriptEvent::Kind::PadDisconnect});
}

bool Recorder::Lifecycle::applicationDidFinishLaunching() {
  return game->applicationDidFinishLaunching();
}

void Recorder::Lifecycle::applicationDidEnterBackground() {
  // The event is written before the game reacts, so it is in the file even if the game's handler
  // crashes. The other recorded lifecycle calls keep this order.
  recorder_.write({0, ScriptEvent::Kind::Background});
  game->applicationDidEnterBackground();
}

void Recorder::Lifecycle::applicationWillEnterForeground() {
  recorder_.write({0, ScriptEvent::Kind::Foreground});
  game->applicationWillEnterForeground();
}

void Recorder::Lifecycle::applicationWillTerminate() {
  recorder_.write({0, ScriptEvent::Kind::Close});
  game->applicationWillTerminate();
}

// --- ReplayCheck ------------------------------------------------------------------------

void ReplayCheck::startSave(std::ostream& err) const {
  // A different start save only gives a warning and the replay goes on. A script without a save
  // digest is not checked.
  if (!script_.header.save) return;
  const std::string now = saveDigest();
  if (now == *script_.header.save) return;
  err << "replay: warning: the start save is not the one recorded (recorded "
      << *script_.header.save << ", found " << now << "); the replay will likely diverge\n";
}

bool ReplayCheck::compare(const ScriptCheckpoint& c, std::ostream& err) const {
  const uint64_t now = sceneDigest();
  if (now == c.digest) return true;
  err << "replay diverged at frame " << c.frame << " (scene digest " << formatDigest(now)
      << ", recorded " << formatDigest(c.digest) << ")\n";
  return false;
}

bool ReplayCheck::isLast(const ScriptCheckpoint& c) const {
  // The count is tested first because it is unsigned: 0 - 1 would wrap to a huge frame number. For
  // a recording of 120 frames, the last checkpoint is the one at frame 119.
  return script_.end && script_.end->frames > 0 && c.frame == script_.end->frames - 1;
}

bool ReplayCheck::frameDone(unsigned long long frame, std::ostream& err) {
  while (next_ < script_.checkpoints.size() && script_.checkpoints[next_].frame < frame) ++next_;
  // next_ only moves forward, so frames have to be reported in rising order and the checkpoints
  // sorted by frame. A frame without a checkpoint passes.
  if (next_ >= script_.checkpoints.size() || script_.checkpoints[next_].frame != frame) return true;
  const ScriptCheckpoint& c = script_.checkpoints[next_++];
  return isLast(c) || compare(c, err);  // the last one is checked when the run is over
}

bool ReplayCheck::finish(unsigned long long framesRun, bool stoppedByLimit,
                         std::ostream& err) const {
  // A script without an end line, such as one written by hand, has no result to compare with.
  if (!script_.end) return true;
  const ScriptEnd& end = *script_.end;
  if (framesRun != end.frames) {
    // With 600 frames recorded, a replay stopped by its limit at 200 passes with a note, while a
    // game that ended by itself at 200 has diverged. A replay that ran 650 is reported at frame
    // 600.
    if (stoppedByLimit && framesRun < end.frames) {
      err << "replay: stopped at frame " << framesRun << " of " << end.frames
          << " recorded; the final save is not compared\n";
      return true;
    }
    err << "replay diverged at frame " << std::min(framesRun, end.frames) << " (the recording ran "
        << end.frames << " frames, the replay " << framesRun << ")\n";
    return false;
  }
  // This is the checkpoint that frameDone skipped, compared now because the recorder also took it
  // after the run was over.
  if (!script_.checkpoints.empty() && isLast(script_.checkpoints.back()) &&
      !compare(script_.checkpoints.back(), err)) {
    return false;
  }
  const std::string now = saveDigest();
  // Compared as text, so "none" on both sides counts as equal.
  if (now == end.save) return true;
  err << "replay diverged at frame " << framesRun << ": the final save differs (digest " << now
      << ", recorded " << end.save << ")\n";
  return false;
}

}  // namespace host
