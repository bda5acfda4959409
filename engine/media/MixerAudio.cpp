// The SDL_mixer backend: music streamed with Mix_Music, effects decoded once into Mix_Chunks and
// played on free channels.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Missing.h"
#include "engine/media/Audio.h"

namespace engine {
namespace {

constexpr int kChannels = 16;

// Maps a 0..1 volume to SDL_mixer's 0..128 scale, rounding to nearest: 0.5 becomes 64.
int mixVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

class MixerAudioBackend : public AudioBackend {
 public:
  explicit MixerAudioBackend(bool ownsSubsystem) : ownsSubsystem_(ownsSubsystem) {
    Mix_AllocateChannels(kChannels);
    channelIds_.assign(kChannels, 0);
  }

  ~MixerAudioBackend() override {
    // Playback stops before any sound is freed, and the sounds are freed before the mixer closes.
    // The caches can hold null for sounds that failed to load, hence the checks.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : chunks_) {
      if (chunk) Mix_FreeChunk(chunk);
    }
    for (auto& [path, music] : musics_) {
      if (music) Mix_FreeMusic(music);
    }
    Mix_CloseAudio();
    Mix_Quit();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void preloadBackgroundMusic(const std::string& path) override { music(path); }

  void playBackgroundMusic(const std::string& path, bool loop) override {
    Mix_Music* m = music(path);
    if (m == nullptr) return;
    // 0 plays once, -1 for ever.
    if (Mix_PlayMusic(m, loop ? -1 : 0) != 0) {
      ENGINE_WARN("cannot play music %s: %s", path.c_str(), Mix_GetError());
    }
  }
  void stopBackgroundMusic() override { Mix_HaltMusic(); }
  void pauseBackgroundMusic() override { Mix_PauseMusic(); }
  void resumeBackgroundMusic() override { Mix_ResumeMusic(); }
  bool isBackgroundMusicPlaying() const override {
    // SDL_mixer still reports paused music as playing, so both states are needed to tell whether
    // it is audible.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
  }
  void setBackgroundMusicVolume(float v) override { Mix_VolumeMusic(mixVolume(v)); }

  void preloadEffect(const std::string& path) override { chunk(path); }

  unsigned int playEffect(const std::string& path, bool loop) override {
    Mix_Chunk* c = chunk(path);
    if (c == nullptr) return 0;
    // Channel -1 asks for the first free one; the call gives -1 when all are busy, and the new
    // sound is then dropped rather than cutting an older one.
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {
      ENGINE_LOG("no free channel for %s", path.c_str());
      return 0;
    }
    Mix_Volume(channel, mixVolume(effectsVolume_));
    // Channels are reused; an id names one play, so stopping an old id never cuts a newer sound.
    const unsigned int id = ++lastId_;
    channelIds_[static_cast<size_t>(channel)] = id;
    return id;
  }

  void stopEffect(unsigned int id) override {
    // Zero marks an idle channel as well as a failed play, so it must not be matched below.
    if (id == 0) return;
    for (int ch = 0; ch < kChannels; ++ch) {
      if (channelIds_[static_cast<size_t>(ch)] == id) {
        // An entry is not cleared when its sound ends by itself, so a matching channel may already
        // be silent.
        if (Mix_Playing(ch)) Mix_HaltChannel(ch);
        channelIds_[static_cast<size_t>(ch)] = 0;
      }
    }
  }
  void pauseAllEffects() override { Mix_Pause(-1); }
  void resumeAllEffects() override { Mix_Resume(-1); }
  void stopAllEffects() override { Mix_HaltChannel(-1); }
  void setEffectsVolume(float v) override {
    // Kept for later plays, because playEffect sets the volume of its channel anew each time; the
    // next line changes all channels at once.
    effectsVolume_ = v;
    Mix_Volume(-1, mixVolume(v));
  }

 private:
  // Both caches keep failures too, so a missing or broken sound is looked at and logged once.
  template <class T, class Load>
  T* lookup(std::map<std::string, T*>& cache, const std::string& path, Load load) {
    auto it = cache.find(path);
    // A null found here is a remembered failure and is returned without another load or report.
    if (it != cache.end()) return it->second;
    T* loaded = nullptr;
    const std::string full = FileUtils::getInstance().fullPathForFilename(path);
    // An unresolved path skips the decoder, so it is reported as missing without a decode error.
    if (!full.empty()) {
      loaded = load(full.c_str());
      if (loaded == nullptr)
        ENGINE_ERROR("sound %s does not decode: %s", path.c_str(), Mix_GetError());
    }
    if (loaded == nullptr) reportMissing(MissingKind::Sound, path);
    cache[path] = loaded;
    return loaded;
  }
  Mix_Music* music(const std::string& path) { return lookup(musics_, path, Mix_LoadMUS); }
  Mix_Chunk* chunk(const std::string& path) {
    // Wrapped in a lambda because Mix_LoadWAV can be a macro, which has no address to pass.
    return lookup(chunks_, path, [](const char* full) { return Mix_LoadWAV(full); });
  }

  bool ownsSubsystem_;
  std::map<std::string, Mix_Music*> musics_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::vector<unsigned int> channelIds_;  // the play id on each channel, 0 for none
  unsigned int lastId_ = 0;
  float effectsVolume_ = 1.0f;
};

}  // namespace

std::unique_ptr<AudioBackend> createMixerAudioBackend() {
  // Read before initialising, so that the backend later shuts down the audio subsystem only if it
  // was started here.
  const bool ownsSubsystem = SDL_WasInit(SDL_INIT_AUDIO) == 0;
  if (ownsSubsystem && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ENGINE_WARN("no audio (%s): the game runs silent", SDL_GetError());
    return nullptr;
  }
  // Mix_Init returns the decoders that are ready as bits. Lacking MP3 is only a warning, since
  // sounds in other formats can still play.
  if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
    ENGINE_WARN("SDL_mixer has no MP3 decoder: %s", Mix_GetError());
  }
  // Opens 44.1 kHz stereo with a 1024-frame buffer, about 23 ms. On failure the earlier steps are
  // undone in reverse, and null tells the caller there is no backend.
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    ENGINE_WARN("no audio device (%s): the game runs silent", Mix_GetError());
    Mix_Quit();
    if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return std::make_unique<MixerAudioBackend>(ownsSubsystem);
}

}  // namespace engine
