// A private X server of a chosen screen size, for tests that need a screen
// other than the suite's own (no window manager on it).
#pragma once
#include <sys/types.h>

#include <string>

struct PrivateX {
  pid_t pid = -1;
  std::string display;  // ":N"
  std::string previous;  // DISPLAY before, put back by stopPrivateX
  bool hadPrevious = false;
};

// Starts Xvfb with one screen of width x height and points DISPLAY at it.
bool startPrivateX(int width, int height, PrivateX* x);
// Stops it and puts DISPLAY back.
void stopPrivateX(PrivateX* x);
