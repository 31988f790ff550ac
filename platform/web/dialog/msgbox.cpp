// Message boxes of the page: an HTML box over the game with the text, the
// caption and an OK button; the program waits until it is dismissed.
#include "platform/dialog/msgbox.h"

#include <emscripten.h>

#include <cstdio>

namespace {

EM_ASYNC_JS(void, pageMessageBox, (const char* text, const char* caption),
            { await nubiloPage.messageBox(UTF8ToString(text), UTF8ToString(caption)); });

}  // namespace

void messageBox(SDL_Window*, const char* text, const char* caption) {
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  pageMessageBox(text ? text : "", caption ? caption : "");
}
