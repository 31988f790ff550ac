// The reference for the game's first title frame: the least an SDL program
// does to show a window of the classic size, filled and presented once. Like
// the game it writes one line to the file NUBILO_START_TRACE names once the
// frame is shown, then waits to be ended.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int, char**) {
  // The window surface drawn as the game draws it, without OpenGL (under
  // Xvfb that would be Mesa's software OpenGL, ten times the whole start).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("first frame", 100, 50, 320, 240, SDL_WINDOW_SHOWN);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) return 1;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 128, 255));
  if (SDL_UpdateWindowSurface(window) != 0) return 1;
  if (const char* path = std::getenv("NUBILO_START_TRACE")) {
    if (FILE* f = std::fopen(path, "w")) {
      std::fputs("first-frame\n", f);
      std::fclose(f);
    }
  }
  SDL_Event e;
  while (SDL_WaitEvent(&e) && e.type != SDL_QUIT) {
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
