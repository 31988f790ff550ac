// The game music rendered once, the way the music voice plays it live, into a
// 16-bit stereo WAV in the user's cache folder, and read back from there.
// The file holds the first play of the tune and, after it, the first seconds
// of the second play: the start of every later play, carrying the note tails
// of the play before. Playing the first play, then again and again the tail
// part followed by the rest of the first play, sounds as the live loop does.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

struct MusicRendering {
  uint64_t dataOffset;  // where the samples begin in the file
  uint32_t playFrames;  // one play of the tune
  uint32_t tailFrames;  // how far the second play's start is kept
  int rate;
};

// ${XDG_CACHE_HOME:-$HOME/.cache}/nubilo-mini; empty when neither is there
// or NUBILO_MUSIC_CACHE is "off" (the music then always plays live).
std::string musicCacheFolder(void);
// The rendering's file in the cache folder, named by the soundfont's
// identity (its real path, size, time and first bytes), the MIDI file, the
// rate and the synthesizer's settings. Empty when the soundfont cannot be
// looked at or there is no cache folder.
std::string musicRenderingPath(const char* soundfontPath, const unsigned char* midi, size_t size, int rate);

// Renders the MIDI file into path, by a temporary file beside it and a
// rename, so a file under that name is always whole; the temporary is one of
// platform/temporary.h, so one left by a killed rendering can be told and
// removed (the cache's job does so before it looks). stop is read between
// blocks: once true, the rendering is abandoned. lostNotes (optional) counts
// notes that found no voice. False when the soundfont does not load or the
// file cannot be written.
bool musicRenderFile(const char* soundfontPath, const unsigned char* midi, size_t size, int rate, const char* path,
                     const std::atomic<bool>* stop, long* lostNotes);

// Opens a rendering for reading and checks it whole (headers, size and the
// checksum of its samples); -1 when it is missing, broken or for another rate.
int musicRenderingOpen(const char* path, int rate, MusicRendering* out);

// Where a play of the rendering has got to: plays done and frames into this one.
struct MusicStreamPosition {
  uint32_t play = 0, offset = 0;
  int plays = -1;  // how many to play in all; -1 without end
};

// The next frames of the music into out (16-bit stereo), going round as the
// live loop does; frames after the last play are silence. False once the
// last play has ended (or the file cannot be read).
bool musicStreamRead(int fd, const MusicRendering& rendering, MusicStreamPosition* at, int16_t* out, int frames);
