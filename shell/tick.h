// One tick's work after the message pump: the tick count, the hazard spawn
// schedule, the hazard pass, a stunned or control tick, the game over, and
// otherwise the ground advance and the world step.
#pragma once
#include <cstdint>

// The tick clock and the animation counters live with the world.
#include "world/world.h"

void runTick(void);
void runSpawnSchedule(void);
void runStunnedTick(void);
// The 60-frame fall (pauses through clockSleep).
void runGameOverFall(void);

// The input of the tick that runTick is running; controlTick is true when
// the control step will get it. Defined by the shell for the game (the
// player's mouse, or the replay being shown); the simulator has its own.
TickInput readTickInput(bool controlTick);

// The rest of the game over after the fall: score bookkeeping, saving and the
// title screen. Defined by the shell for the game; the simulator has its own.
void finishGame(void);
// Its bookkeeping: runBest, bestScore and "NB.dat", and the recording.
void settleGameOver(void);
