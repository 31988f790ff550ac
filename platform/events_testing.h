// What tests do to the game window's message queue.
#pragma once
#include <cstdint>

// Queues a message, as if it had come from the system.
void postMessage(uint32_t type, intptr_t wParam);
// Empties the queue and forgets a pending quit.
void clearMessages(void);
// True while a message box or dialog is open.
bool modalOpen(void);
