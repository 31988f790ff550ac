// Scripted mouse input for tests.
#pragma once
#include <cstdint>

// Scripted input for tests and the simulator: once begun, the two queries
// above answer from these values instead of the system.
void inputScriptBegin(void);
void inputScriptEnd(void);
void inputScriptSetCursor(int32_t x, int32_t y);
void inputScriptSetButton(bool down);
void inputScriptPress(void);  // a press (sets the latch) without a lasting hold
