// One tick's work after the message pump: the tick count, the hazard spawn
// schedule, the hazard pass, a stunned or control tick, the game over, and
// otherwise the ground advance and the world step.
#pragma once
#include <cstdint>

// Tick clock (all zeroed by resetWorld).
extern int32_t clockSlot, slotBase, tickCount, tickCountAtBase, ticksInSlot;
// Animation counters.
extern int32_t groundTicks, stunFrameTicks, stunFramePhase, fallCycle, fallFrame;

void runTick(void);
void runSpawnSchedule(void);
void runStunnedTick(void);
// The 60-frame fall (pauses through clockSleep).
void runGameOverFall(void);

// The rest of the game over after the fall: score bookkeeping, saving and the
// title screen. Defined by the shell for the game; the simulator has its own.
void finishGame(void);
