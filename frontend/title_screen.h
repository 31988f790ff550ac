// The title screen between games: the last and the best score, and the
// START and SEND click zones.
#pragma once
#include <cstdint>

#include "platform/rect.h"

// What the caller hands the title screen: the scores it shows and sends, and
// what to do at two moments (either may be null).
struct TitleLinks {
  int32_t lastScore;              // the last game's score
  int32_t bestScore;              // best of all runs, shown under the last score
  int32_t runBest;                // best of this run, what SEND posts
  void (*firstFrameShown)(void);  // a pass has presented its first frame
  void (*startGame)(void);        // START: a new game, before the game audio starts
};

// 1 after START (new game made, game audio started); 0 when the quit message
// arrived (posted again, nothing started).
int titleScreen(const TitleLinks& links);

// Its pieces: the entry (music off, picture drawn, clicks made before it
// forgotten), and one pass of the loop,
// false when the quit message arrived; a press in START sets *start.
void enterTitle(void);
bool runTitlePass(const TitleLinks& links, bool* start);
// The window needs the screen presented again (it moved, changed size or
// fullscreen, was uncovered, or its surfaces came back after a loss).
void requestTitlePresent(void);

enum TitleZone { titleZoneNone, titleZoneStart, titleZoneSend };
// The zone under a point in window pixels (client area of the game window):
// the classic window's zones.
TitleZone titleZoneAt(int32_t x, int32_t y);
// The zone under a frame pixel: the START and SEND boxes as the title picture
// draws them, for the views that show the frame at its own proportions.
TitleZone titleZoneAtFramePixel(int32_t x, int32_t y);
// The zone under the cursor (screen pixels), the client's top-left corner
// being at origin: by window pixels in the classic window, by frame pixels
// in every other view.
TitleZone titleZoneUnderCursor(PlatformPoint cursor, PlatformPoint origin);

// Keeps the title loop to about 60 passes a second, also while the window is
// minimised and presenting costs nothing.
constexpr uint32_t titlePassesPerSecond = 60;
struct PassPace {
  uint32_t start;   // clock reading of pass 0 of this second
  uint32_t passes;  // passes begun since start
};
void beginPassPace(PassPace* pace);
// With nothing to show and the button up, the title waits for a message this
// long at most between passes instead of passing 60 times a second.
constexpr uint32_t titleRestMs = 250;
// Sleeps until the next pass is due; returns at once when the loop is late.
void waitForNextPass(PassPace* pace);
