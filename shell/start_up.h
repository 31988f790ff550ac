// Start-up of the game, up to and including the first title screen (or the
// start of the recording to show).
#pragma once

enum StartUpResult {
  START_UP_FAILED,     // the display cannot be created: the user has been told,
                       // the window is gone, and the program ends with exit code 1
  START_UP_DONE,       // the first title screen has returned
  START_UP_BAD_USAGE,  // the --scale window does not fit the screen: one line
                       // on standard error, exit code 2
};

StartUpResult startUp(void);
// What the first title frame does not need, done once it is on screen: the
// score's font, the sound device and the music (once per start-up).
void finishStartUp(void);

// The whole run: start-up, then the main loop. Returns the exit code.
int runGame(void);
