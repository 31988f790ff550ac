// The main loop: one tick per 50 ms pace slot of the millisecond clock.
#pragma once
#include <cstdint>

constexpr uint32_t paceSlotMs = 50;
// How often a paused game's loop looks at the message queue.
constexpr uint32_t pausedPassMs = 20;

// Runs ticks until a pump meets the quit message; returns its exit code.
int runMainLoop(void);

// The work after each tick's pump: runTick, or the title screen when a
// playback has been stopped or its ticks have run out.
void runGameTick(void);

// Zeroes the pacing; a new game calls it together with its reset (the
// game's tick count starts at 0 again).
void restartPacing(void);

// Milliseconds from `now` until the pace slot after `slot` begins; 0 when it
// has begun. Correct across the clock's 32-bit wrap.
uint32_t msUntilSlotAfter(int32_t slot, uint32_t now);
