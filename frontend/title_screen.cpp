#include "frontend/title_screen.h"

#include "audio/music.h"
#include "display/draw.h"
#include "display/surfaces.h"
#include "frontend/send_dialog.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/message_pump.h"
#include "view/game_window.h"
#include "view/view.h"

static constexpr Rect titleSource = {0, 0, 639, 479};
static constexpr Colour numberText = {255, 0, 0};
static constexpr Colour numberBackground = {160, 255, 128};

TitleZone titleZoneAt(int32_t x, int32_t y) {
  if (x <= 265 || x >= 315) return titleZoneNone;
  if (y > 25 && y < 50) return titleZoneStart;
  if (y > 65 && y < 90) return titleZoneSend;
  return titleZoneNone;
}

// The boxes of the title picture, frame pixels, bounds inclusive.
static constexpr Rect startBox = {539, 70, 630, 110};
static constexpr Rect sendBox = {539, 144, 630, 184};

static bool insideBox(const Rect& box, int32_t x, int32_t y) {
  return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

TitleZone titleZoneAtFramePixel(int32_t x, int32_t y) {
  if (insideBox(startBox, x, y)) return titleZoneStart;
  if (insideBox(sendBox, x, y)) return titleZoneSend;
  return titleZoneNone;
}

TitleZone titleZoneUnderCursor(PlatformPoint cursor, PlatformPoint origin) {
  // The classic window keeps its window-pixel zones, which lie on or next to
  // the boxes; every other view takes the boxes where they are drawn.
  if (classicView()) {
    PlatformPoint at = windowPixelsAt(cursor, origin);
    return titleZoneAt(at.x, at.y);
  }
  PlatformPoint at = framePixelAt(cursor, origin);
  return titleZoneAtFramePixel(at.x, at.y);
}

void beginPassPace(PassPace* pace) {
  pace->start = clockNow();
  pace->passes = 0;
}

void waitForNextPass(PassPace* pace) {
  pace->passes += 1;
  if (pace->passes == titlePassesPerSecond) {
    pace->start += 1000;
    pace->passes = 0;
  }
  uint32_t due = pace->start + pace->passes * 1000 / titlePassesPerSecond;
  uint32_t now = clockNow();
  int32_t wait = static_cast<int32_t>(due - now);  // wrap-safe
  if (wait > 0) {
    clockSleepUntil(due);
  } else if (wait < -100) {
    // Far behind (a dialog, a stall): start counting afresh rather than race.
    pace->start = now;
    pace->passes = 0;
  }
}

// The screen is presented only when its picture changed or the window needs
// it again, and the numbers are drawn only when they differ from those drawn.
static bool presentWanted = true;
static bool numbersDrawn = false;
static int32_t drawnScore = 0, drawnBest = 0;
static uint32_t shownViewChanges = 0;

void requestTitlePresent(void) { presentWanted = true; }

// Passes go on at their pace while the button is held (a held press in SEND
// opens the dialog again on the next pass) or something waits to be shown.
static bool titleMayRest(void) { return !presentWanted && !inputButtonPeek(); }

void enterTitle(void) {
  stopGameMusic();
  // The only time the picture is drawn; the passes redraw just the numbers.
  drawTitle(titleSource);
  presentWanted = true;
  numbersDrawn = false;
  // A click made during the fall, before this screen showed, is no press on
  // it; a button still held is.
  forgetEarlierPresses();
}

bool runTitlePass(const TitleLinks& links, bool* start) {
  // A pass shows what the pass before drew, as ever; it just does not show
  // the same picture again.
  // A new client size or fullscreen, however it came about.
  if (viewChanges != shownViewChanges) presentWanted = true;
  if (presentWanted) {
    presentWanted = false;
    shownViewChanges = viewChanges;
    presentFrame();
    if (links.firstFrameShown) links.firstFrameShown();
  }
  // Music is first needed at START, so its soundfont waits for a frame on screen.
  finishLoadingMusic();
  // Nothing is heard here: no thread mixes silence until START.
  pauseMusicDevice();
  if (!numbersDrawn || links.lastScore != drawnScore || links.bestScore != drawnBest) {
    drawNumber(560, 250, links.lastScore, numberText, numberBackground);
    drawNumber(560, 330, links.bestScore, numberText, numberBackground);
    numbersDrawn = true;
    drawnScore = links.lastScore;
    drawnBest = links.bestScore;
    presentWanted = true;
  }
  if (restoreSurfaces()) presentWanted = true;
  int exitCode = 0;
  if (!pumpMessages(&exitCode)) return false;
  // Down now, or pressed since the last pass: the loop waits between passes,
  // so a quick click can come and go inside one wait. The query clears the
  // press latch, so the START press does not become a charge in the game's
  // first tick.
  if (inputButtonHeld()) {
    PlatformPoint cursor = inputCursorScreen();
    // Measured against where the window is now, moved or not.
    PlatformPoint origin = mainWindow ? windowClientToScreen(mainWindow, PlatformPoint{0, 0}) : clientOrigin;
    TitleZone zone = titleZoneUnderCursor(cursor, origin);
    if (zone == titleZoneStart) *start = true;
    if (zone == titleZoneSend) {
      runSendScoreDialog(links.runBest);
      presentWanted = true;  // the dialog lay over the window
    }
  }
  return true;
}

int titleScreen(const TitleLinks& links) {
  enterTitle();
  bool start = false;
  PassPace pace;
  beginPassPace(&pace);
  for (;;) {
    if (!runTitlePass(links, &start)) return 0;
    if (start) break;
    if (titleMayRest()) {
      // A press, a key or a window event ends the rest at once, so no click is later than before.
      waitForMessage(titleRestMs);
      beginPassPace(&pace);
    } else {
      waitForNextPass(&pace);
    }
  }
  if (links.startGame) links.startGame();
  startGameMusic();
  return 1;
}
