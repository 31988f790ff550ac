// Millisecond clock and pause. Tests and the simulator switch to a scripted
// clock that only moves when told to, or when something pauses on it.
#pragma once
#include <cstdint>

// Milliseconds since an arbitrary start; wraps after 2^32 ms like the system's.
uint32_t clockNow(void);
// Pauses the calling thread (a scripted clock just advances by ms).
void clockSleep(uint32_t ms);

// Scripted clock: starts at `start`; clockNow() returns it until advanced.
void clockScriptBegin(uint32_t start);
void clockScriptEnd(void);
bool clockScripted(void);
void clockScriptAdvance(uint32_t ms);
// Optional: added to the scripted clock after every clockNow() reading, so a
// loop that polls the clock makes progress on its own. 0 turns it off.
void clockScriptAutoAdvance(uint32_t ms);
