// Whether a window manager runs on the window's display: without one no frame
// will ever come round a window, so there is nothing to wait for.
#pragma once

struct SDL_Window;

// False only when the display says for sure that no window manager runs (on
// X11: nobody redirects the root window's substructure); true otherwise.
bool windowManagerRuns(SDL_Window* window);
