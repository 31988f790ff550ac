// Opens the "Send Score" dialog over a plain window, to look at it without
// playing a game first. Usage: nubilo-dialog-preview [BEST]
#include <SDL.h>

#include <cstdlib>

#include "frontend/send_dialog.h"
#include "resources/resources.h"
#include "shell/best_score.h"
#include "view/game_window.h"

int main(int argc, char** argv) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  runBest = argc > 1 ? std::atoi(argv[1]) : 0;
  SDL_Window* owner = SDL_CreateWindow("Nubilo mini", 100, 100, 320, 240, 0);
  SDL_Surface* s = owner ? SDL_GetWindowSurface(owner) : nullptr;
  if (s) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 40, 90, 160));
    SDL_UpdateWindowSurface(owner);
  }
  ResourceData tmpl{nullptr, 0};
  if (!findResource("DIALOG", "#107", &tmpl)) return 1;
  intptr_t result = dialogBoxParam(tmpl.data, tmpl.size, owner, sendScoreDialogProc, runBest);
  SDL_Log("dialog result %d; name \"%s\" address \"%s\" comment \"%s\"", static_cast<int>(result), playerName,
          homePageUrl, playerComment);
  if (owner) SDL_DestroyWindow(owner);
  SDL_Quit();
  return 0;
}
