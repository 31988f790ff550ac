// The title screen: its click zones, its passes and how it ends.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "platform/clock_testing.h"
#include "platform/events.h"
#include "platform/events_testing.h"
#include "platform/input.h"
#include "platform/input_testing.h"
#include "shell/tick.h"
#include "shell/title.h"
#include "shell/window_proc.h"
#include "tests/title/title_fixture.h"
#include "view/game_window.h"
#include "world/world.h"

namespace {

TEST(TitleZones, BoundsAreInclusiveWindowPixels) {
  struct Case {
    int32_t x, y;
    TitleZone zone;
  };
  const Case cases[] = {
      {266, 26, titleZoneStart}, {314, 49, titleZoneStart}, {290, 37, titleZoneStart},
      {265, 26, titleZoneNone},  {315, 26, titleZoneNone},  {266, 25, titleZoneNone},
      {266, 50, titleZoneNone},  {266, 66, titleZoneSend},  {314, 89, titleZoneSend},
      {265, 70, titleZoneNone},  {315, 70, titleZoneNone},  {290, 65, titleZoneNone},
      {290, 90, titleZoneNone},  {290, 57, titleZoneNone},  {100, 37, titleZoneNone},
      {0, 0, titleZoneNone},     {-280, -30, titleZoneNone},
  };
  for (const Case& c : cases) EXPECT_EQ(titleZoneAt(c.x, c.y), c.zone) << c.x << ", " << c.y;
}

class Title : public TitleFixture {};

TEST_F(Title, PressInsideStartResetsTheWorldAndReturnsOne) {
  gameWorld.score = 777;
  gameWorld.tickCount = 55;
  pressAt(266, 49);
  EXPECT_EQ(titleScreen(shellTitleLinks()), 1);
  EXPECT_EQ(gameWorld.score, 0);
  EXPECT_EQ(gameWorld.tickCount, 0);
  EXPECT_FALSE(peekMessage(nullptr));
}

TEST_F(Title, StartPressDoesNotBecomeAChargeInTheFirstTick) {
  pressAt(300, 30);
  inputScriptPress();  // the press was also latched by the event layer
  ASSERT_EQ(titleScreen(shellTitleLinks()), 1);
  inputScriptSetButton(false);
  EXPECT_FALSE(inputButtonHeld());
}

TEST_F(Title, PassesOutsideStartDoNotStart) {
  struct Case {
    const char* what;
    bool down, latched;
    int32_t x, y;
  };
  const Case cases[] = {
      {"button up over START", false, false, 290, 37},
      {"between the zones", true, false, 290, 57},
      {"left of the zones", true, false, 265, 37},
      {"elsewhere on the picture", true, false, 40, 200},
  };
  enterTitle();
  for (const Case& c : cases) {
    inputScriptSetCursor(clientOrigin.x + c.x, clientOrigin.y + c.y);
    inputScriptSetButton(c.down);
    if (c.latched) inputScriptPress();
    bool start = false;
    EXPECT_TRUE(runTitlePass(shellTitleLinks(), &start)) << c.what;
    EXPECT_FALSE(start) << c.what;
  }
}

// The loop waits between passes, so a click can begin and end inside one wait.
TEST_F(Title, ClickThatCameAndWentBetweenPassesStarts) {
  enterTitle();
  inputScriptSetCursor(clientOrigin.x + 290, clientOrigin.y + 37);
  inputScriptSetButton(false);
  inputScriptPress();
  bool start = false;
  EXPECT_TRUE(runTitlePass(shellTitleLinks(), &start));
  EXPECT_TRUE(start);
  EXPECT_FALSE(inputButtonHeld()) << "the pass used up the press";
}

// A click during the game-over fall, aimed at a jump, must not skip the
// title screen; a click once it shows counts, and so does a held button.
TEST_F(Title, OnlyClicksMadeOnceTheScreenShowsCount) {
  struct Case {
    const char* what;
    bool notedBefore, queuedBefore, queuedAfter, held;
    bool starts;
  };
  const Case cases[] = {
      {"press noted before the entry", true, false, false, false, false},
      {"press still in the event queue at the entry", false, true, false, false, false},
      {"press after the entry", false, false, true, false, true},
      {"press before the entry, button still held", true, true, false, true, true},
  };
  constexpr uint32_t gameId = 42;
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  setGameWindowId(gameId);
  SDL_Event press = {};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.windowID = gameId;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.state = SDL_PRESSED;
  for (const Case& c : cases) {
    inputScriptSetCursor(clientOrigin.x + 290, clientOrigin.y + 37);
    inputScriptSetButton(c.held);
    if (c.notedBefore) inputScriptPress();
    if (c.queuedBefore) {
      ASSERT_EQ(SDL_PushEvent(&press), 1) << c.what;
    }
    enterTitle();
    if (c.queuedAfter) {
      ASSERT_EQ(SDL_PushEvent(&press), 1) << c.what;
    }
    bool start = false;
    EXPECT_TRUE(runTitlePass(shellTitleLinks(), &start)) << c.what;
    EXPECT_EQ(start, c.starts) << c.what;
  }
  setGameWindowId(0);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(Title, ZonesFollowTheClientOrigin) {
  enterTitle();
  pressAt(290, 37);
  clientOrigin = PlatformPoint{400, 300};  // the window moved since the cursor was put there
  bool start = false;
  EXPECT_TRUE(runTitlePass(shellTitleLinks(), &start));
  EXPECT_FALSE(start);
  pressAt(290, 37);
  EXPECT_TRUE(runTitlePass(shellTitleLinks(), &start));
  EXPECT_TRUE(start);
}

TEST_F(Title, EscapeEndsTheTitleScreenWithoutAReset) {
  gameWorld.score = 321;
  pressAt(290, 37);  // the quit is met in the pump, before the button is read
  postMessage(MSG_KEYDOWN, keyEscape);
  EXPECT_EQ(titleScreen(shellTitleLinks()), 0);
  EXPECT_EQ(gameWorld.score, 321);
  EXPECT_TRUE(shutDownDone);
  Message m;
  ASSERT_TRUE(peekMessage(&m));
  EXPECT_EQ(m.type, MSG_QUIT);
  EXPECT_EQ(m.wParam, 0);
}

TEST(TitlePace, AboutSixtyPassesASecond) {
  clockScriptBegin(0xFFFFFFFFu - 400u);  // across the wrap, too
  PassPace pace;
  beginPassPace(&pace);
  uint32_t begun = clockNow();
  for (int i = 0; i < 120; ++i) {
    clockScriptAdvance(2);  // a cheap pass, as when minimised
    waitForNextPass(&pace);
  }
  EXPECT_EQ(clockNow() - begun, 2'000u);
  clockScriptEnd();
}

TEST(TitlePace, SlowPassesAreNotSleptOnAndNotMadeUp) {
  clockScriptBegin(5'000);
  PassPace pace;
  beginPassPace(&pace);
  clockScriptAdvance(30);  // slower than a 60th of a second: no sleep
  waitForNextPass(&pace);
  EXPECT_EQ(clockNow(), 5'030u);
  clockScriptAdvance(2'000);  // a dialog was open
  waitForNextPass(&pace);
  EXPECT_EQ(clockNow(), 7'030u);
  // Then the pace starts afresh rather than racing through the missed passes.
  uint32_t begun = clockNow();
  for (int i = 0; i < 60; ++i) waitForNextPass(&pace);
  EXPECT_GE(clockNow() - begun, 990u);
  EXPECT_LE(clockNow() - begun, 1'000u);
  clockScriptEnd();
}

}  // namespace

// The quiet title sleeps between passes; a message must end the sleep.
TEST(TitleRest, AMessageEndsTheWaitAtOnce) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  clearMessages();
  setGameWindowId(4242);
  std::thread sender([] {
    SDL_Delay(50);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = 4242;
    e.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&e);
  });
  auto began = std::chrono::steady_clock::now();
  waitForMessage(10'000);
  auto waited = std::chrono::steady_clock::now() - began;
  sender.join();
  EXPECT_LT(waited, std::chrono::seconds(5));
  EXPECT_TRUE(peekMessage(nullptr));
  clearMessages();
  setGameWindowId(0);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A press of one pass's length, down and up while the title rests, still starts the game.
TEST_F(Title, APressAndReleaseWhileTheTitleRestsStarts) {
  clockScriptEnd();  // a real clock: the title rests between passes
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  setGameWindowId(4242);
  inputScriptSetCursor(clientOrigin.x + 290, clientOrigin.y + 37);
  inputScriptSetButton(false);
  std::thread presser([] {
    SDL_Delay(300);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = 4242;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    SDL_Delay(1000 / titlePassesPerSecond);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
  });
  EXPECT_EQ(titleScreen(shellTitleLinks()), 1);
  presser.join();
  setGameWindowId(0);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
