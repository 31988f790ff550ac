// The sound output's handles as its parts see them, behind platform/audio.h.
#pragma once
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_internal.h"
#include "platform/music_cache.h"

namespace audioparts {

constexpr int renderBlock = 256;
constexpr int maxDownloads = 8;
constexpr int startSoundChannel = audioStartSoundChannel;

}  // namespace audioparts

struct AudioSegment {
  bool midi = false;
  std::vector<unsigned char> bytes;
  std::atomic<uint32_t> repeats{0};
  AudioPerformance* downloadedTo = nullptr;
  Mix_Chunk* chunk = nullptr;
  fluid_player_t* player = nullptr;
  bool playerPending = false;      // downloaded MIDI whose synthesizer is not made yet
  bool chunkPending = false;       // downloaded wave not yet converted to the device's format
  MusicCacheJob* cache = nullptr;  // the MIDI's rendering, looked for or made at its first download
  // Set by the game thread before it asks for a play, read by the audio thread at the start.
  std::atomic<bool> rendered{false};
  int renderedFile = -1;
  MusicRendering rendering{};
};

struct AudioSegmentState {
  AudioSegment* segment;
  uint32_t flags;
};

namespace audioparts {

struct Voice {
  // Written by the game thread; a new serial asks for a fresh start.
  std::atomic<AudioSegment*> segment{nullptr};
  std::atomic<uint32_t> serial{0};
  std::atomic<bool> wanted{false};
  // Audio thread only (or the game thread while the hook is off).
  uint32_t seen = 0;
  bool playing = false;
  AudioSegment* current = nullptr;
  bool streaming = false;  // from current's rendering rather than the synthesizer
  MusicStreamPosition at;
};

}  // namespace audioparts

struct AudioPerformance {
  bool initialised = false;
  bool hooked = false;
  audioparts::Voice wave;
  audioparts::Voice music;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  bool soundfontTried = false;
  bool pending = false;  // some downloaded MIDI segment waits for its player
  AudioSegment* downloaded[audioparts::maxDownloads] = {};
  float left[audioparts::renderBlock];
  float right[audioparts::renderBlock];
  std::atomic<int> musicSource{0};
  bool paused = false;  // the device is closed until audioResume
};

struct AudioPath {
  AudioPerformance* performance;
};

struct AudioLoader {
  std::string searchDirectory;
};

namespace audioparts {

void stopMusicVoice(AudioPerformance* p);
void hook(AudioPerformance* p);
// Mix_HookMusic takes the mixer's lock, so once it returns the hook is not running.
void unhook(AudioPerformance* p);
// The hook must be off (or the segment a wave) when this runs.
void dropDownload(AudioPerformance* p, AudioSegment* s);
// The rendering once it is ready, for the plays from now on.
bool takeRendering(AudioSegment* s);

}  // namespace audioparts
