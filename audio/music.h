// The start sound and the looping game music.
#pragma once
#include <cstdint>

#include "platform/audio.h"

// Made at start-up, released at shutdown; null while missing.
extern AudioPerformance* musicPerformance;
extern AudioPath* musicAudioPath;
extern AudioLoader* musicLoader;
extern AudioSegment* startSegment;
extern AudioSegmentState* startSegmentState;
extern AudioSegment* musicSegment;
extern AudioSegmentState* musicSegmentState;
// 1 until the first game of the run has started.
extern uint8_t firstStart;

bool initMusic(void);
bool loadMusic(void);
// Reads the soundfont for the game music, which loadMusic leaves for later so
// that start-up does not wait for it; the title screen calls it once its
// first frame is shown. Does nothing once done.
void finishLoadingMusic(void);
void stopGameMusic(void);
// Closes the sound device while the title shows; startGameMusic opens it again.
void pauseMusicDevice(void);
void startGameMusic(void);
// Plays a segment, keeping the state of this play in *state (the previous one is released).
void playSegment(AudioSegment* segment, AudioSegmentState** state, uint32_t flags);
bool releaseSegments(void);
// Every sound at once, music and effects: held still and resumed (a paused
// game), or silenced and heard again (M).
void pauseSound(bool paused);
void muteSound(bool muted);
bool releaseMusic(void);
