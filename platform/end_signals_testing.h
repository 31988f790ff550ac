// For tests that raise an end signal in their own process: how long the game
// has to close after the first one before the process ends anyway.
#pragma once

// 2000 ms unless a test sets it (before the signal).
extern int endSignalBoundMs;
