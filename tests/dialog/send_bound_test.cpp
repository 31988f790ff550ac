// SEND from the title screen against a ranking host that never completes the
// connection: the pass comes back within the post's bound with the failure
// box, and the game window is presented again right after.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "dialog_script.h"
#include "display/draw.h"
#include "display/surfaces.h"
#include "platform/dialog/msgbox.h"
#include "platform/dialog/msgbox_testing.h"
#include "platform/events.h"
#include "platform/events_testing.h"
#include "platform/input.h"
#include "platform/input_testing.h"
#include "platform/window.h"
#include "ranking/ranking.h"
#include "ranking/ranking_testing.h"
#include "shell/title.h"
#include "shell/window_proc.h"
#include "tests/support/loopback.h"
#include "view/game_window.h"

namespace {

bool haveDisplay(void) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return std::getenv("DISPLAY") && !(driver && *driver && std::string(driver) != "x11");
}

// Short, so that the wait costs the suite well under a second.
constexpr PostBounds shortBounds = {400, 400};

class SendBound : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    clearMessages();
    setWindowProc(windowProc);
    mainWindow = createWindow("Nubilo mini", 100, 50, 320, 240, nullptr, 0);
    ASSERT_NE(mainWindow, nullptr) << SDL_GetError();
    ASSERT_TRUE(initDisplay(mainWindow, 640, 480));
    updateWindowRect();
    listener = openTestRankingServer(&port);
    ASSERT_GE(listener, 0);
    ASSERT_TRUE(openFullQueue(&queue));
    connectPort = queue.port;
    savedHost = rankingHost;
    rankingHost = "ranking.test";
    setPostBounds(shortBounds);
    messageBoxScriptBegin();
    inputScriptBegin();
  }
  void TearDown() override {
    inputScriptEnd();
    messageBoxScriptEnd();
    setPostBounds({postLookupBoundMs, postExchangeBoundMs});
    stopScripting();
    if (savedHost) rankingHost = savedHost;
    useSystemNet();
    closeFullQueue(&queue);
    closeTestRankingServer(listener);
    releaseDisplay();
    if (mainWindow) destroyWindow(mainWindow);
    mainWindow = nullptr;
    setWindowProc(nullptr);
    clearMessages();
    SDL_Quit();
  }

  // The colour the window shows at the middle of its client area.
  SDL_Color shownInTheMiddle() {
    PlatformRect client = windowClientRect(mainWindow);
    SDL_Renderer* r = SDL_GetRenderer(windowSdl(mainWindow));
    uint8_t px[4] = {};
    SDL_Rect one = {client.right / 2, client.bottom / 2, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGB888, px, 4), 0) << SDL_GetError();
    return SDL_Color{px[2], px[1], px[0], 255};
  }

  FullQueue queue{-1, {-1, -1, -1, -1}, 0};
  int listener = -1;
  uint16_t port = 0;
  const char* savedHost = nullptr;
};

TEST_F(SendBound, FailsWithinTheBoundAndTheTitleScreenPresentsRightAfter) {
  bool start = false;
  fillFrame(Colour{255, 0, 0});
  ASSERT_TRUE(runTitlePass(shellTitleLinks(), &start));
  EXPECT_EQ(shownInTheMiddle().r, 255);

  // A press in SEND; the dialog sends at once (its SEND button).
  inputScriptSetCursor(clientOrigin.x + 290, clientOrigin.y + 77);
  inputScriptSetButton(true);
  scriptDialog({[](DialogWindow* d) { pushClick(d, 2); }});
  testing::internal::CaptureStderr();
  auto began = std::chrono::steady_clock::now();
  ASSERT_TRUE(runTitlePass(shellTitleLinks(), &start));
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(start);
  EXPECT_TRUE(scriptCompleted());
  std::string code = std::to_string(ETIMEDOUT);
  EXPECT_EQ(errors, "\nconnect(): " + code + "\n");
  ASSERT_EQ(messageBoxScriptShown(), 1);
  EXPECT_EQ(std::string(messageBoxScriptText()), "The score could not be sent.\n\nconnect(): " + code);
  EXPECT_GE(took, shortBounds.exchangeMs / 1000.0 - 0.05);
  EXPECT_LT(took, shortBounds.exchangeMs / 1000.0 + 10);

  // The very next pass shows a new frame.
  inputScriptSetButton(false);
  fillFrame(Colour{0, 255, 0});
  ASSERT_TRUE(runTitlePass(shellTitleLinks(), &start));
  SDL_Color shown = shownInTheMiddle();
  EXPECT_EQ(shown.r, 0);
  EXPECT_EQ(shown.g, 255);
}

}  // namespace
