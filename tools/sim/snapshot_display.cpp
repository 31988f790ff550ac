// The headless display for --snapshot, in nubilo-sim-snapshot.
#include "display/compose.h"
#include "display/surfaces.h"
#include "platform/font.h"
#include "platform/video.h"
#include "tools/sim/sim.h"
#include "view/game_window.h"

bool openSnapshotDisplay(char**, std::string* error) {
  if (!initDisplay(nullptr, 640, 480) || !loadBitmaps(640, 480)) {
    *error = "cannot create the headless display for --snapshot";
    return false;
  }
  // The face the game's start-up picks; without one the score is not drawn.
  scoreFont = createFont(scoreFontPattern, 30, 10);
  return true;
}

bool saveSnapshot(const char* file, const World& world, int32_t clientWidth, int32_t clientHeight) {
  composeFrame(world);
  if (clientWidth > 0) return videoSaveScaled(backBuffer, file, clientWidth, clientHeight, backBufferEdgeLeftOver);
  return saveBackBuffer(file);
}

// Skips what was never made.
void releaseSnapshotDisplay(void) {
  releaseFont(scoreFont);
  scoreFont = nullptr;
  releaseDisplay();
}
