// Sound output on SDL2_mixer: a performance that owns the output device and a
// music voice (MIDI rendered by FluidSynth through the mixer's music hook), a
// loader that makes segments from bytes in memory, and fire-and-forget effects
// read from WAV files. Every handle is null until made; every call accepts a
// null handle and then does nothing (answering false where it answers).
#pragma once
#include <cstddef>
#include <cstdint>

typedef struct AudioPerformance AudioPerformance;
typedef struct AudioPath AudioPath;
typedef struct AudioLoader AudioLoader;
typedef struct AudioSegment AudioSegment;
typedef struct AudioSegmentState AudioSegmentState;

// Play flags. Both are accepted and kept on the segment state; segments start
// at the next mix buffer either way, since the performance keeps no beat grid.
constexpr uint32_t audioPlayOnBeat = 0x1000;
constexpr uint32_t audioPlaySecondary = 0x80;
// Repeat count that never runs out.
constexpr uint32_t audioRepeatForever = 0xFFFFFFFFu;

// Opens the output device if it is not open yet: SDL's audio subsystem on its
// own (so an audio failure cannot touch the window) and the mixer. Waits at
// most one second for the device to start mixing; false when there is no
// device or it did not answer in time (everything then stays silent).
bool audioOpenDevice(void);
bool audioDeviceOpen(void);
// Closes the mixer and the audio subsystem and frees the cached effects.
void audioCloseDevice(void);

AudioPerformance* audioCreatePerformance(void);
// Opens the device (if needed) and hooks the performance's voices into the mix.
bool audioInitPerformance(AudioPerformance* performance);
// The path segments play on; only held by callers.
AudioPath* audioGetDefaultPath(AudioPerformance* performance);
// Closes the output device while nothing is to be heard (no thread mixes
// silence), keeping everything prepared for it; both voices stop. Does
// nothing unless the performance plays on an open device.
void audioPause(AudioPerformance* performance);
// Opens the device again at the rate it had; false when it cannot be opened
// (the performance stays silent and a later call tries again).
bool audioResume(AudioPerformance* performance);
void audioReleasePath(AudioPath* path);
// Stops everything, unhooks the voices, frees the synthesizer, closes the device.
void audioCloseDown(AudioPerformance* performance);
void audioReleasePerformance(AudioPerformance* performance);

AudioLoader* audioCreateLoader(void);
// Where the loader would look for files named by later requests.
bool audioLoaderSetSearchDirectory(AudioLoader* loader, const char* directory);
// A segment from a RIFF WAVE or Standard MIDI File image; the bytes are copied.
// Null when the bytes are neither.
AudioSegment* audioLoaderGetSegment(AudioLoader* loader, const unsigned char* data, size_t size);
void audioReleaseLoader(AudioLoader* loader);

// Confirms that a segment plays as a Standard MIDI File with General MIDI
// programs, which every MIDI segment here does; false for a wave.
bool audioSegmentSetStandardMidi(AudioSegment* segment);
// Only the whole segment can loop: start 0 and end 0. Anything else is refused.
bool audioSegmentSetLoopPoints(AudioSegment* segment, uint32_t start, uint32_t end);
// How often the segment repeats after its first play (audioRepeatForever: without end).
bool audioSegmentSetRepeats(AudioSegment* segment, uint32_t repeats);
// Prepares a segment for playing on the performance: a wave is converted to the
// device format; for a MIDI file a General MIDI soundfont must be there, but
// it is read later, by audioFinishDownloads or at the segment's first play.
bool audioSegmentDownload(AudioSegment* segment, AudioPerformance* performance);
// Loads the soundfont and makes the players of the MIDI segments downloaded
// since; a segment that cannot play (the soundfont does not load) is no longer
// downloaded. Does nothing when nothing waits.
void audioFinishDownloads(AudioPerformance* performance);
// True once the performance's synthesizer has read its soundfont.
bool audioSoundfontLoaded(const AudioPerformance* performance);
// A MIDI segment's rendering (see platform/music_render.h) is looked for at
// its first download and made aside when missing or broken; until it is
// there the music plays live. Waits at most ms for it; true once it is there
// for the next play.
bool audioSegmentWaitRendering(AudioSegment* segment, int ms);
// What the music voice plays from: 0 nothing, 1 the live synthesizer, 2 a rendering.
int audioMusicSource(const AudioPerformance* performance);
bool audioSegmentUnload(AudioSegment* segment, AudioPerformance* performance);
void audioReleaseSegment(AudioSegment* segment);

// Starts a downloaded segment from its beginning at the next mix buffer, on its
// voice (waves on the reserved channel, MIDI on the music voice), replacing what
// that voice played. A wave not yet downloaded is downloaded here. Null when it
// cannot play.
AudioSegmentState* audioPlaySegment(AudioPerformance* performance, AudioSegment* segment, uint32_t flags);
uint32_t audioSegmentStateFlags(const AudioSegmentState* state);
void audioReleaseSegmentState(AudioSegmentState* state);
// Stops the segment at the next mix buffer if its voice plays it.
bool audioStopSegment(AudioPerformance* performance, AudioSegment* segment);
// Stops both voices at the next mix buffer.
bool audioStopAll(AudioPerformance* performance);
// True while the segment's voice is meant to be playing it.
bool audioSegmentPlaying(AudioPerformance* performance, const AudioSegment* segment);

// Plays a WAV file from the current directory on a free channel and returns at
// once. Files are read once and kept; a missing or unreadable file is
// remembered as such and never makes a sound. Silent without an open device.
void audioPlayEffect(const char* fileName);

// Holds every voice where it is, the music and the effects, until resumed:
// nothing but silence is mixed meanwhile and the music goes on from where it
// stopped. The device stays open.
void audioSetPaused(bool paused);
// Silences every voice while they go on playing; also for voices started
// later and a device opened later.
void audioSetMuted(bool muted);

// Sample frames mixed since the device was last opened, still readable after
// it closed. The mix moves in whole buffers, so a request takes effect at the
// buffer after this count.
uint64_t audioMixedFrames(void);
int audioDeviceRate(void);
