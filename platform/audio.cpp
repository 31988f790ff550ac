// SDL2_mixer output with a FluidSynth music voice. The game thread never
// touches the synthesizer while it plays: play and stop requests are atomics
// that the mixer's music hook reads at the start of every buffer, on the
// audio thread. The start sound goes the same way, onto a reserved channel,
// so both voices change state on exact buffer boundaries.
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "platform/audio_internal.h"
#include "platform/audio_synth.h"
#include "platform/music_cache.h"
#include "platform/music_synth.h"
#include "platform/soundfonts.h"

namespace {

constexpr int renderBlock = 256;
constexpr int maxDownloads = 8;
constexpr int startSoundChannel = audioStartSoundChannel;

}  // namespace

struct AudioSegment {
  bool midi = false;
  std::vector<unsigned char> bytes;
  std::atomic<uint32_t> repeats{0};
  AudioPerformance* downloadedTo = nullptr;
  Mix_Chunk* chunk = nullptr;
  fluid_player_t* player = nullptr;
  bool playerPending = false;  // downloaded MIDI whose synthesizer is not made yet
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

namespace {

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

}  // namespace

struct AudioPerformance {
  bool initialised = false;
  bool hooked = false;
  Voice wave;
  Voice music;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  bool soundfontTried = false;
  bool pending = false;  // some downloaded MIDI segment waits for its player
  AudioSegment* downloaded[maxDownloads] = {};
  float left[renderBlock];
  float right[renderBlock];
  std::atomic<int> musicSource{0};
  bool paused = false;  // the device is closed until audioResume
};

struct AudioPath {
  AudioPerformance* performance;
};

struct AudioLoader {
  std::string searchDirectory;
};

namespace {

void stopMusicVoice(AudioPerformance* p) {
  Voice& v = p->music;
  if (v.current && v.current->player) fluid_player_stop(v.current->player);
  if (p->synth) fluid_synth_all_sounds_off(p->synth, -1);
  v.current = nullptr;
  v.playing = false;
  v.streaming = false;
  p->musicSource.store(0);
}

void startMusicVoice(AudioPerformance* p, AudioSegment* s) {
  uint32_t repeats = s->repeats.load();
  // FluidSynth counts plays, the first included; a repeat count does not.
  int plays = repeats == audioRepeatForever ? -1 : repeats >= INT_MAX ? INT_MAX : static_cast<int>(repeats) + 1;
  if (s->rendered.load()) {
    p->music.at = MusicStreamPosition{0, 0, plays};
    p->music.streaming = true;
    p->music.current = s;
    p->music.playing = true;
    p->musicSource.store(2);
    return;
  }
  if (!s->player || !p->synth) return;
  fluid_player_t* player = s->player;
  fluid_player_seek(player, 0);
  fluid_player_set_loop(player, plays);
  if (fluid_player_play(player) != FLUID_OK) return;
  p->music.current = s;
  p->music.playing = true;
  p->musicSource.store(1);
}

void applyWaveRequests(AudioPerformance* p) {
  Voice& v = p->wave;
  uint32_t serial = v.serial.load();
  bool want = v.wanted.load();
  if (serial != v.seen) {
    v.seen = serial;
    if (v.playing) Mix_HaltChannel(startSoundChannel);
    v.playing = false;
    AudioSegment* s = v.segment.load();
    if (want && s && s->chunk && Mix_PlayChannel(startSoundChannel, s->chunk, 0) == startSoundChannel) {
      v.playing = true;
    }
  } else if (!want && v.playing) {
    Mix_HaltChannel(startSoundChannel);
    v.playing = false;
  }
}

void applyMusicRequests(AudioPerformance* p) {
  Voice& v = p->music;
  uint32_t serial = v.serial.load();
  bool want = v.wanted.load();
  if (serial != v.seen) {
    v.seen = serial;
    stopMusicVoice(p);
    AudioSegment* s = v.segment.load();
    if (want && s) startMusicVoice(p, s);
  } else if (!want && v.playing) {
    stopMusicVoice(p);
  }
}

int16_t toSample(float x) {
  float y = x * 32767.0f;
  if (y > 32767.0f) y = 32767.0f;
  if (y < -32768.0f) y = -32768.0f;
  return static_cast<int16_t>(y);
}

// Runs on the audio thread before the mixer adds its channels.
void SDLCALL mixVoices(void* udata, Uint8* stream, int len) {
  auto* p = static_cast<AudioPerformance*>(udata);
  applyWaveRequests(p);
  applyMusicRequests(p);
  std::memset(stream, 0, static_cast<size_t>(len));
  if (!p->music.playing) return;
  auto* out = reinterpret_cast<int16_t*>(stream);
  int frames = len / 4;
  if (p->music.streaming) {
    const AudioSegment* s = p->music.current;
    if (!musicStreamRead(s->renderedFile, s->rendering, &p->music.at, out, frames)) stopMusicVoice(p);
    return;
  }
  for (int done = 0; done < frames;) {
    int n = frames - done < renderBlock ? frames - done : renderBlock;
    fluid_synth_write_float(p->synth, n, p->left, 0, 1, p->right, 0, 1);
    for (int i = 0; i < n; ++i) {
      out[2 * (done + i)] = toSample(p->left[i]);
      out[2 * (done + i) + 1] = toSample(p->right[i]);
    }
    done += n;
  }
  if (fluid_player_get_status(p->music.current->player) == FLUID_PLAYER_DONE) {
    p->music.playing = false;
    p->music.current = nullptr;
    p->musicSource.store(0);
  }
}

void hook(AudioPerformance* p) {
  if (p->initialised && !p->hooked && audioDeviceIsOpen.load()) {
    Mix_HookMusic(mixVoices, p);
    p->hooked = true;
  }
}

// Mix_HookMusic takes the mixer's lock, so once it returns the hook is not running.
void unhook(AudioPerformance* p) {
  if (p->hooked) {
    Mix_HookMusic(nullptr, nullptr);
    p->hooked = false;
  }
}

// Made off to the side: the audio thread sees the synthesizer only once the
// caller hands it over.
bool makeSynth(AudioPerformance* p, const AudioSegment* s, fluid_settings_t** settingsOut, fluid_synth_t** synthOut) {
  if (p->soundfontTried) return false;
  p->soundfontTried = true;
  return audioMakeSynth(audioRate, s->bytes.data(), s->bytes.size(), settingsOut, synthOut);
}

void forgetDownload(AudioPerformance* p, AudioSegment* s) {
  for (AudioSegment*& d : p->downloaded)
    if (d == s) d = nullptr;
}

// The hook must be off (or the segment a wave) when this runs.
void dropDownload(AudioPerformance* p, AudioSegment* s) {
  Voice& v = s->midi ? p->music : p->wave;
  if (v.segment.load() == s) {
    v.wanted.store(false);
    v.segment.store(nullptr);
  }
  if (s->midi) {
    if (v.current == s) stopMusicVoice(p);
    if (s->player) delete_fluid_player(s->player);
    s->player = nullptr;
    s->playerPending = false;
  } else if (s->chunk) {
    Mix_FreeChunk(s->chunk);  // halts the channel first if it still plays it
    s->chunk = nullptr;
    v.playing = false;
  }
  s->downloadedTo = nullptr;
  forgetDownload(p, s);
}

}  // namespace

AudioPerformance* audioCreatePerformance(void) { return new AudioPerformance(); }

bool audioInitPerformance(AudioPerformance* performance) {
  if (!performance) return false;
  if (performance->initialised) return true;
  if (!audioOpenDevice()) return false;
  performance->initialised = true;
  hook(performance);
  return true;
}

void audioPause(AudioPerformance* performance) {
  if (!performance || !performance->hooked) return;
  unhook(performance);
  // Both voices fall silent; a later play starts afresh.
  AudioPerformance* p = performance;
  p->wave.wanted.store(false);
  p->music.wanted.store(false);
  p->wave.seen = p->wave.serial.load();
  p->music.seen = p->music.serial.load();
  p->wave.playing = false;
  stopMusicVoice(p);
  audioPauseDevice();
  p->paused = true;
}

bool audioResume(AudioPerformance* performance) {
  if (!performance || !performance->initialised) return false;
  if (!performance->paused) return performance->hooked;
  if (!audioOpenDevice()) return false;
  performance->paused = false;
  hook(performance);
  return true;
}

AudioPath* audioGetDefaultPath(AudioPerformance* performance) {
  if (!performance || !performance->initialised) return nullptr;
  return new AudioPath{performance};
}

void audioReleasePath(AudioPath* path) { delete path; }

void audioCloseDown(AudioPerformance* performance) {
  if (!performance) return;
  unhook(performance);
  for (AudioSegment* s : performance->downloaded)
    if (s) dropDownload(performance, s);
  stopMusicVoice(performance);
  if (performance->synth) delete_fluid_synth(performance->synth);
  if (performance->settings) delete_fluid_settings(performance->settings);
  performance->synth = nullptr;
  performance->settings = nullptr;
  if (performance->initialised) audioCloseDevice();
  performance->initialised = false;
  performance->paused = false;
}

void audioReleasePerformance(AudioPerformance* performance) {
  if (!performance) return;
  audioCloseDown(performance);
  delete performance;
}

AudioLoader* audioCreateLoader(void) { return new AudioLoader(); }

bool audioLoaderSetSearchDirectory(AudioLoader* loader, const char* directory) {
  if (!loader || !directory) return false;
  loader->searchDirectory = directory;
  return true;
}

AudioSegment* audioLoaderGetSegment(AudioLoader* loader, const unsigned char* data, size_t size) {
  if (!loader || !data) return nullptr;
  bool wave = size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
  bool midi = size >= 14 && std::memcmp(data, "MThd", 4) == 0;
  if (!wave && !midi) return nullptr;
  auto* s = new AudioSegment();
  s->midi = midi;
  s->bytes.assign(data, data + size);
  return s;
}

void audioReleaseLoader(AudioLoader* loader) { delete loader; }

bool audioSegmentSetStandardMidi(AudioSegment* segment) { return segment && segment->midi; }

bool audioSegmentSetLoopPoints(AudioSegment* segment, uint32_t start, uint32_t end) {
  return segment && start == 0 && end == 0;
}

bool audioSegmentSetRepeats(AudioSegment* segment, uint32_t repeats) {
  if (!segment) return false;
  segment->repeats.store(repeats);
  return true;
}

bool audioSegmentDownload(AudioSegment* segment, AudioPerformance* performance) {
  if (!segment || !performance || !performance->initialised) return false;
  if (segment->downloadedTo == performance) return true;
  if (segment->downloadedTo) return false;
  int slot = -1;
  for (int i = 0; i < maxDownloads; ++i)
    if (!performance->downloaded[i]) {
      slot = i;
      break;
    }
  if (slot < 0) return false;
  if (!segment->midi) {
    SDL_RWops* rw = SDL_RWFromConstMem(segment->bytes.data(), static_cast<int>(segment->bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) return false;
    segment->chunk = chunk;
  } else {
    // Reading the soundfont waits for audioFinishDownloads; here it only has to be there.
    if (!performance->synth && (performance->soundfontTried || !soundfontAvailable())) return false;
    segment->playerPending = true;
    performance->pending = true;
    // The rendering is looked for (or made) aside while the title shows.
    if (!segment->cache) segment->cache = musicCacheStart(segment->bytes.data(), segment->bytes.size(), audioRate);
  }
  segment->downloadedTo = performance;
  performance->downloaded[slot] = segment;
  return true;
}

bool audioSegmentUnload(AudioSegment* segment, AudioPerformance* performance) {
  if (!segment || !performance || segment->downloadedTo != performance) return false;
  bool wasHooked = performance->hooked;
  unhook(performance);
  dropDownload(performance, segment);
  if (wasHooked) hook(performance);
  return true;
}

void audioReleaseSegment(AudioSegment* segment) {
  if (!segment) return;
  if (segment->downloadedTo) audioSegmentUnload(segment, segment->downloadedTo);
  musicCacheRelease(segment->cache);
  delete segment;
}

namespace {

// The segment's player on the performance's synthesizer, which is made with
// the first; a segment that cannot have one is no longer downloaded.
// The rendering once it is ready, for the plays from now on.
bool takeRendering(AudioSegment* s) {
  if (s->rendered.load()) return true;
  MusicRendering r;
  int fd = musicCacheFile(s->cache, &r);
  if (fd < 0 || r.rate != audioRate) return false;
  s->renderedFile = fd;
  s->rendering = r;
  s->rendered.store(true);
  return true;
}

void finishDownload(AudioPerformance* p, AudioSegment* s) {
  // A rendering that is there already spares reading the soundfont at all;
  // checking one takes a few milliseconds.
  if (s->cache && musicCacheWait(s->cache, musicCacheChecking, 2000) == musicCacheReady && takeRendering(s)) {
    s->playerPending = false;
    return;
  }
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  bool made = !p->synth && makeSynth(p, s, &settings, &synth);
  // The synthesizer and its timers are the audio thread's while hooked.
  bool wasHooked = p->hooked;
  unhook(p);
  if (made) {
    p->settings = settings;
    p->synth = synth;
  } else if (p->synth) {
    musicSynthSelectPrograms(p->synth, s->bytes.data(), s->bytes.size());
  }
  fluid_player_t* player = p->synth ? new_fluid_player(p->synth) : nullptr;
  if (player && fluid_player_add_mem(player, s->bytes.data(), s->bytes.size()) != FLUID_OK) {
    delete_fluid_player(player);
    player = nullptr;
  }
  s->playerPending = false;
  if (player) {
    s->player = player;
  } else {
    dropDownload(p, s);
  }
  if (wasHooked) hook(p);
}

}  // namespace

void audioFinishDownloads(AudioPerformance* performance) {
  if (!performance || !performance->pending) return;
  performance->pending = false;
  for (AudioSegment* s : performance->downloaded)
    if (s && s->playerPending) finishDownload(performance, s);
}

bool audioSoundfontLoaded(const AudioPerformance* performance) { return performance && performance->synth; }

bool audioSegmentWaitRendering(AudioSegment* segment, int ms) {
  if (!segment || !segment->cache) return false;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (MusicCacheState state = musicCacheState(segment->cache); state != musicCacheReady;) {
    if (state == musicCacheMissing) return false;
    int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
    if (left <= 0) return false;
    state = musicCacheWait(segment->cache, state, left);
  }
  return true;
}

int audioMusicSource(const AudioPerformance* performance) { return performance ? performance->musicSource.load() : 0; }

AudioSegmentState* audioPlaySegment(AudioPerformance* performance, AudioSegment* segment, uint32_t flags) {
  if (!performance || !performance->hooked || !segment) return nullptr;
  if (segment->playerPending) audioFinishDownloads(performance);
  // A wave needs nothing but converting, so one that start-up did not get to still plays.
  if (!segment->midi && !segment->downloadedTo) audioSegmentDownload(segment, performance);
  if (segment->downloadedTo != performance) return nullptr;
  if (segment->midi && !takeRendering(segment) && !segment->player) return nullptr;
  Voice& v = segment->midi ? performance->music : performance->wave;
  v.segment.store(segment);
  v.wanted.store(true);
  v.serial.fetch_add(1);
  return new AudioSegmentState{segment, flags};
}

uint32_t audioSegmentStateFlags(const AudioSegmentState* state) { return state ? state->flags : 0; }

void audioReleaseSegmentState(AudioSegmentState* state) { delete state; }

bool audioStopSegment(AudioPerformance* performance, AudioSegment* segment) {
  if (!performance || !performance->initialised || !segment) return false;
  Voice& v = segment->midi ? performance->music : performance->wave;
  if (v.segment.load() == segment) v.wanted.store(false);
  return true;
}

bool audioStopAll(AudioPerformance* performance) {
  if (!performance || !performance->initialised) return false;
  performance->wave.wanted.store(false);
  performance->music.wanted.store(false);
  return true;
}

bool audioSegmentPlaying(AudioPerformance* performance, const AudioSegment* segment) {
  if (!performance || !segment) return false;
  const Voice& v = segment->midi ? performance->music : performance->wave;
  return v.segment.load() == segment && v.wanted.load();
}
