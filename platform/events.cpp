// The message queue over SDL's event queue.
#include "platform/events.h"

#include <SDL.h>

#include <deque>

#include "platform/clock.h"
#include "platform/end_signals.h"
#include "platform/events_testing.h"
#include "platform/idle.h"
#include "platform/input.h"
#include "platform/video.h"

static_assert(keyF11 == SDLK_F11 && keyReturn == SDLK_RETURN && keyPause == SDLK_PAUSE, "key codes are SDL's");

namespace {

std::deque<Message> queue;
bool quitPending = false;
int quitCode = 0;
WindowProc windowProc = nullptr;
uint32_t gameWindowId = 0;
bool appActive = false;

struct ModalEntry {
  ModalEventFilter filter;
  void* context;
};
std::deque<ModalEntry> modals;

// Virtual-key style codes: letters upper case, Escape 27, the rest as SDL has them.
intptr_t keyCode(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) return sym - SDLK_a + 'A';
  return static_cast<intptr_t>(sym);
}

// The application is active while any of its windows has the keyboard focus;
// focus moving between our own windows is no activation.
void noteFocus(bool gained) {
  bool active = gained || SDL_GetKeyboardFocus() != nullptr;
  if (active == appActive) return;
  appActive = active;
  queue.push_back(Message{MSG_ACTIVATEAPP, active ? 1 : 0});
}

void translate(const SDL_Event& e) {
  if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
    // The window's textures went away: the surfaces report lost until restored.
    videoRenderReset();
    return;
  }
  if (e.type == SDL_QUIT) {
    // A termination request closes the window like the close box does.
    queue.push_back(Message{MSG_CLOSE, 0});
    return;
  }
  if (e.type == SDL_WINDOWEVENT &&
      (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)) {
    noteFocus(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
    // Focus changes still reach the modal filter below.
  }
  if (!modals.empty()) {
    const ModalEntry& top = modals.back();
    if (top.filter && top.filter(&e, top.context)) return;
  }
  uint32_t id = eventWindowId(&e);
  if (gameWindowId == 0 || id != gameWindowId) return;
  // While a modal window is open the game window takes no input and cannot be closed.
  bool modal = !modals.empty();
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
        windowPictureLost();
      if (e.window.event == SDL_WINDOWEVENT_MOVED) queue.push_back(Message{MSG_MOVE, 0});
      else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) queue.push_back(Message{MSG_SIZE, 0});
      else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) queue.push_back(Message{MSG_MINIMIZE, 0});
      else if (e.window.event == SDL_WINDOWEVENT_CLOSE && !modal) queue.push_back(Message{MSG_CLOSE, 0});
      else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
               e.window.event == SDL_WINDOWEVENT_RESTORED)
        queue.push_back(Message{MSG_PAINT, 0});
      break;
    case SDL_KEYDOWN:
      if (modal) break;
      // With Alt held a key is a system key: Alt+F4 closes, the rest (Alt+Escape
      // among them) must not reach the game as key presses.
      if (e.key.keysym.mod & KMOD_ALT) {
        if (e.key.keysym.sym == SDLK_F4) queue.push_back(Message{MSG_CLOSE, 0});
        else queue.push_back(Message{MSG_SYSKEYDOWN, keyCode(e.key.keysym.sym)});
      } else {
        queue.push_back(Message{MSG_KEYDOWN, keyCode(e.key.keysym.sym)});
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (!modal && e.button.button == SDL_BUTTON_LEFT) inputNotePress();
      break;
    default: break;
  }
}

void drainSdl(void) {
  // A termination signal closes the window like the close box does.
  if (takeEndRequest()) queue.push_back(Message{MSG_CLOSE, 0});
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) translate(e);
}

}  // namespace

uint32_t eventWindowId(const void* sdlEvent) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  switch (e.type) {
    case SDL_WINDOWEVENT: return e.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return e.key.windowID;
    case SDL_TEXTINPUT: return e.text.windowID;
    case SDL_TEXTEDITING: return e.edit.windowID;
    case SDL_MOUSEMOTION: return e.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return e.button.windowID;
    case SDL_MOUSEWHEEL: return e.wheel.windowID;
    default: return 0;
  }
}

void waitForMessage(uint32_t ms) {
  if (quitPending || !queue.empty()) return;
  // Without events (the tests' scripted runs) the wait is a sleep, which a scripted clock passes at once.
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
    clockSleep(ms);
    return;
  }
  drainSdl();
  if (!queue.empty()) return;
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, static_cast<int>(ms))) translate(e);
}

bool peekMessage(Message* msg) {
  if (!quitPending) drainSdl();
  if (quitPending) {
    quitPending = false;
    if (msg) *msg = Message{MSG_QUIT, quitCode};
    return true;
  }
  if (queue.empty()) {
    platformIdle();
    return false;
  }
  Message m = queue.front();
  queue.pop_front();
  if (msg) *msg = m;
  return true;
}

intptr_t dispatchMessage(const Message* msg) {
  if (!msg || !windowProc) return 0;
  return windowProc(msg);
}

void postMessage(uint32_t type, intptr_t wParam) {
  if (type == MSG_QUIT) {
    postQuitMessage(static_cast<int>(wParam));
    return;
  }
  queue.push_back(Message{type, wParam});
}

void postQuitMessage(int exitCode) {
  quitPending = true;
  quitCode = exitCode;
}

void forgetEarlierPresses(void) {
  if (!quitPending) drainSdl();
  inputForgetPress();
}

void setWindowProc(WindowProc proc) { windowProc = proc; }

void setGameWindowId(uint32_t sdlWindowId) { gameWindowId = sdlWindowId; }

void clearMessages(void) {
  queue.clear();
  quitPending = false;
  quitCode = 0;
}

void pushModalFilter(ModalEventFilter filter, void* context) { modals.push_back(ModalEntry{filter, context}); }

void popModalFilter(void) {
  if (!modals.empty()) modals.pop_back();
}

bool modalOpen(void) { return !modals.empty(); }
