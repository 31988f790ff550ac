#include "shell/window_proc.h"

#include "audio/music.h"
#include "display/surfaces.h"
#include "frontend/title_screen.h"
#include "shell/pause.h"
#include "shell/replay_playback.h"
#include "shell/window_settings.h"
#include "view/game_window.h"
#include "view/view.h"

bool shutDownDone = false;

void shutDown(void) {
  // A second destroy must not release the display twice.
  if (shutDownDone) return;
  shutDownDone = true;
  releaseSegments();
  releaseMusic();
  releaseDisplay();
  postQuitMessage(0);
}

static void closeGameWindow(void) {
  if (mainWindow) {
    PlatformWindow* window = mainWindow;
    mainWindow = nullptr;
    destroyWindow(window);  // sends MSG_DESTROY
  }
  // Without a window (or if it never told us) the program must still end.
  shutDown();
}

// F11 and Alt+Enter; an installed game remembers the choice.
static void switchFullscreen(void) {
  toggleFullscreen();
  if (mainWindow) rememberWindowSize(windowIsFullscreen(mainWindow));
}

intptr_t windowProc(const Message* msg) {
  switch (msg->type) {
    case MSG_DESTROY: shutDown(); return 1;
    case MSG_MOVE:
    case MSG_SIZE:
      updateWindowRect();
      requestTitlePresent();
      return 1;
    case MSG_PAINT: requestTitlePresent(); return 1;
    case MSG_CLOSE: closeGameWindow(); return 1;
    case MSG_MINIMIZE: pauseForLostFocus(); return 1;
    case MSG_ACTIVATEAPP:
      if (msg->wParam == 0) pauseForLostFocus();
      // After the shutdown the display objects are gone.
      if (msg->wParam != 0 && displayExists() && !shutDownDone) {
        if (restoreSurfaces()) requestTitlePresent();
        return 1;
      }
      return 0;
    case MSG_KEYDOWN:
      if (msg->wParam == keyEscape) closeGameWindow();
      else if (msg->wParam == keyF11 && !shutDownDone) switchFullscreen();
      else if (msg->wParam == 'M') toggleMute();
      else if (msg->wParam == 'P' || msg->wParam == keyPause) togglePause();
      else requestPlaybackStop();
      return 1;
    case MSG_SYSKEYDOWN:
      if (msg->wParam == keyReturn && !shutDownDone) {
        switchFullscreen();
        return 1;
      }
      return 0;
    default: return 0;
  }
}
