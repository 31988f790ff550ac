// Finding the game music's rendering in the cache folder, or making it, on a
// thread of its own so that the game never waits for it: until it is there,
// the music plays live.
#pragma once
#include <cstddef>

#include "platform/music_render.h"

typedef struct MusicCacheJob MusicCacheJob;

enum MusicCacheState { musicCacheChecking, musicCacheRendering, musicCacheReady, musicCacheMissing };

// Starts with the first usable soundfont: a whole rendering for it is used;
// a missing or broken one is made (again). The MIDI bytes are copied.
MusicCacheJob* musicCacheStart(const unsigned char* midi, size_t size, int rate);
MusicCacheState musicCacheState(MusicCacheJob* job);
// Waits at most ms for the state to be other than `than`; answers the state.
MusicCacheState musicCacheWait(MusicCacheJob* job, MusicCacheState than, int ms);
// The checked file, open for reading, and its layout; -1 until ready. The
// file stays the job's.
int musicCacheFile(MusicCacheJob* job, MusicRendering* out);
// Stops a rendering under way (its temporary file goes) and frees the job.
void musicCacheRelease(MusicCacheJob* job);
