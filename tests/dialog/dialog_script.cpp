/*
 * Runs a list of steps inside a modal dialog's own loop, through an idle hook that is called once
 * a pass. The steps and the pass count are shared by the whole file, so one script is active at a
 * time. It must be set before the dialog is opened, and its results stay readable until the next
 * script or stopScripting. The push functions queue SDL events addressed to the dialog's window,
 * which its loop handles afterwards.
 */
#include "dialog_script.h"
#include "platform/dialog/dialog_testing.h"

#include <cstring>

namespace {

constexpr int passesToClose = 50;

std::vector<DialogStep> steps;
bool gaveUp = false;
int passes = 0;

// Passes count from 0. With 3 steps, passes 0 to 2 run them, passes 3 to 52 leave the dialog time
// to close, and pass 53 ends it.
void hook(DialogWindow* dialog, int pass, void*) {
  passes = pass + 1;
  if (pass < static_cast<int>(steps.size())) {
    steps[pass](dialog);
  } else if (pass >= static_cast<int>(steps.size()) + passesToClose) {
    gaveUp = true;
    endDialog(dialog, dialogGaveUp);
  }
}

uint32_t windowOf(DialogWindow* dialog) { return SDL_GetWindowID(dialogSdlWindow(dialog)); }

}  // namespace

void scriptDialog(std::vector<DialogStep> s) {
  steps = std::move(s);
  gaveUp = false;
  passes = 0;
  dialogSetIdleHook(hook, nullptr);
}

bool scriptGaveUp(void) { return gaveUp; }
int scriptPasses(void) { return passes; }
bool scriptCompleted(void) { return passes >= static_cast<int>(steps.size()); }

void stopScripting(void) {
  dialogSetIdleHook(nullptr, nullptr);
  steps.clear();
}

void pushKey(DialogWindow* dialog, SDL_Keycode key, uint16_t mod) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = windowOf(dialog);
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

void pushTabs(DialogWindow* dialog, int count, bool backwards) {
  for (int i = 0; i < count; ++i) pushKey(dialog, SDLK_TAB, backwards ? KMOD_LSHIFT : KMOD_NONE);
}

void pushText(DialogWindow* dialog, const std::string& utf8) {
  size_t at = 0;
  while (at < utf8.size()) {
    // The piece is shortened until it no longer ends inside a UTF-8 character. Eleven 3-byte
    // characters are 33 bytes: 31 would split the last one, so 30 are sent and 3 follow.
    size_t n = std::min<size_t>(31, utf8.size() - at);
    while (at + n < utf8.size() && (static_cast<unsigned char>(utf8[at + n]) & 0xC0) == 0x80) --n;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowOf(dialog);
    std::memcpy(e.text.text, utf8.data() + at, n);
    SDL_PushEvent(&e);
    at += n;
  }
}

void pushComposition(DialogWindow* dialog, const std::string& utf8, int cursor) {
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  e.edit.windowID = windowOf(dialog);
  std::strncpy(e.edit.text, utf8.c_str(), sizeof e.edit.text - 1);
  e.edit.start = cursor;
  e.edit.length = 0;
  SDL_PushEvent(&e);
}

void pushClick(DialogWindow* dialog, int id) {
  int x = 0, y = 0, w = 0, h = 0;
  // An item without a rectangle gets no events, so a script that depends on the click goes on
  // without it.
  if (!dialogItemRect(dialog, id, &x, &y, &w, &h)) return;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = windowOf(dialog);
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = SDL_PRESSED;
  e.button.clicks = 1;
  e.button.x = x + w / 2;
  e.button.y = y + h / 2;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

void pushCloseRequest(DialogWindow* dialog) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = windowOf(dialog);
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&e);
}
