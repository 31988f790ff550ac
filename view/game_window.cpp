// The game window and where its frame is shown.
#include "view/game_window.h"

#include "view/view.h"

PlatformWindow* mainWindow = nullptr;
PlatformFont* scoreFont = nullptr;
PlatformRect windowRect = {0, 0, 0, 0};
PlatformPoint clientOrigin = {0, 0};
uint32_t viewChanges = 0;

void updateWindowRect(void) {
  // Without a window the last rectangle and origin stay as they were.
  if (!mainWindow) return;
  PlatformRect client = windowClientRect(mainWindow);
  clientOrigin = windowClientToScreen(mainWindow, PlatformPoint{0, 0});
  const bool fullscreen = windowIsFullscreen(mainWindow);
  static int32_t lastWidth = -1, lastHeight = -1;
  static bool lastFullscreen = false;
  // Moving the window alone is not counted, though the origin and rectangle still follow it. The
  // -1 start values make the first measured client count as a change.
  if (client.right != lastWidth || client.bottom != lastHeight || fullscreen != lastFullscreen) viewChanges += 1;
  lastWidth = client.right;
  lastHeight = client.bottom;
  lastFullscreen = fullscreen;
  PlatformRect frame = frameInClient(client.right, client.bottom, fullscreen);
  // From client to screen pixels: a 1920x1080 fullscreen client at (0, 0) gives 240, 0, 1680,
  // 1080.
  PlatformRect screen = {frame.left + clientOrigin.x, frame.top + clientOrigin.y, frame.right + clientOrigin.x,
                         frame.bottom + clientOrigin.y};
  windowRect = screen;
}
