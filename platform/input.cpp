// Cursor and left button from the window system (the system's mouse state,
// input_system.cpp, where it cannot be asked), plus a latch for presses that
// came and went between two queries.
#include "platform/input.h"
#include "platform/input_testing.h"

#include <SDL.h>

#include "platform/input_system.h"
#include "platform/pointer.h"

// Set when a press is noted and kept until a query or a reset clears it.
static bool pressLatch = false;
static SDL_Window* pointerWindow = nullptr;

static bool scripted = false;
static PlatformPoint scriptCursor = {0, 0};
static bool scriptButton = false;

// A script's cursor comes first, then the window system's answer, then the system's mouse state.
// buttonDown follows the same order.
PlatformPoint inputCursorScreen(void) {
  if (scripted) return scriptCursor;
  PlatformPoint at = {0, 0};
  if (queryPointer(pointerWindow, &at.x, &at.y, nullptr)) return at;
  return systemCursorScreen();
}

void inputShowCursor(void) { SDL_ShowCursor(SDL_ENABLE); }

static bool buttonDown(void) {
  if (scripted) return scriptButton;
  bool down = false;
  if (queryPointer(pointerWindow, nullptr, nullptr, &down)) return down;
  return systemButtonDown();
}

void inputSetPointerWindow(SDL_Window* window) { pointerWindow = window; }

SDL_Window* inputPointerWindow(void) { return pointerWindow; }

// Reports the live state alone and drops the latch, so a press noted earlier does not show up in a
// later inputButtonHeld.
bool inputButtonDownNow(void) {
  bool down = buttonDown();
  pressLatch = false;
  return down;
}

bool inputButtonHeld(void) {
  // Read first, because inputButtonDownNow clears it. A click that began and ended between two
  // queries gives true here once, then false.
  bool latched = pressLatch;
  bool down = inputButtonDownNow();
  return down || latched;
}

bool inputPressLatched(void) { return pressLatch; }

// Leaves the latch set, so a following inputButtonHeld still sees the same press.
bool inputButtonPeek(void) { return buttonDown() || pressLatch; }

void inputNotePress(void) { pressLatch = true; }

void inputForgetPress(void) { pressLatch = false; }

void inputScriptBegin(void) {
  scripted = true;
  scriptCursor = PlatformPoint{0, 0};
  scriptButton = false;
  // A real press noted before the script must not count as a scripted one.
  pressLatch = false;
}

void inputScriptEnd(void) {
  scripted = false;
  scriptButton = false;
  pressLatch = false;
}

void inputScriptSetCursor(int32_t x, int32_t y) { scriptCursor = PlatformPoint{x, y}; }

void inputScriptSetButton(bool down) { scriptButton = down; }

// Acts as a click already over: the scripted button state stays as it was.
void inputScriptPress(void) { pressLatch = true; }
