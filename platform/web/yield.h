// Shared by the page's clock and idle hook: when the program last gave the
// browser its turn.
#pragma once

// Hands the browser its turn for ms milliseconds (asyncify unwinds the stack
// and comes back here); the page draws, runs its timers and delivers input.
void pageYield(unsigned ms);
// True when the program yielded since the last call.
bool pageYieldedSinceLastAsk(void);
