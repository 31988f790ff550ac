// What tests put into the main loop.
#pragma once

// The work after each tick's pump: runGameTick, unless a test puts its own
// (null puts runGameTick back).
typedef void (*TickProc)(void);
void setTickProc(TickProc proc);
// Work for each pass while the game is paused (null for none).
void setPausedPassProc(TickProc proc);
