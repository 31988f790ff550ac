// Start-up of the game, up to and including the first title screen (or the
// start of the recording to show).
#pragma once

// False when the display cannot be created: the user has been told, the
// window is gone, and the program ends with exit code 1.
bool startUp(void);

// The whole run: start-up, then the main loop. Returns the exit code.
int runGame(void);
