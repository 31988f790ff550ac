// Program-wide objects of the shell.
#include "shell/app.h"

// Holds state shared across the shell and translates the window's client area into screen
// coordinates.
PlatformWindow* mainWindow = nullptr;
PlatformFont* scoreFont = nullptr;
PlatformRect windowRect = {0, 0, 0, 0};
PlatformPoint clientOrigin = {0, 0};

int32_t runBest = 0;
int32_t bestScore = 0;

void updateWindowRect(void) {
  // Without a window, both globals keep their previous values.
  if (!mainWindow) return;
  PlatformRect client = windowClientRect(mainWindow);
  clientOrigin = windowClientToScreen(mainWindow, PlatformPoint{0, 0});
  // Client 0 to 640 with origin x 100 becomes 100 to 740.
  windowRect.left = client.left + clientOrigin.x;
  windowRect.right = client.right + clientOrigin.x;
  windowRect.top = client.top + clientOrigin.y;
  windowRect.bottom = client.bottom + clientOrigin.y;
}
