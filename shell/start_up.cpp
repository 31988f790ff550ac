#include "shell/start_up.h"

#include <cstdio>

#include "audio/music.h"
#include "display/surfaces.h"
#include "platform/dialog/msgbox.h"
#include "platform/end_signals.h"
#include "platform/events.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/temporary.h"
#include "platform/window.h"
#include "resources/resources.h"
#include "shell/best_score.h"
#include "shell/main_loop.h"
#include "shell/options.h"
#include "shell/replay_playback.h"
#include "shell/replay_record.h"
#include "shell/start_trace.h"
#include "shell/title.h"
#include "shell/user_folder.h"
#include "shell/window_proc.h"
#include "shell/window_settings.h"
#include "view/game_window.h"
#include "view/view.h"

static constexpr const char* gameTitle = "Nubilo mini";

// The image of the group icon's first entry (ICON "#1" when the group is missing).
static ResourceData findIcon(const char* groupName) {
  ResourceData group = {nullptr, 0};
  ResourceData icon = {nullptr, 0};
  char name[16] = "#1";
  // Group: 6-byte header (reserved, type, count), then 14-byte entries ending in the icon's id.
  if (findResource("GROUP_ICON", groupName, &group) && group.size >= 6 + 14) {
    unsigned count = group.data[4] | group.data[5] << 8;
    if (count > 0) {
      unsigned id = group.data[6 + 12] | group.data[6 + 13] << 8;
      std::snprintf(name, sizeof name, "#%u", id);
    }
  }
  if (!findResource("ICON", name, &icon)) return ResourceData{nullptr, 0};
  return icon;
}

// The classic window by its outer size, or a --scale window by its client's.
static PlatformWindow* createGameWindow(void) {
  ResourceData icon = findIcon("#147");
  const uint32_t iconSize = static_cast<uint32_t>(icon.size);
  if (windowScale <= 1) return createWindow(gameTitle, 100, 50, 320, 240, icon.data, iconSize);
  return createWindowForClient(gameTitle, 100, 50, windowScale * 320, windowScale * 240, icon.data, iconSize);
}

// Set once the first title frame's wait is over (or a recording starts).
static bool startUpFinished = false;

void finishStartUp(void) {
  if (startUpFinished) return;
  startUpFinished = true;
  // A bold Times-like serif, chosen by fontconfig from its attributes.
  if (!scoreFont) scoreFont = createFont(scoreFontPattern, 30, 10);
  initMusic();
  loadMusic();
}

StartUpResult startUp(void) {
  shutDownDone = false;
  startUpFinished = false;
  setWindowProc(windowProc);

  traceStartStep("main");
  // An installed game opens as the player left it (the command line wins).
  chooseWindowSize(stderr);
  mainWindow = createGameWindow();
  int32_t screenWidth = 0, screenHeight = 0;
  if (!mainWindow && windowTooBigForScreen(&screenWidth, &screenHeight)) {
    std::fprintf(stderr, "nubilo-mini: --scale %d needs a %dx%d window; the screen is %dx%d\n",
                 static_cast<int>(windowScale), static_cast<int>(windowScale * 320),
                 static_cast<int>(windowScale * 240), static_cast<int>(screenWidth), static_cast<int>(screenHeight));
    return START_UP_BAD_USAGE;
  }
  if (mainWindow) setGameWindowId(windowSdlId(mainWindow));
  traceStartStep("window");

  // Without a window the game would run unseen with no way to stop it, so
  // that counts as a display that cannot be made.
  if (!mainWindow || !initDisplay(mainWindow, 640, 480)) {
    messageBox(mainWindow ? windowSdl(mainWindow) : nullptr, "Can't create DirectDraw Object", "error");
    Message close = {MSG_CLOSE, 0};
    dispatchMessage(&close);  // destroys the window and shuts down
    return START_UP_FAILED;
  }
  updateWindowRect();
  if (startFullscreen) setFullscreen(true);
  rememberWindowSize(windowIsFullscreen(mainWindow));
  loadBestScore();
  // What killed games left half-written: recordings, copied effects and the
  // settings ("NB.dat"'s own go with loadBestScore).
  removeAbandonedRecordingTemporaries();
  removeAbandonedEffectCopies();
  removeAbandonedTemporaries(".", {settingsFile});
  loadBitmaps(640, 480);
  traceStartStep("bitmaps");
  inputShowCursor();
  // The title screen pumps messages: a signal can close the window from here on.
  endSignalsAsRequests();
  // A recording to show takes the place of the first title screen; the title
  // finishes start-up once its first frame is on screen.
  if (playbackLoaded()) finishStartUp();
  if (!startPlayback()) showTitleScreen();
  return START_UP_DONE;
}

int runGame(void) {
  installEndSignals();
  switch (startUp()) {
    case START_UP_FAILED: return 1;
    case START_UP_BAD_USAGE: return 2;
    case START_UP_DONE: break;
  }
  return runMainLoop();
}
