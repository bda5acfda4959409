#include "engine/media/Audio.h"

#include <algorithm>
#include <unordered_set>

#include "engine/base/FileUtils.h"
#include "engine/base/Missing.h"

namespace engine {
namespace {

// 0..1; anything else (NaN included) lands on the nearest end.
float clampVolume(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; }

// Plays nothing, records every call, and resolves names so a missing sound is still counted.
class SilentAudioBackend : public AudioBackend {
 public:
  // Grows with each recorded call until clearRecordedCalls empties it.
  std::vector<AudioCall> calls;

  void preloadBackgroundMusic(const std::string& path) override {
    record("preloadMusic", path);
    exists(path);
  }
  void playBackgroundMusic(const std::string& path, bool loop) override {
    record("playMusic", path, loop);
    // A missing file leaves no music playing, even if another track was playing before.
    musicPlaying_ = exists(path);
    musicPaused_ = false;
  }
  void stopBackgroundMusic() override {
    record("stopMusic");
    musicPlaying_ = false;
    musicPaused_ = false;
  }
  void pauseBackgroundMusic() override {
    record("pauseMusic");
    // Paused is set only while music plays, so a paused flag always implies a track to resume.
    if (musicPlaying_) musicPaused_ = true;
  }
  void resumeBackgroundMusic() override {
    record("resumeMusic");
    musicPaused_ = false;
  }
  // Paused music counts as not playing. No time passes here, so a track that does not loop still
  // reads as playing until it is stopped or replaced.
  bool isBackgroundMusicPlaying() const override { return musicPlaying_ && !musicPaused_; }
  void setBackgroundMusicVolume(float v) override { record("musicVolume", {}, false, v); }
  void preloadEffect(const std::string& path) override {
    record("preloadEffect", path);
    exists(path);
  }
  unsigned int playEffect(const std::string& path, bool loop) override {
    record("playEffect", path, loop);
    // Ids start at 1 and 0 means nothing was started: a found sound gets 1, a missing one 0, and
    // the next found one 2.
    return exists(path) ? ++lastId_ : 0;
  }
  // The id is dropped, so the record shows that a stop was asked for but not for which effect.
  void stopEffect(unsigned int) override { record("stopEffect"); }
  void pauseAllEffects() override { record("pauseAllEffects"); }
  void resumeAllEffects() override { record("resumeAllEffects"); }
  void stopAllEffects() override { record("stopAllEffects"); }
  void setEffectsVolume(float v) override { record("effectsVolume", {}, false, v); }

 private:
  void record(const char* op, const std::string& path = {}, bool loop = false, float volume = 0) {
    calls.push_back({op, path, loop, volume});
  }
  // A sound found once stays found: the content does not change under a running game, and a
  // battle plays its hit sounds thousands of times.
  bool exists(const std::string& path) {
    const std::string& root = FileUtils::getInstance().getAssetRoot();
    if (root != foundUnder_) {
      found_.clear();
      foundUnder_ = root;
    }
    if (found_.count(path) != 0) return true;
    if (FileUtils::getInstance().isFileExist(path)) {
      found_.insert(path);
      return true;
    }
    reportMissing(MissingKind::Sound, path);
    return false;
  }
  std::unordered_set<std::string> found_;
  std::string foundUnder_;  // the asset root the found sounds are under
  bool musicPlaying_ = false;
  bool musicPaused_ = false;
  unsigned int lastId_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> createSilentAudioBackend() {
  return std::make_unique<SilentAudioBackend>();
}

Audio& Audio::getInstance() {
  static Audio instance;
  return instance;
}

Audio::Audio() : backend_(createSilentAudioBackend()) {}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
  // The old backend goes first: the mixer must close its device before another may open it.
  backend_.reset();
  backend_ = backend ? std::move(backend) : createSilentAudioBackend();
  // A backend starts at full volume, so the volumes read back start there too. Hosts install
  // their backend before the game runs, and every test starts from the same state.
  musicVolume_ = 1.0f;
  effectsVolume_ = 1.0f;
  musicScale_ = 1.0f;
  effectsScale_ = 1.0f;
}

// The pointer refers to the live list, so it also shows calls made after it was fetched.
const std::vector<AudioCall>* Audio::recordedCalls() const {
  auto* silent = dynamic_cast<const SilentAudioBackend*>(backend_.get());
  return silent ? &silent->calls : nullptr;
}

void Audio::clearRecordedCalls() {
  if (auto* silent = dynamic_cast<SilentAudioBackend*>(backend_.get())) silent->calls.clear();
}

void Audio::preloadBackgroundMusic(const std::string& path) {
  backend_->preloadBackgroundMusic(path);
}
void Audio::playBackgroundMusic(const std::string& path, bool loop) {
  backend_->playBackgroundMusic(path, loop);
}
void Audio::stopBackgroundMusic() { backend_->stopBackgroundMusic(); }
void Audio::pauseBackgroundMusic() { backend_->pauseBackgroundMusic(); }
void Audio::resumeBackgroundMusic() { backend_->resumeBackgroundMusic(); }
bool Audio::isBackgroundMusicPlaying() const { return backend_->isBackgroundMusicPlaying(); }

void Audio::setBackgroundMusicVolume(float volume) {
  musicVolume_ = clampVolume(volume);
  backend_->setBackgroundMusicVolume(musicVolume_ * musicScale_);
}

void Audio::setMusicScale(float scale) {
  musicScale_ = clampVolume(scale);
  backend_->setBackgroundMusicVolume(musicVolume_ * musicScale_);
}

void Audio::setEffectsScale(float scale) {
  effectsScale_ = clampVolume(scale);
  backend_->setEffectsVolume(effectsVolume_ * effectsScale_);
}

void Audio::preloadEffect(const std::string& path) { backend_->preloadEffect(path); }
unsigned int Audio::playEffect(const std::string& path, bool loop) {
  // The id comes from the backend and means something only to that backend's stopEffect.
  return backend_->playEffect(path, loop);
}
void Audio::stopEffect(unsigned int id) { backend_->stopEffect(id); }
void Audio::pauseAllEffects() { backend_->pauseAllEffects(); }
void Audio::resumeAllEffects() { backend_->resumeAllEffects(); }
void Audio::stopAllEffects() { backend_->stopAllEffects(); }

void Audio::setEffectsVolume(float volume) {
  effectsVolume_ = clampVolume(volume);
  backend_->setEffectsVolume(effectsVolume_ * effectsScale_);
}

}  // namespace engine
