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
#include <climits>
#include <cstring>

#include "platform/audio_types.h"

using namespace audioparts;

namespace audioparts {

// A paused game holds every voice; M silences them (both set by the game).
std::atomic<bool> voicesPaused{false}, voicesMuted{false};

// Clears what the voice is playing but leaves its segment, wanted and seen alone, so only a new
// serial makes applyMusicRequests start music again.
void stopMusicVoice(AudioPerformance* p) {
  Voice& v = p->music;
  if (v.current && v.current->player) fluid_player_stop(v.current->player);
  // Channel -1 means all MIDI channels; this cuts notes whose note-off the stopped player will no
  // longer send.
  if (p->synth) fluid_synth_all_sounds_off(p->synth, -1);
  v.current = nullptr;
  v.playing = false;
  v.streaming = false;
  p->musicSource.store(0);
}

void startMusicVoice(AudioPerformance* p, AudioSegment* s) {
  // Endless is tested first because its value also exceeds INT_MAX. Otherwise 0 repeats gives 1
  // play and 2 gives 3, while a count of INT_MAX or more is clamped, as adding 1 could overflow.
  uint32_t repeats = s->repeats.load();
  // FluidSynth counts plays, the first included; a repeat count does not.
  int plays = repeats == audioRepeatForever ? -1 : repeats >= INT_MAX ? INT_MAX : static_cast<int>(repeats) + 1;
  // A rendering wins over the live synthesizer and needs neither player nor synth. It is looked at
  // only here, so one that arrives during live play waits for the next start.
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
  // A stopped player keeps its position, so it is rewound before every start.
  fluid_player_seek(player, 0);
  fluid_player_set_loop(player, plays);
  if (fluid_player_play(player) != FLUID_OK) return;
  p->music.current = s;
  p->music.playing = true;
  p->musicSource.store(1);
}

// A changed serial means a play request since the last buffer; several in between collapse into
// the latest. A play and a stop before the same buffer leave the channel halted, because want is
// already false.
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
  // Every early return below leaves this silence as the music's output.
  std::memset(stream, 0, static_cast<size_t>(len));
  // Paused, nothing is read or synthesised, so the music's time stands still.
  if (!p->music.playing || voicesPaused.load()) return;
  auto* out = reinterpret_cast<int16_t*>(stream);
  // A frame is two 16-bit samples, so 4096 bytes make 1024 frames.
  int frames = len / 4;
  if (p->music.streaming) {
    const AudioSegment* s = p->music.current;
    if (!musicStreamRead(s->renderedFile, s->rendering, &p->music.at, out, frames)) stopMusicVoice(p);
    // Muting erases the samples after they were read, so the music's position still moves on.
    if (voicesMuted.load()) std::memset(stream, 0, static_cast<size_t>(len));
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
  // Checked after the whole buffer is rendered, so the music's last samples are still heard. The
  // request's wanted flag stays set, and audioSegmentPlaying goes on answering true.
  if (fluid_player_get_status(p->music.current->player) == FLUID_PLAYER_DONE) {
    p->music.playing = false;
    p->music.current = nullptr;
    p->musicSource.store(0);
  }
  if (voicesMuted.load()) std::memset(stream, 0, static_cast<size_t>(len));
}

// From here on the audio thread works on the voices' playing state; other code hands it requests
// through the atomics.
void hook(AudioPerformance* p) {
  if (p->initialised && !p->hooked && audioDeviceIsOpen.load()) {
    Mix_HookMusic(mixVoices, p);
    p->hooked = true;
  }
}

// Mix_HookMusic takes the mixer's lock, so once it returns mixVoices is no longer running and the
// caller may change voice state directly, as audioPause and audioCloseDown do.
void unhook(AudioPerformance* p) {
  if (p->hooked) {
    Mix_HookMusic(nullptr, nullptr);
    p->hooked = false;
  }
}

// Slots are nulled, not removed, because audioCloseDown is walking the same list when dropDownload
// gets here.
void forgetDownload(AudioPerformance* p, AudioSegment* s) {
  for (AudioSegment*& d : p->downloaded)
    if (d == s) d = nullptr;
}

// Changes voice state and frees what the hook may be using, so mixVoices must not run meanwhile;
// audioCloseDown unhooks first.
void dropDownload(AudioPerformance* p, AudioSegment* s) {
  Voice& v = s->midi ? p->music : p->wave;
  if (v.segment.load() == s) {
    v.wanted.store(false);
    v.segment.store(nullptr);
  }
  if (s->midi) {
    // Must come before the player is deleted, as stopMusicVoice still reaches it through current.
    if (v.current == s) stopMusicVoice(p);
    if (s->player) delete_fluid_player(s->player);
    s->player = nullptr;
    s->playerPending = false;
  } else if (s->chunk) {
    Mix_FreeChunk(s->chunk);  // halts the channel first if it still plays it
    s->chunk = nullptr;
    v.playing = false;
  }
  s->chunkPending = false;
  s->downloadedTo = nullptr;
  forgetDownload(p, s);
}

}  // namespace audioparts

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
  // Marks pending requests as handled. With serial 7 and seen 6, a play made just before the pause
  // would otherwise be taken as new after audioResume.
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

// The order matters: the hook goes first, then the players, which use the synthesizer, then the
// synthesizer, and last the settings it was made from. Chunks are freed while the mixer is still
// there. The segments themselves are not deleted.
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

// Only files a request; the voice changes state when the hook next runs. A non-null answer
// therefore means the request was accepted, and the caller releases the state it gets.
AudioSegmentState* audioPlaySegment(AudioPerformance* performance, AudioSegment* segment, uint32_t flags) {
  if (!performance || !performance->hooked || !segment) return nullptr;
  if (segment->playerPending || segment->chunkPending) audioFinishDownloads(performance);
  // A wave needs nothing but converting, so one that start-up did not get to still plays.
  if (!segment->midi && !segment->downloadedTo) audioSegmentDownload(segment, performance);
  if (segment->downloadedTo != performance) return nullptr;
  // A MIDI segment needs either a rendering or a live player; one is enough.
  if (segment->midi && !takeRendering(segment) && !segment->player) return nullptr;
  Voice& v = segment->midi ? performance->music : performance->wave;
  // The serial is raised last, so when the audio thread sees a new serial, the segment and wanted
  // flag belonging to it are already in place.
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
  // A stop for a segment that has since been replaced leaves its successor playing. The serial
  // stays as it is, since the hook notices a cleared wanted flag by itself.
  if (v.segment.load() == segment) v.wanted.store(false);
  return true;
}

bool audioStopAll(AudioPerformance* performance) {
  if (!performance || !performance->initialised) return false;
  performance->wave.wanted.store(false);
  performance->music.wanted.store(false);
  return true;
}

// Answers from the request, not from the sound, so it is true directly after audioPlaySegment,
// before any buffer was mixed.
bool audioSegmentPlaying(AudioPerformance* performance, const AudioSegment* segment) {
  if (!performance || !segment) return false;
  const Voice& v = segment->midi ? performance->music : performance->wave;
  return v.segment.load() == segment && v.wanted.load();
}

void audioSetPaused(bool paused) {
  // The flag holds the music, which the hook produces; Mix_Pause below holds only the mixer's
  // channels.
  voicesPaused.store(paused);
  if (!audioDeviceIsOpen.load()) return;
  if (paused) Mix_Pause(-1);
  else Mix_Resume(-1);
}

void audioSetMuted(bool muted) {
  voicesMuted.store(muted);
  if (audioDeviceIsOpen.load()) Mix_Volume(-1, muted ? 0 : MIX_MAX_VOLUME);
}

// Called by the device opening once its channels are allocated, as new channels start at full
// volume. The music needs nothing here, because mixVoices reads the flag for each buffer.
void audioApplyMute(void) {
  if (voicesMuted.load()) Mix_Volume(-1, 0);
}
