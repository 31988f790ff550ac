/*
 * Links the game to its page through small JavaScript calls: one reads the origin for the ranking
 * address, another reports the exit code.
 */
#include "platform/web/page.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>
#include <string>

namespace {

EM_JS(char*, pageOrigin, (void), { return stringToNewUTF8(location.origin); });
EM_JS(void, pageEnded, (int code), { nubiloPage.gameEnded(code); });

}  // namespace

void pagePrepare(void) { SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas"); }

const char* pageRankingPageUrl(void) {
  static std::string url;
  if (url.empty()) {
    char* origin = pageOrigin();
    url = std::string(origin ? origin : "") + "/home/vendolin/ranking.html";
    // The JavaScript side allocated this string on the C heap.
    std::free(origin);
  }
  return url.c_str();
}

void pageGameEnded(int code) { pageEnded(code); }
