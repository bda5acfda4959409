#pragma once
// Background music and sound effects. The desktop host installs the SDL_mixer backend; headless
// runs and tests use the silent backend, which records every call.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void preloadBackgroundMusic(const std::string& path) = 0;
  virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
  virtual void stopBackgroundMusic() = 0;
  virtual void pauseBackgroundMusic() = 0;
  virtual void resumeBackgroundMusic() = 0;
  virtual bool isBackgroundMusicPlaying() const = 0;
  virtual void setBackgroundMusicVolume(float v) = 0;  // already clamped to 0..1
  virtual void preloadEffect(const std::string& path) = 0;
  virtual unsigned int playEffect(const std::string& path, bool loop) = 0;
  virtual void stopEffect(unsigned int id) = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void stopAllEffects() = 0;
  virtual void setEffectsVolume(float v) = 0;  // already clamped to 0..1
};

// One recorded call of the silent backend.
struct AudioCall {
  std::string op;    // "preloadMusic", "playMusic", "stopMusic", "pauseMusic", "resumeMusic",
                     // "musicVolume", "preloadEffect", "playEffect", "stopEffect",
                     // "pauseAllEffects", "resumeAllEffects", "stopAllEffects", "effectsVolume"
  std::string path;  // the sound, where the call names one
  bool loop = false;
  float volume = 0;
};

class Audio {
 public:
  static Audio& getInstance();
  // Replaces the backend (the host installs SDL_mixer when a device opens).
  void setBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }
  // The silent backend's record, or null when another backend is in use.
  const std::vector<AudioCall>* recordedCalls() const;
  void clearRecordedCalls();

  void preloadBackgroundMusic(const std::string& path);
  void playBackgroundMusic(const std::string& path, bool loop = false);
  void stopBackgroundMusic();
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  bool isBackgroundMusicPlaying() const;
  void setBackgroundMusicVolume(float volume);  // clamped to 0..1
  float getBackgroundMusicVolume() const { return musicVolume_; }
  void preloadEffect(const std::string& path);
  unsigned int playEffect(const std::string& path, bool loop = false);
  void stopEffect(unsigned int id);
  void pauseAllEffects();
  void resumeAllEffects();
  void stopAllEffects();
  void setEffectsVolume(float volume);  // clamped to 0..1
  float getEffectsVolume() const { return effectsVolume_; }

  // The player's own levels (the settings' sliders), 0..1: a factor on whatever the game asks,
  // so the game's volume calls and mute switches keep their meaning and the backend hears the
  // product. Each applies at once.
  void setMusicScale(float scale);
  float getMusicScale() const { return musicScale_; }
  void setEffectsScale(float scale);
  float getEffectsScale() const { return effectsScale_; }

 private:
  Audio();
  std::unique_ptr<AudioBackend> backend_;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  float musicScale_ = 1.0f;
  float effectsScale_ = 1.0f;
};

// The SDL_mixer backend; null when no audio device opens (the caller keeps the silent one).
std::unique_ptr<AudioBackend> createMixerAudioBackend();
std::unique_ptr<AudioBackend> createSilentAudioBackend();

}  // namespace engine
