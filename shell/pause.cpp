/*
 * Keeps the running, paused and muted flags and passes changes on to the sound and window title. A
 * pause starts only while a game runs and ends with it, so paused implies running; muting is
 * independent of both.
 */
#include "shell/pause.h"

#include "audio/music.h"
#include "platform/window.h"
#include "shell/options.h"
#include "view/game_window.h"

static bool running = false;
static bool paused = false;
static bool muted = false;

static constexpr const char* gameTitle = "Nubilo mini";
static constexpr const char* pausedTitle = "Nubilo mini (paused: P resumes)";

static void setPaused(bool on) {
  if (paused == on) return;
  paused = on;
  // The music holds where it is and goes on from there.
  pauseSound(on);
  // The window may not exist yet, or no longer.
  if (mainWindow) windowSetTitle(mainWindow, on ? pausedTitle : gameTitle);
}

void setGameRunning(bool on) {
  running = on;
  if (!on) setPaused(false);
}

bool gameRunning(void) { return running; }

bool gamePaused(void) { return paused; }

void togglePause(void) {
  if (running) setPaused(!paused);
}

void pauseForLostFocus(void) {
  if (running && useUserFolder) setPaused(true);
}

void toggleMute(void) {
  muted = !muted;
  muteSound(muted);
}

bool soundMuted(void) { return muted; }
