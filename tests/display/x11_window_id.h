// The X11 id of an SDL window, kept apart from test code because Xlib's
// macros (None, Bool, Status) clash with GoogleTest's names.
#pragma once

struct SDL_Window;

// 0 when the window is not an X11 one.
unsigned long x11WindowId(SDL_Window* window);
