// ALSA's library reports every failed lookup of a sound card on standard
// error itself; a machine without one gets eight lines of it at start-up.
#pragma once

// Stops those reports (the game says "no sound device" once instead). Safe
// to call more than once; nothing happens where ALSA is not installed.
void quietAlsaErrors(void);
