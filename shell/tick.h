// The game's tick, driven from the main loop after the message pump: the
// tick's input, the rules' tick, its sound effects, then either the frame or
// the game-over fall and the end of the game.
#pragma once
#include <cstdint>

#include "world/world.h"

// The game being played, or the recording being shown.
extern World gameWorld;

void runTick(void);
// The 60 frames of the fall, 10 ms apart.
void runGameOverFall(void);
// A new game of gameWorld from the seed; also restarts the main loop's
// pacing, so that the game's first two ticks run back to back (kept on purpose).
void startNewGame(uint32_t seed);

// The input of the tick about to run: the player's mouse, recorded, or the
// replay being shown. The button is not taken from the press latch.
TickInput readTickInput(void);
// After the tick: a control tick used the button, so its press is taken.
void takeTickPress(bool controlTick);

// The rest of the game over after the fall: score bookkeeping, saving and the
// title screen.
void finishGame(void);
// Its bookkeeping: runBest, bestScore and "NB.dat", and the recording.
void settleGameOver(void);
