// The start sound and the looping game music, both built into the program and
// prepared once at start-up.
#include "audio/music.h"

#include <unistd.h>

#include <cstdio>

#include "platform/clock.h"
#include "resources/resources.h"

AudioPerformance* musicPerformance = nullptr;
AudioPath* musicAudioPath = nullptr;
AudioLoader* musicLoader = nullptr;
AudioSegment* startSegment = nullptr;
AudioSegmentState* startSegmentState = nullptr;
AudioSegment* musicSegment = nullptr;
AudioSegmentState* musicSegmentState = nullptr;
uint8_t firstStart = 1;

bool initMusic(void) {
  if (!musicPerformance) musicPerformance = audioCreatePerformance();
  if (!musicPerformance) return false;
  if (!audioInitPerformance(musicPerformance)) {
    // The audio library's own messages do not tell a player what that means.
    static bool told = false;
    if (!audioDeviceOpen() && !told) {
      std::fputs("no sound device: playing silently\n", stderr);
      told = true;
    }
    return false;
  }
  if (!musicAudioPath) musicAudioPath = audioGetDefaultPath(musicPerformance);
  if (!musicAudioPath) return false;
  if (!musicLoader) musicLoader = audioCreateLoader();
  if (!musicLoader) return false;
  char directory[260];
  if (!getcwd(directory, sizeof directory)) return false;
  return audioLoaderSetSearchDirectory(musicLoader, directory);
}

// Makes a segment from a built-in resource; the bytes stay in the executable.
static AudioSegment* segmentFromResource(const char* type, const char* name) {
  ResourceData res;
  if (!findResource(type, name, &res)) return nullptr;
  return audioLoaderGetSegment(musicLoader, res.data, res.size);
}

bool loadMusic(void) {
  if (!musicLoader) return false;
  if (!startSegment) startSegment = segmentFromResource("WAVE", "start.wav");
  if (!startSegment) return false;
  if (!musicSegment) musicSegment = segmentFromResource("MIDI", "sample.mid");
  if (!musicSegment) return false;
  if (!audioSegmentSetStandardMidi(musicSegment)) return false;
  if (!audioSegmentDownload(startSegment, musicPerformance)) return false;
  return audioSegmentDownload(musicSegment, musicPerformance);
}

void finishLoadingMusic(void) { audioFinishDownloads(musicPerformance); }

void playSegment(AudioSegment* segment, AudioSegmentState** state, uint32_t flags) {
  if (*state) {
    audioReleaseSegmentState(*state);
    *state = nullptr;
  }
  AudioSegmentState* played = audioPlaySegment(musicPerformance, segment, flags);
  if (played) *state = played;
}

void stopGameMusic(void) {
  if (musicSegment) audioStopSegment(musicPerformance, musicSegment);
}

void pauseMusicDevice(void) { audioPause(musicPerformance); }

void startGameMusic(void) {
  uint32_t requested = clockNow();
  // Closed on the title screen; the game keeps its start time whatever the opening takes.
  audioResume(musicPerformance);
  if (startSegment) {
    uint32_t flags = audioPlayOnBeat | (firstStart == 1 ? audioPlaySecondary : 0);
    playSegment(startSegment, &startSegmentState, flags);
  }
  // A game that starts with no title screen before it (a recording shown at
  // start-up) reads the soundfont here, while the jingle plays, so the music
  // still comes 500 ms after the jingle.
  finishLoadingMusic();
  clockSleepUntil(requested + 500);
  // The jingle is longer than the wait; the game starts on its first half.
  if (startSegment) audioStopSegment(musicPerformance, startSegment);
  firstStart = 0;
  if (musicSegment) {
    audioSegmentSetLoopPoints(musicSegment, 0, 0);
    audioSegmentSetRepeats(musicSegment, audioRepeatForever);
    playSegment(musicSegment, &musicSegmentState, audioPlayOnBeat);
  }
  clockSleep(100);
}

bool releaseSegments(void) {
  bool ok = true;
  if (musicPerformance) ok = audioStopAll(musicPerformance);
  if (startSegment) ok = audioSegmentUnload(startSegment, musicPerformance);
  if (musicSegment) ok = audioSegmentUnload(musicSegment, musicPerformance);
  if (startSegmentState) audioReleaseSegmentState(startSegmentState);
  startSegmentState = nullptr;
  if (musicSegmentState) audioReleaseSegmentState(musicSegmentState);
  musicSegmentState = nullptr;
  if (startSegment) audioReleaseSegment(startSegment);
  startSegment = nullptr;
  if (musicSegment) audioReleaseSegment(musicSegment);
  musicSegment = nullptr;
  return ok;
}

bool releaseMusic(void) {
  if (musicLoader) audioReleaseLoader(musicLoader);
  musicLoader = nullptr;
  if (musicAudioPath) audioReleasePath(musicAudioPath);
  musicAudioPath = nullptr;
  if (musicPerformance) {
    audioCloseDown(musicPerformance);
    audioReleasePerformance(musicPerformance);
  }
  musicPerformance = nullptr;
  return true;
}

void pauseSound(bool paused) { audioSetPaused(paused); }

void muteSound(bool muted) { audioSetMuted(muted); }
