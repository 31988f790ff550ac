#include "platform/idle.h"

// The desktop's windowing system needs no turn of its own.
void platformIdle(void) {}
