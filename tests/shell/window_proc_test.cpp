// The window procedure: moves, activation, Escape and the close box, and the
// shutdown they run.
#include <SDL.h>
#include <gtest/gtest.h>

#include "display/surfaces.h"
#include "platform/events.h"
#include "platform/events_testing.h"
#include "platform/video.h"
#include "platform/video_testing.h"
#include "platform/window.h"
#include "shell/window_proc.h"
#include "view/game_window.h"

namespace {

// Calls the procedure directly, past the queue, so its return value can be checked. Whatever it
// posts stays queued for quitWaiting.
intptr_t send(uint32_t type, intptr_t wParam = 0) {
  Message m = {type, wParam};
  return windowProc(&m);
}

// Takes messages off the queue up to and including the first quit and drops the others, so a later
// call sees only what is left or newly posted. Without a quit, *code keeps its value.
bool quitWaiting(int* code) {
  Message m;
  while (peekMessage(&m)) {
    if (m.type == MSG_QUIT) {
      *code = static_cast<int>(m.wParam);
      return true;
    }
  }
  return false;
}

class WindowProc : public ::testing::Test {
 protected:
  void SetUp() override {
    clearMessages();
    // The flag outlives a test; left set by an earlier shutdown, it would keep the next one from
    // running.
    shutDownDone = false;
    setWindowProc(windowProc);
  }
  void TearDown() override {
    // Closing posts a quit, which is why the queue is cleared last. releaseDisplay covers tests
    // that made a display without a window.
    if (mainWindow) send(MSG_CLOSE);
    releaseDisplay();
    clearMessages();
  }
};

TEST_F(WindowProc, MoveRecomputesTheTargetRectangleAndClientOrigin) {
  mainWindow = createWindow("Nubilo mini", 100, 50, 320, 240, nullptr, 0);
  ASSERT_NE(mainWindow, nullptr) << "needs the test's X server";
  updateWindowRect();
  PlatformRect client = windowClientRect(mainWindow);
  SDL_SetWindowPosition(windowSdl(mainWindow), 300, 200);
  // Asks for the position actually reached, as a window manager may not place the window at
  // exactly 300, 200.
  PlatformPoint moved = windowClientToScreen(mainWindow, PlatformPoint{0, 0});
  ASSERT_NE(moved.x, 100) << "the window did not move";
  EXPECT_EQ(send(MSG_MOVE), 1);
  EXPECT_EQ(clientOrigin.x, moved.x);
  EXPECT_EQ(clientOrigin.y, moved.y);
  EXPECT_EQ(windowRect, (PlatformRect{moved.x, moved.y, moved.x + client.right, moved.y + client.bottom}));
}

TEST_F(WindowProc, ActivationRestoresLostSurfacesOnceTheDisplayExists) {
  struct Case {
    const char* what;
    intptr_t wParam;
    bool display;
    intptr_t result;
    bool restored;
  };
  const Case cases[] = {
      {"activated", 1, true, 1, true},
      {"deactivated", 0, true, 0, false},
      {"activated before the display exists", 1, false, 0, false},
  };
  for (const Case& c : cases) {
    if (c.display) {
      ASSERT_TRUE(initDisplay(nullptr, 640, 480)) << c.what;  // headless
      // Marks the surfaces lost first, so that finding titleSheet usable afterwards can only come
      // from the activation.
      videoMarkAllLost();
    }
    EXPECT_EQ(send(MSG_ACTIVATEAPP, c.wParam), c.result) << c.what;
    if (c.display) {
      EXPECT_EQ(!videoIsLost(titleSheet), c.restored) << c.what;
    }
    // Released every round, so the last case really runs without a display.
    releaseDisplay();
  }
}

TEST_F(WindowProc, EscapeAndCloseShutDownOnceAndPostQuitZero) {
  struct Case {
    const char* what;
    uint32_t type;
    intptr_t wParam;
    bool quits;
  };
  const Case cases[] = {
      {"Escape", MSG_KEYDOWN, keyEscape, true},
      {"close box or Alt+F4", MSG_CLOSE, 0, true},
      {"another key", MSG_KEYDOWN, 'Q', false},
      {"Enter", MSG_KEYDOWN, 13, false},
  };
  for (const Case& c : cases) {
    clearMessages();
    // Without this reset the close case would find the shutdown already done by the Escape case.
    shutDownDone = false;
    mainWindow = createWindow("Nubilo mini", 100, 50, 320, 240, nullptr, 0);
    ASSERT_NE(mainWindow, nullptr);
    ASSERT_TRUE(initDisplay(mainWindow, 640, 480));
    EXPECT_EQ(send(c.type, c.wParam), 1) << c.what;
    // Starts at a value no case expects, so the later check for 0 proves that the quit carried it.
    int code = -1;
    EXPECT_EQ(quitWaiting(&code), c.quits) << c.what;
    if (c.quits) {
      EXPECT_EQ(code, 0) << c.what;
      EXPECT_EQ(mainWindow, nullptr) << c.what;
      EXPECT_FALSE(displayExists()) << c.what;
      // Messages after the shutdown touch nothing that is gone.
      EXPECT_EQ(send(MSG_ACTIVATEAPP, 1), 0) << c.what;
      // The first quit has already been taken off the queue, so one found after this second close
      // would be new.
      send(MSG_CLOSE);
      EXPECT_FALSE(quitWaiting(&code)) << c.what << ": the shutdown runs once";
    } else {
      EXPECT_NE(mainWindow, nullptr) << c.what;
      EXPECT_TRUE(displayExists()) << c.what;
      // These cases leave the window and display standing, so they are closed here before the next
      // round creates its own. The quit this posts is dropped by the next clearMessages.
      send(MSG_CLOSE);
    }
  }
}

}  // namespace
