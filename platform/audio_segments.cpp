// Segments: the loader that makes them from bytes, their downloads onto a
// performance (a wave converted to the device's format, a MIDI file given a
// player on the synthesizer or its rendering) and what they are set to.
#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <chrono>
#include <cstring>

#include "platform/audio.h"
#include "platform/audio_synth.h"
#include "platform/audio_types.h"
#include "platform/music_synth.h"
#include "platform/soundfonts.h"

using namespace audioparts;

bool audioparts::takeRendering(AudioSegment* s) {
  if (s->rendered.load()) return true;
  MusicRendering r;
  int fd = musicCacheFile(s->cache, &r);
  if (fd < 0 || r.rate != audioRate) return false;
  s->renderedFile = fd;
  s->rendering = r;
  s->rendered.store(true);
  return true;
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
    // Only read here; converting it (most of start-up's sound work) waits
    // for audioFinishDownloads, after the first frame.
    SDL_AudioSpec wave;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(segment->bytes.data(), static_cast<int>(segment->bytes.size()));
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wave, &samples, &length)) return false;
    SDL_FreeWAV(samples);
    segment->chunkPending = true;
    performance->pending = true;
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

// Made off to the side: the audio thread sees the synthesizer only once the
// caller hands it over.
bool makeSynth(AudioPerformance* p, const AudioSegment* s, fluid_settings_t** settingsOut, fluid_synth_t** synthOut) {
  if (p->soundfontTried) return false;
  p->soundfontTried = true;
  return audioMakeSynth(audioRate, s->bytes.data(), s->bytes.size(), settingsOut, synthOut);
}

// The segment's player on the performance's synthesizer, which is made with
// the first; a segment that cannot have one is no longer downloaded.
void convertWave(AudioPerformance* p, AudioSegment* s) {
  s->chunkPending = false;
  SDL_RWops* rw = SDL_RWFromConstMem(s->bytes.data(), static_cast<int>(s->bytes.size()));
  s->chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!s->chunk) dropDownload(p, s);
}

void finishDownload(AudioPerformance* p, AudioSegment* s) {
  // A rendering that is there already spares reading the soundfont at all.
  // Checking it reads it whole: a few milliseconds from the page cache,
  // longer from a cold disk or on a busy machine, so the wait is generous.
  if (s->cache && musicCacheWait(s->cache, musicCacheChecking, 10000) == musicCacheReady && takeRendering(s)) {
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
  for (AudioSegment* s : performance->downloaded) {
    if (s && s->chunkPending) convertWave(performance, s);
    if (s && s->playerPending) finishDownload(performance, s);
  }
}

bool audioSoundfontLoaded(const AudioPerformance* performance) { return performance && performance->synth; }

bool audioSegmentWaitRendering(AudioSegment* segment, int ms) {
  if (!segment || !segment->cache) return false;
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (MusicCacheState state = musicCacheState(segment->cache); state != musicCacheReady;) {
    if (state == musicCacheMissing) return false;
    int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
    if (left <= 0) return false;
    state = musicCacheWait(segment->cache, state, left);
  }
  return true;
}

int audioMusicSource(const AudioPerformance* performance) { return performance ? performance->musicSource.load() : 0; }
