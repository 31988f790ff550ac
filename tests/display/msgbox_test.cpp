// Message boxes: the real window under Xvfb, and standard error without one.
#include <SDL.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/dialog/msgbox.h"
#include "platform/events.h"
#include "platform/events_testing.h"
#include "platform/font.h"
#include "platform/window.h"

namespace {

constexpr const char* boxCaption = "box test";
// Marks the keydown that the test posts itself; answeringProc returns 0 for other keydowns.
constexpr intptr_t pokeKey = 9999;

enum class Answer { Return, Escape, ClickOk, ClickOutside };
Answer answer;
int closeRequests;

// SDL 2 has no call to list windows, so this tries the low window ids and compares titles. Null
// also serves as the sign that the box has closed.
SDL_Window* findBox(void) {
  for (uint32_t id = 1; id < 256; ++id) {
    SDL_Window* w = SDL_GetWindowFromID(id);
    if (w && std::string(SDL_GetWindowTitle(w)) == boxCaption) return w;
  }
  return nullptr;
}

void pushKey(uint32_t id, SDL_Keycode key) {
  SDL_Event e = {};
  e.type = SDL_KEYDOWN;
  e.key.windowID = id;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

// A click is a press and a release at the same point, both addressed to the box's window id.
void pushClick(uint32_t id, int x, int y) {
  for (uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e = {};
    e.type = type;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
}

// Runs inside the box's message loop: answers the box the way the test asks.
intptr_t answeringProc(const Message* m) {
  if (m->type == MSG_CLOSE) {
    // The safety timer: the box did not close; end it through a quit.
    ++closeRequests;
    postQuitMessage(99);
    return 1;
  }
  // The poke arrives while the box's own loop is running, which is the moment its window can be
  // found and sent input.
  if (m->type != MSG_KEYDOWN || m->wParam != pokeKey) return 0;
  SDL_Window* box = findBox();
  if (!box) return 0;
  uint32_t id = SDL_GetWindowID(box);
  int w = 0, h = 0;
  SDL_GetWindowSize(box, &w, &h);
  switch (answer) {
    case Answer::Return: pushKey(id, SDLK_RETURN); break;
    case Answer::Escape: pushKey(id, SDLK_ESCAPE); break;
    // The point is centred across and 23 pixels above the bottom edge: in a 200x100 box it would
    // be (100, 77).
    case Answer::ClickOk: pushClick(id, w / 2, h - 12 - 11); break;
    case Answer::ClickOutside: {
      // The click is queued ahead of the quit, so the box has handled it by the time the quit
      // arrives.
      pushClick(id, 2, 2);
      SDL_Event quit = {};
      quit.type = SDL_QUIT;  // reaches the box only if it is still open
      SDL_PushEvent(&quit);
      break;
    }
  }
  return 1;
}

// SDL may run this on its timer thread, so it only pushes an event, which SDL allows from any
// thread. Returning 0 keeps the timer from firing again.
Uint32 safetyTimer(Uint32, void*) {
  SDL_Event e = {};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  return 0;
}

class MessageBoxWindow : public ::testing::Test {
 protected:
  PlatformWindow* owner = nullptr;
  void SetUp() override {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // A video driver named in the environment skips the test too, whichever it is.
    if (!std::getenv("DISPLAY") || (driver && *driver)) GTEST_SKIP() << "needs an X display";
    owner = createWindow("owner", 100, 50, 320, 240, nullptr, 0);
    ASSERT_NE(owner, nullptr);
    clearMessages();
    setWindowProc(answeringProc);
    closeRequests = 0;
    SDL_InitSubSystem(SDL_INIT_TIMER);
  }
  void TearDown() override {
    setWindowProc(nullptr);
    destroyWindow(owner);
    clearMessages();
  }
  // Shows a box that the window procedure answers; true when it closed by
  // that answer rather than by a quit.
  bool answeredBy(Answer a) {
    answer = a;
    // Posted before the box exists, because messageBox does not return until the box has closed;
    // the message waits in the queue for the box's loop. The answer must be set by then.
    postMessage(MSG_KEYDOWN, pokeKey);
    // Ends a box that ignores its answer after five seconds, so the test fails instead of hanging.
    SDL_TimerID timer = SDL_AddTimer(5000, safetyTimer, nullptr);
    messageBox(windowSdl(owner), "Send to\n\nhttp://localhost/", boxCaption);
    SDL_RemoveTimer(timer);
    setWindowProc(nullptr);
    Message m;
    // A box ended by a quit posts that quit again, so finding one in the queue means the answer
    // did not close it. The loop also empties the queue.
    bool quit = false;
    while (peekMessage(&m)) quit |= m.type == MSG_QUIT;
    EXPECT_EQ(findBox(), nullptr);
    return !quit;
  }
};

TEST_F(MessageBoxWindow, ReturnClosesIt) { EXPECT_TRUE(answeredBy(Answer::Return)); }
TEST_F(MessageBoxWindow, EscapeClosesIt) { EXPECT_TRUE(answeredBy(Answer::Escape)); }
TEST_F(MessageBoxWindow, ClickOnOkClosesIt) { EXPECT_TRUE(answeredBy(Answer::ClickOk)); }

TEST_F(MessageBoxWindow, ClickBesideTheButtonLeavesItOpen) { EXPECT_FALSE(answeredBy(Answer::ClickOutside)); }

TEST_F(MessageBoxWindow, WithoutAnyFontItStillShowsAndCloses) {
  ASSERT_TRUE(FcInit());
  // Holds a reference to the installed configuration, so that it outlives its replacement and can
  // be put back at the end.
  FcConfig* installed = FcConfigReference(nullptr);
  FcConfig* empty = FcConfigCreate();
  ASSERT_TRUE(FcConfigSetCurrent(empty));
  FcConfigDestroy(empty);
  // Confirms that fonts really are out of reach before the box is tried.
  EXPECT_EQ(createFontPoints(dialogFontPattern, 9), nullptr);
  EXPECT_TRUE(answeredBy(Answer::Return));
  FcConfigSetCurrent(installed);
  FcConfigDestroy(installed);
}

TEST_F(MessageBoxWindow, QuitEndsItAndIsPostedAgain) {
  // Posted before the box opens, so its loop meets the quit without any input. The exit code 3
  // must come through unchanged for the caller's own loop.
  postQuitMessage(3);
  messageBox(windowSdl(owner), "quit test", boxCaption);
  Message m = {};
  ASSERT_TRUE(peekMessage(&m));
  EXPECT_EQ(m.type, MSG_QUIT);
  EXPECT_EQ(m.wParam, 3);
  EXPECT_EQ(findBox(), nullptr);
}

TEST(MessageBoxWithoutDisplay, WritesTheTextToStandardError) {
  // With video already started the box might open a window, and nothing would reach the captured
  // stream.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  ::testing::internal::CaptureStderr();
  messageBox(nullptr, "Can't create DirectDraw Object", "error");
  messageBox(nullptr, "only text", "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "error: Can't create DirectDraw Object\nonly text\n");
}

}  // namespace
