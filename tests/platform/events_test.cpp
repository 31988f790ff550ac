// SDL events turned into the game window's messages, the quit message, and
// the modal filter.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/events_testing.h"
#include "platform/input.h"
#include "platform/input_testing.h"
#include "platform/message_pump.h"

namespace {

// Feeds hand-built SDL events through the real SDL queue and checks which messages come out of
// peekMessage and pumpMessages. The queues, the modal filters, the button latch, the game window
// id and the window procedure are state outside the tests, so the fixture sets a known start and
// undoes it afterwards. Id 42 plays the game window, and id 7 a dialog whose events dialogFilter
// may take while it is pushed. Most checks push an event, drain the messages and compare them as
// text.
constexpr uint32_t gameId = 42;
constexpr uint32_t dialogId = 7;

SDL_Event windowEvent(uint32_t id, uint8_t what) {
  SDL_Event e = {};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = id;
  e.window.event = what;
  return e;
}

SDL_Event keyDown(uint32_t id, SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
  SDL_Event e = {};
  e.type = SDL_KEYDOWN;
  e.key.windowID = id;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event buttonDown(uint32_t id, uint8_t button) {
  SDL_Event e = {};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = id;
  e.button.button = button;
  e.button.state = SDL_PRESSED;
  return e;
}

SDL_Event quitEvent() {
  SDL_Event e = {};
  e.type = SDL_QUIT;
  return e;
}

// Reads until peekMessage returns false, so one pushed event may give no message, one or several,
// and their order is kept.
std::vector<Message> drain() {
  std::vector<Message> out;
  Message m;
  while (peekMessage(&m)) out.push_back(m);
  return out;
}

// Turns messages into text so that a failed comparison prints both lists. Only type and wParam
// count; two messages that differ elsewhere compare equal, and an empty list gives an empty
// string.
std::string describe(const std::vector<Message>& ms) {
  std::string s;
  for (const Message& m : ms) s += "(" + std::to_string(m.type) + "," + std::to_string(m.wParam) + ")";
  return s;
}

// The modal window takes the events of its own window.
std::vector<uint32_t> filtered;
bool dialogFilter(const void* event, void*) {
  const SDL_Event* e = static_cast<const SDL_Event*>(event);
  // The event union is read through the member that its type names. Other types count as window 0,
  // so a quit event is never taken by the filter.
  uint32_t id = e->type == SDL_WINDOWEVENT ? e->window.windowID
                : e->type == SDL_KEYDOWN ? e->key.windowID
                : e->type == SDL_MOUSEBUTTONDOWN ? e->button.windowID : 0;
  if (id != dialogId) return false;
  filtered.push_back(e->type);
  return true;
}

class Events : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    setGameWindowId(gameId);
    // Events left in the SDL queue are read out before the messages are cleared, so neither can
    // show up in a test's result.
    drain();
    clearMessages();
    inputScriptBegin();
    filtered.clear();
  }
  // An ASSERT that fails in a modal case returns before that case pops its filter. Popping what is
  // left keeps the filter out of the next test.
  void TearDown() override {
    while (modalOpen()) popModalFilter();
    clearMessages();
    inputScriptEnd();
    setGameWindowId(0);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
};

TEST_F(Events, SdlEventsBecomeMessages) {
  struct Case {
    const char* what;
    SDL_Event event;
    bool modal;
    std::vector<Message> expected;
  };
  // SDLK_a is 97, yet the message must carry 'A', 65. F4 is expected with its SDL keycode
  // unchanged. Alt turns the other keys into MSG_SYSKEYDOWN, but Alt with F4 into MSG_CLOSE. An
  // empty list means that the event gives no message.
  const Case cases[] = {
      {"move", windowEvent(gameId, SDL_WINDOWEVENT_MOVED), false, {{MSG_MOVE, 0}}},
      {"close box", windowEvent(gameId, SDL_WINDOWEVENT_CLOSE), false, {{MSG_CLOSE, 0}}},
      {"Escape", keyDown(gameId, SDLK_ESCAPE), false, {{MSG_KEYDOWN, keyEscape}}},
      {"a letter", keyDown(gameId, SDLK_a), false, {{MSG_KEYDOWN, 'A'}}},
      {"Alt+F4 closes", keyDown(gameId, SDLK_F4, KMOD_LALT), false, {{MSG_CLOSE, 0}}},
      {"F4 alone is a key", keyDown(gameId, SDLK_F4), false, {{MSG_KEYDOWN, SDLK_F4}}},
      {"right Alt+F4 closes", keyDown(gameId, SDLK_F4, KMOD_RALT), false, {{MSG_CLOSE, 0}}},
      {"Shift+Escape is Escape", keyDown(gameId, SDLK_ESCAPE, KMOD_LSHIFT), false, {{MSG_KEYDOWN, keyEscape}}},
      {"Alt+Escape is a system key", keyDown(gameId, SDLK_ESCAPE, KMOD_LALT), false, {{MSG_SYSKEYDOWN, keyEscape}}},
      {"Alt+letter is a system key", keyDown(gameId, SDLK_a, KMOD_RALT), false, {{MSG_SYSKEYDOWN, 'A'}}},
      {"Alt+Enter is a system key", keyDown(gameId, SDLK_RETURN, KMOD_LALT), false, {{MSG_SYSKEYDOWN, keyReturn}}},
      {"F11 is a key", keyDown(gameId, SDLK_F11), false, {{MSG_KEYDOWN, keyF11}}},
      {"new client size", windowEvent(gameId, SDL_WINDOWEVENT_SIZE_CHANGED), false, {{MSG_SIZE, 0}}},
      {"termination request closes", quitEvent(), false, {{MSG_CLOSE, 0}}},
      {"another window's key", keyDown(dialogId, SDLK_ESCAPE), false, {}},
      {"another window's close", windowEvent(dialogId, SDL_WINDOWEVENT_CLOSE), false, {}},
      {"right button", buttonDown(gameId, SDL_BUTTON_RIGHT), false, {}},
      // A modal window is open: the game window takes no input and cannot be closed.
      {"modal: game key dropped", keyDown(gameId, SDLK_ESCAPE), true, {}},
      {"modal: game close dropped", windowEvent(gameId, SDL_WINDOWEVENT_CLOSE), true, {}},
      {"modal: Alt+F4 on the game dropped", keyDown(gameId, SDLK_F4, KMOD_LALT), true, {}},
      {"modal: Alt+Enter on the game dropped", keyDown(gameId, SDLK_RETURN, KMOD_LALT), true, {}},
      {"modal: game still moves", windowEvent(gameId, SDL_WINDOWEVENT_MOVED), true, {{MSG_MOVE, 0}}},
      {"modal: dialog key to the filter", keyDown(dialogId, SDLK_ESCAPE), true, {}},
      {"modal: termination still closes", quitEvent(), true, {{MSG_CLOSE, 0}}},
  };
  for (const Case& c : cases) {
    if (c.modal) pushModalFilter(dialogFilter, nullptr);
    // The table is const and SDL_PushEvent takes a pointer to a non-const event, so each case
    // pushes a copy.
    SDL_Event e = c.event;
    // SDL_PushEvent returns 1 only when the event was queued. Without this check, a case that
    // expects no messages would pass even if its event never got in.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << c.what;
    std::vector<Message> got = drain();
    EXPECT_EQ(describe(got), describe(c.expected)) << c.what;
    // The filter stays until drain has returned, so it is in place while the event is read from
    // the queue.
    if (c.modal) popModalFilter();
  }
  // Of all the cases only the dialog's Escape reaches the filter and is taken. The dialog events
  // without a modal window never get there, and the filter refuses the game's events and the quit.
  EXPECT_EQ(filtered, std::vector<uint32_t>{SDL_KEYDOWN});
}

TEST_F(Events, LeftPressOnTheGameWindowIsLatched) {
  struct Case {
    const char* what;
    SDL_Event event;
    bool modal;
    bool latched;
  };
  // The last three cases each change one condition of the first: the button, the window, or
  // whether a modal window is open. Each change alone must stop the latch.
  const Case cases[] = {
      {"left on the game", buttonDown(gameId, SDL_BUTTON_LEFT), false, true},
      {"right on the game", buttonDown(gameId, SDL_BUTTON_RIGHT), false, false},
      {"left on the dialog", buttonDown(dialogId, SDL_BUTTON_LEFT), false, false},
      {"left on the game behind a modal", buttonDown(gameId, SDL_BUTTON_LEFT), true, false},
  };
  for (const Case& c : cases) {
    if (c.modal) pushModalFilter(dialogFilter, nullptr);
    inputButtonHeld();  // clears the latch
    SDL_Event e = c.event;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // Called only for its effect: reading the queue is what lets the press reach the latch, and
    // the messages themselves are not checked.
    drain();
    EXPECT_EQ(inputButtonHeld(), c.latched) << c.what;
    EXPECT_FALSE(inputButtonHeld()) << c.what << ": the latch is cleared by the query";
    if (c.modal) popModalFilter();
  }
}

TEST_F(Events, ActivationFollowsTheApplicationNotEachWindow) {
  SDL_Event gained = windowEvent(gameId, SDL_WINDOWEVENT_FOCUS_GAINED);
  SDL_Event dialogGained = windowEvent(dialogId, SDL_WINDOWEVENT_FOCUS_GAINED);
  SDL_Event lost = windowEvent(gameId, SDL_WINDOWEVENT_FOCUS_LOST);
  // Activation is reported only when it changes, so a loss first puts the application in a known
  // state. Whether that loss gives a message depends on what went before, so its result is
  // ignored.
  SDL_PushEvent(&lost);
  drain();  // whatever came before, the application is now inactive
  SDL_PushEvent(&gained);
  SDL_PushEvent(&dialogGained);
  // Two windows gain focus, but the application becomes active once, so one message is expected.
  EXPECT_EQ(describe(drain()), describe({{MSG_ACTIVATEAPP, 1}}));
  // One loss is enough, though two windows had gained focus: gains are not counted per window.
  SDL_PushEvent(&lost);
  EXPECT_EQ(describe(drain()), describe({{MSG_ACTIVATEAPP, 0}}));
}

TEST_F(Events, QuitComesFirstAndEveryPumpHandsItOn) {
  // This message is posted before the quit, yet the pump must return false with the quit's code.
  postMessage(MSG_MOVE, 0);
  postQuitMessage(3);
  int code = -1;
  EXPECT_FALSE(pumpMessages(&code));
  EXPECT_EQ(code, 3);
  // Reset so that the second 3 can only come from the second pump.
  code = -1;
  EXPECT_FALSE(pumpMessages(&code)) << "the next pump meets it again";
  EXPECT_EQ(code, 3);
}

// The window procedure receives nothing but the message, so it records into a variable outside the
// test, which the test must clear first.
std::vector<Message> dispatched;
intptr_t recordingProc(const Message* m) {
  dispatched.push_back(*m);
  return 1;
}

TEST_F(Events, PumpDispatchesEverythingInOrder) {
  dispatched.clear();
  setWindowProc(recordingProc);
  postMessage(MSG_MOVE, 0);
  postMessage(MSG_KEYDOWN, 'B');
  SDL_Event e = keyDown(gameId, SDLK_ESCAPE);
  SDL_PushEvent(&e);
  int code = -1;
  EXPECT_TRUE(pumpMessages(&code));
  // Messages posted directly come before the one made from the SDL event, which was pushed last.
  EXPECT_EQ(describe(dispatched), describe({{MSG_MOVE, 0}, {MSG_KEYDOWN, 'B'}, {MSG_KEYDOWN, keyEscape}}));
  EXPECT_FALSE(peekMessage(nullptr));
  // The fixture does not reset the window procedure, so the test does it itself.
  setWindowProc(nullptr);
}

}  // namespace
