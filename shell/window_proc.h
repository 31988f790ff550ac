// The game window's procedure and the shutdown it runs.
#pragma once
#include <cstdint>

#include "platform/events.h"

intptr_t windowProc(const Message* msg);

// Releases audio and display and posts the quit message, once per run.
void shutDown(void);
// True once shutDown has run; tests put it back.
extern bool shutDownDone;
