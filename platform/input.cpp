// Cursor and left button from SDL's global mouse state, plus a latch for
// presses that came and went between two queries.
#include "platform/input.h"

#include <SDL.h>

static bool pressLatch = false;

static bool scripted = false;
static Point scriptCursor = {0, 0};
static bool scriptButton = false;

Point inputCursorScreen(void) {
  if (scripted) return scriptCursor;
  int x = 0, y = 0;
  SDL_GetGlobalMouseState(&x, &y);
  return Point{x, y};
}

bool inputButtonDownNow(void) {
  bool down;
  if (scripted) {
    down = scriptButton;
  } else {
    down = (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
  }
  pressLatch = false;
  return down;
}

bool inputButtonHeld(void) {
  bool latched = pressLatch;
  bool down = inputButtonDownNow();
  return down || latched;
}

void inputNotePress(void) { pressLatch = true; }

void inputForgetPress(void) { pressLatch = false; }

void inputScriptBegin(void) {
  scripted = true;
  scriptCursor = Point{0, 0};
  scriptButton = false;
  pressLatch = false;
}

void inputScriptEnd(void) {
  scripted = false;
  scriptButton = false;
  pressLatch = false;
}

void inputScriptSetCursor(int32_t x, int32_t y) { scriptCursor = Point{x, y}; }

void inputScriptSetButton(bool down) { scriptButton = down; }

void inputScriptPress(void) { pressLatch = true; }
