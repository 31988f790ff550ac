// The display objects and the built-in bitmaps in them.
#include "display/surfaces.h"

#include "platform/dialog/msgbox.h"
#include "platform/events.h"
#include "resources/resources.h"

VideoDisplay* ddraw = nullptr;
VideoSurface* primarySurface = nullptr;
VideoSurface* backBuffer = nullptr;
VideoSurface* spriteSheet = nullptr;
VideoSurface* groundSheet = nullptr;
VideoSurface* titleSheet = nullptr;
bool backBufferEdgeLeftOver = false;

namespace {

// Kept for the message box in loadBitmaps, which restoreSurfaces also calls without having a
// window at hand.
PlatformWindow* displayWindow = nullptr;

bool copyBitmap(const char* name, VideoSurface* sheet, int32_t width, int32_t height) {
  ResourceData data;
  return findResource("BITMAP", name, &data) && videoCopyBitmap(sheet, data.data, data.size, width, height);
}

}  // namespace

// The sheets are only created here; loadBitmaps must follow to fill them. Width and height size
// the sprite sheet alone.
bool initDisplay(PlatformWindow* window, int32_t width, int32_t height) {
  ddraw = videoCreateDisplay(window);
  if (!ddraw) return false;
  displayWindow = window;
  backBufferEdgeLeftOver = false;
  primarySurface = videoCreatePrimary(ddraw);
  backBuffer = videoCreateSurface(ddraw, 640, 480);
  // The back buffer lives in system memory here: after a loss it comes back
  // with its picture, so a title screen drawn once before it still shows.
  videoKeepPixelsWhenLost(backBuffer);
  spriteSheet = videoCreateSurface(ddraw, width, height);
  groundSheet = videoCreateSurface(ddraw, 640, 480);
  titleSheet = videoCreateSurface(ddraw, 640, 480);
  return true;
}

bool loadBitmaps(int32_t width, int32_t height) {
  if (!copyBitmap("KYARA", spriteSheet, width, height)) return false;
  int depth = videoDisplayDepth();
  uint32_t key;
  // The key is chosen by depth because the same colour has another pixel value in each. In a
  // 16-bit 5-6-5 pixel, 31 sets just the five low bits, which is full blue.
  if (depth == 16) {
    key = 31;
  } else if (depth == 8) {
    key = 252;
  } else {
    messageBox(windowSdl(displayWindow), "ディスプレイの色数を16ビット以下に変えて下さい。", "");
    postQuitMessage(0);
    return false;
  }
  videoSetColorKey(spriteSheet, key);
  if (!copyBitmap("BACK", groundSheet, 639, 479)) return false;
  if (!copyBitmap("TITLE", titleSheet, 639, 479)) return false;
  return true;
}

bool restoreSurfaces(void) {
  // The losses are noted before anything is restored, since the answer at the end still needs
  // them.
  bool titleLost = videoIsLost(titleSheet);
  bool groundLost = videoIsLost(groundSheet);
  bool spriteLost = videoIsLost(spriteSheet);
  if (titleLost || groundLost || spriteLost) {
    if (titleLost) videoRestore(titleSheet);
    if (groundLost) videoRestore(groundSheet);
    if (spriteLost) videoRestore(spriteSheet);
    // One lost sheet reloads all three, as loadBitmaps cannot load a single one; this also sets
    // the sprite sheet's colour key again.
    loadBitmaps(640, 480);
  }
  // These two have no bitmap to reload, so restoring them is enough.
  bool backLost = videoIsLost(backBuffer), primaryLost = videoIsLost(primarySurface);
  if (backLost) videoRestore(backBuffer);
  if (primaryLost) videoRestore(primarySurface);
  return titleLost || groundLost || spriteLost || backLost || primaryLost;
}

void releaseDisplay(void) {
  // Cleared as well as released, so nothing can draw through a dangling handle.
  videoReleaseSurface(groundSheet);
  groundSheet = nullptr;
  videoReleaseSurface(spriteSheet);
  spriteSheet = nullptr;
  videoReleaseSurface(titleSheet);
  titleSheet = nullptr;
  videoReleaseSurface(primarySurface);
  primarySurface = nullptr;
  videoReleaseSurface(backBuffer);
  backBuffer = nullptr;
  backBufferEdgeLeftOver = false;
  // The display goes last, after the surfaces that were created from it.
  videoReleaseDisplay(ddraw);
  ddraw = nullptr;
  displayWindow = nullptr;
}

// Looks at ddraw alone, so true does not promise that each surface exists: a headless display has
// no primary one.
bool displayExists(void) { return ddraw != nullptr; }
