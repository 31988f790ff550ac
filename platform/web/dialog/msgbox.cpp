// Message boxes of the page: an HTML box over the game with the text, the
// caption and an OK button; the program waits until it is dismissed.
#include "platform/dialog/msgbox.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

namespace {

bool scripted = false;
int shown = 0;
std::string lastText, lastCaption;

EM_ASYNC_JS(void, pageMessageBox, (const char* text, const char* caption), {
  await nubiloPage.messageBox(UTF8ToString(text), UTF8ToString(caption));
});

}  // namespace

void messageBox(SDL_Window*, const char* text, const char* caption) {
  if (scripted) {
    ++shown;
    lastText = text ? text : "";
    lastCaption = caption ? caption : "";
    return;
  }
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  pageMessageBox(text ? text : "", caption ? caption : "");
}

void messageBoxScriptBegin(void) {
  scripted = true;
  shown = 0;
  lastText.clear();
  lastCaption.clear();
}

void messageBoxScriptEnd(void) { scripted = false; }
int messageBoxScriptShown(void) { return shown; }
const char* messageBoxScriptText(void) { return lastText.c_str(); }
const char* messageBoxScriptCaption(void) { return lastCaption.c_str(); }
