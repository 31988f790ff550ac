// The scripted clock tests switch to: it moves only when told to, or when
// something pauses on it.
#pragma once
#include <cstdint>

// Scripted clock: starts at `start`; clockNow() returns it until advanced.
void clockScriptBegin(uint32_t start);
void clockScriptEnd(void);
bool clockScripted(void);
void clockScriptAdvance(uint32_t ms);
