#include "platform/pointer.h"

// A page has no window system to ask: SDL's reading of the canvas serves.
bool queryPointer(SDL_Window*, int32_t*, int32_t*, bool*) { return false; }
