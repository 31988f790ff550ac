// The page's sound on SDL2_mixer. The tune is not synthesised here: a MIDI
// segment plays the tune's Ogg rendering made at build time, whose loop tags
// (LOOPSTART/LOOPLENGTH) make the mixer loop it without a seam. Waves play on
// a reserved channel, effects on the others. Browsers start sound only after
// the first click; SDL resumes the page's audio context then.
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <map>
#include <string>

constexpr const char* tuneFile = "/game/music.ogg";
constexpr int waveChannel = 0;

struct AudioPerformance {
  bool hooked;
};
struct AudioPath {
  int unused;
};
struct AudioLoader {
  std::string directory;
};
struct AudioSegment {
  bool midi;
  Mix_Chunk* chunk;  // a wave, once downloaded
  Mix_Music* music;  // the tune, once downloaded
  std::string bytes;
  uint32_t repeats;
};
struct AudioSegmentState {
  uint32_t flags;
};

namespace {

bool deviceOpen = false;
bool muted = false;
// Counts from the last opening of the device; closing leaves it as it is, so it can still be read
// afterwards.
uint64_t mixedFrames = 0;
int deviceRate = 0;
// Effects by file name, kept until the device closes. A file that fails to load stays here as
// null, so it is not tried again at each play.
std::map<std::string, Mix_Chunk*> effects;
// The segments last started on the wave channel and as music. They are borrowed, not owned, and
// stay set when a sound ends by itself, so audioSegmentPlaying must still ask the mixer. Whatever
// frees a segment's sound has to clear them first.
const AudioSegment* onWave = nullptr;
const AudioSegment* onMusic = nullptr;

// The mixer calls this after mixing each buffer. Four bytes make one frame of two 16-bit channels,
// the format asked for at opening: a 4096-byte buffer adds 1024.
void countFrames(void*, Uint8*, int bytes) { mixedFrames += static_cast<uint64_t>(bytes) / 4; }

bool isWave(const std::string& b) {
  return b.size() >= 12 && b.compare(0, 4, "RIFF") == 0 && b.compare(8, 4, "WAVE") == 0;
}
bool isMidi(const std::string& b) { return b.size() >= 4 && b.compare(0, 4, "MThd") == 0; }

}  // namespace

// Opening an open device succeeds and changes nothing, so the count of frames is not reset.
bool audioOpenDevice(void) {
  if (deviceOpen) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    // Undoes the start above, so a failed opening leaves nothing to close and can be tried again.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  Mix_AllocateChannels(8);
  // Keeps channel 0 out of the mixer's search for a free channel; effects then share channels 1 to
  // 7 and cannot cut off a wave.
  Mix_ReserveChannels(1);
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  // The rate the mixer really got, which may differ from the 44100 asked for.
  deviceRate = frequency;
  mixedFrames = 0;
  Mix_SetPostMix(countFrames, nullptr);
  deviceOpen = true;
  // Muting before the opening only set the flag. It is applied here, after deviceOpen is set,
  // because audioSetMuted leaves the volumes alone while the device is closed.
  if (muted) audioSetMuted(true);
  return true;
}

bool audioDeviceOpen(void) { return deviceOpen; }

void audioCloseDevice(void) {
  if (!deviceOpen) return;
  // Everything is halted before the effects are freed, and they are freed while the mixer is still
  // open.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& e : effects)
    if (e.second) Mix_FreeChunk(e.second);
  effects.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  deviceOpen = false;
}

AudioPerformance* audioCreatePerformance(void) { return new AudioPerformance{false}; }

bool audioInitPerformance(AudioPerformance* performance) {
  if (!performance || !audioOpenDevice()) return false;
  performance->hooked = true;
  return true;
}

// The page's sound keeps no thread of ours mixing silence; nothing to close.
void audioPause(AudioPerformance*) {}
bool audioResume(AudioPerformance* performance) { return performance && performance->hooked; }

AudioPath* audioGetDefaultPath(AudioPerformance* performance) { return performance ? new AudioPath{0} : nullptr; }
void audioReleasePath(AudioPath* path) { delete path; }

void audioCloseDown(AudioPerformance* performance) {
  if (!performance) return;
  audioStopAll(performance);
  performance->hooked = false;
  audioCloseDevice();
}

void audioReleasePerformance(AudioPerformance* performance) { delete performance; }

AudioLoader* audioCreateLoader(void) { return new AudioLoader{}; }

bool audioLoaderSetSearchDirectory(AudioLoader* loader, const char* directory) {
  if (!loader || !directory) return false;
  loader->directory = directory;
  return true;
}

AudioSegment* audioLoaderGetSegment(AudioLoader* loader, const unsigned char* data, size_t size) {
  if (!loader || !data) return nullptr;
  // A copy, so the caller's data need not outlive this call; it also lets a wave be downloaded
  // again after an unload.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!isWave(bytes) && !isMidi(bytes)) return nullptr;
  return new AudioSegment{isMidi(bytes), nullptr, nullptr, bytes, 0};
}

void audioReleaseLoader(AudioLoader* loader) { delete loader; }

bool audioSegmentSetStandardMidi(AudioSegment* segment) { return segment && segment->midi; }

// The loop comes from the tune's own tags, so only 0, 0 (no points set) is accepted.
bool audioSegmentSetLoopPoints(AudioSegment* segment, uint32_t start, uint32_t end) {
  return segment && start == 0 && end == 0;
}

bool audioSegmentSetRepeats(AudioSegment* segment, uint32_t repeats) {
  if (!segment) return false;
  segment->repeats = repeats;
  return true;
}

bool audioSegmentDownload(AudioSegment* segment, AudioPerformance* performance) {
  if (!segment || !performance || !performance->hooked) return false;
  if (segment->midi) {
    // The tune's rendering stands for every MIDI segment: the game has one.
    if (!segment->music) segment->music = Mix_LoadMUS(tuneFile);
    return segment->music != nullptr;
  }
  if (!segment->chunk) {
    SDL_RWops* rw = SDL_RWFromConstMem(segment->bytes.data(), static_cast<int>(segment->bytes.size()));
    // The 1 makes the mixer close rw, whether or not the load succeeds.
    segment->chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  }
  return segment->chunk != nullptr;
}

void audioFinishDownloads(AudioPerformance*) {}

bool audioSoundfontLoaded(const AudioPerformance* performance) { return performance && performance->hooked; }
// The page plays its music from files made at build time, never live.
bool audioSegmentWaitRendering(AudioSegment* segment, int) { return segment && segment->midi; }
int audioMusicSource(const AudioPerformance*) { return 0; }

bool audioSegmentUnload(AudioSegment* segment, AudioPerformance* performance) {
  if (!segment || !performance) return false;
  // Halted before the sound is freed below; the comma keeps both steps under the one if.
  if (onWave == segment) Mix_HaltChannel(waveChannel), onWave = nullptr;
  if (onMusic == segment) Mix_HaltMusic(), onMusic = nullptr;
  if (segment->chunk) Mix_FreeChunk(segment->chunk);
  if (segment->music) Mix_FreeMusic(segment->music);
  segment->chunk = nullptr;
  segment->music = nullptr;
  return true;
}

void audioReleaseSegment(AudioSegment* segment) {
  if (!segment) return;
  if (onWave == segment || onMusic == segment) {
    // Unloading only checks that a performance is given, so a temporary one will do. It leaves
    // both pointers null, and the frees below are then skipped.
    AudioPerformance p{true};
    audioSegmentUnload(segment, &p);
  }
  if (segment->chunk) Mix_FreeChunk(segment->chunk);
  if (segment->music) Mix_FreeMusic(segment->music);
  delete segment;
}

AudioSegmentState* audioPlaySegment(AudioPerformance* performance, AudioSegment* segment, uint32_t flags) {
  if (!performance || !segment || !performance->hooked) return nullptr;
  if (segment->midi) {
    if (!segment->music) return nullptr;
    // The mixer counts plays, not repeats: 2 repeats become 3 plays, 0 become 1, and -1 loops
    // without end.
    int loops = segment->repeats == audioRepeatForever ? -1 : static_cast<int>(segment->repeats) + 1;
    if (Mix_PlayMusic(segment->music, loops) != 0) return nullptr;
    onMusic = segment;
  } else {
    // A wave is downloaded on its first play if need be, but a MIDI segment must have been
    // downloaded before.
    if (!segment->chunk && !audioSegmentDownload(segment, performance)) return nullptr;
    if (Mix_PlayChannel(waveChannel, segment->chunk, 0) < 0) return nullptr;
    onWave = segment;
  }
  // The state only carries the flags back and belongs to the caller; releasing it does not stop
  // the sound.
  return new AudioSegmentState{flags};
}

uint32_t audioSegmentStateFlags(const AudioSegmentState* state) { return state ? state->flags : 0; }
void audioReleaseSegmentState(AudioSegmentState* state) { delete state; }

bool audioStopSegment(AudioPerformance* performance, AudioSegment* segment) {
  if (!performance || !segment) return false;
  if (onWave == segment) Mix_HaltChannel(waveChannel), onWave = nullptr;
  if (onMusic == segment) Mix_HaltMusic(), onMusic = nullptr;
  return true;
}

// Stops the wave and the tune; effects already sounding play out.
bool audioStopAll(AudioPerformance* performance) {
  if (!performance) return false;
  if (deviceOpen) {
    Mix_HaltChannel(waveChannel);
    Mix_HaltMusic();
  }
  onWave = onMusic = nullptr;
  return true;
}

bool audioSegmentPlaying(AudioPerformance* performance, const AudioSegment* segment) {
  if (!performance || !segment || !deviceOpen) return false;
  // A paused sound still counts as playing.
  if (segment == onWave) return Mix_Playing(waveChannel) != 0;
  if (segment == onMusic) return Mix_PlayingMusic() != 0;
  return false;
}

void audioPlayEffect(const char* fileName) {
  if (!deviceOpen || !fileName) return;
  auto found = effects.find(fileName);
  if (found == effects.end()) found = effects.emplace(fileName, Mix_LoadWAV(fileName)).first;
  // With -1 the mixer takes a free channel; when none is free, the effect is dropped.
  if (found->second) Mix_PlayChannel(-1, found->second, 0);
}

uint64_t audioMixedFrames(void) { return mixedFrames; }
int audioDeviceRate(void) { return deviceRate; }

void audioSetPaused(bool paused) {
  if (!deviceOpen) return;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

// Only the volumes change: muted sounds keep running and mixedFrames keeps counting.
void audioSetMuted(bool on) {
  muted = on;
  if (!deviceOpen) return;
  Mix_Volume(-1, on ? 0 : MIX_MAX_VOLUME);
  Mix_VolumeMusic(on ? 0 : MIX_MAX_VOLUME);
}
