// Pausing a running game (P, Pause, a lost focus with --user-folder): nothing
// moves while it is paused, and it goes on with the very ticks of a game that
// never paused, at a pace that starts afresh. Played on a scripted clock from
// a recorded game, so both runs get the same input tick for tick.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/clock.h"
#include "platform/clock_testing.h"
#include "platform/events.h"
#include "platform/events_testing.h"
#include "shell/main_loop.h"
#include "shell/main_loop_testing.h"
#include "shell/options.h"
#include "shell/pause.h"
#include "shell/replay_playback.h"
#include "shell/tick.h"
#include "shell/window_proc.h"

namespace {

struct Row {
  int32_t tick, score, x, y, power, cloud;
  uint32_t random;
  bool operator==(const Row& o) const {
    return tick == o.tick && score == o.score && x == o.x && y == o.y && power == o.power && cloud == o.cloud &&
           random == o.random;
  }
};

Row rowOf(const World& w) {
  return Row{w.tickCount, w.score, w.playerX, w.playerY, w.power, w.cloudX[2][1], w.randomState};
}

std::vector<Row> rows;
std::vector<uint32_t> starts;
int pauseAt = -1, resumeAfterPasses = 0, quitAfter = 0, pausedPasses = 0;
Row rowAtPause{};
bool stillWhilePaused = true;

void rowTick() {
  runGameTick();
  rows.push_back(rowOf(gameWorld));
  starts.push_back(clockNow());
  if (static_cast<int>(rows.size()) - 1 == pauseAt) {
    postMessage(MSG_KEYDOWN, 'P');
    rowAtPause = rows.back();
  }
  if (static_cast<int>(rows.size()) == quitAfter) postQuitMessage(0);
}

void pausedPass() {
  ++pausedPasses;
  if (!(rowOf(gameWorld) == rowAtPause)) stillWhilePaused = false;
  // The Pause key resumes as P does.
  if (pausedPasses == resumeAfterPasses) postMessage(MSG_KEYDOWN, keyPause);
}

class Pause : public ::testing::Test {
 protected:
  void SetUp() override {
    rows.clear();
    starts.clear();
    pauseAt = -1;
    pausedPasses = 0;
    stillWhilePaused = true;
    clearMessages();
    shutDownDone = false;
    setWindowProc(windowProc);
  }
  void TearDown() override {
    endPlayback();
    setGameRunning(false);
    setTickProc(nullptr);
    setPausedPassProc(nullptr);
    clockScriptEnd();
    clearMessages();
    resetOptions();
  }
  // Plays the first `ticks` ticks of the recorded long game.
  void play(int ticks) {
    clearMessages();  // the last run's quit is posted again for a next pump
    endPlayback();
    clockScriptBegin(40'000);
    ASSERT_TRUE(loadPlayback(NUBILO_SOURCE_DIR "/bench/long_game.replay", stderr));
    ASSERT_TRUE(startPlayback());
    setTickProc(rowTick);
    setPausedPassProc(pausedPass);
    quitAfter = ticks;
    EXPECT_EQ(runMainLoop(), 0);
  }
};

TEST_F(Pause, HoldsTheGameStillAndResumesWithTheSameTicksAtAFreshPace) {
  play(80);
  const std::vector<Row> unpaused = rows;
  const std::vector<uint32_t> unpausedStarts = starts;
  ASSERT_EQ(unpaused.size(), 80u);
  EXPECT_EQ(pausedPasses, 0);

  rows.clear();
  starts.clear();
  pauseAt = 30;
  resumeAfterPasses = 150;  // 3 s
  play(80);
  EXPECT_EQ(pausedPasses, resumeAfterPasses);
  EXPECT_TRUE(stillWhilePaused) << "something moved while paused";
  ASSERT_EQ(rows.size(), unpaused.size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(rows[i] == unpaused[i]) << "tick " << i;
  // The tick after the pause runs when the player resumes, the next one a
  // slot later: the paused time is not made up with extra ticks.
  const uint32_t paused = starts[31] - starts[30];
  EXPECT_GE(paused, resumeAfterPasses * pausedPassMs);
  EXPECT_LE(starts[32] - starts[31], paceSlotMs);
  for (size_t i = 33; i < starts.size(); ++i) EXPECT_EQ(starts[i] - starts[i - 1], paceSlotMs) << "tick " << i;
  EXPECT_NEAR(static_cast<double>(starts.back() - starts[31]),
              static_cast<double>(unpausedStarts.back() - unpausedStarts[31]), paceSlotMs);
}

TEST_F(Pause, ALostFocusPausesOnlyTheInstalledGame) {
  const struct {
    bool userFolder, running;
    Message message;
    bool pauses;
  } cases[] = {
      {false, true, {MSG_ACTIVATEAPP, 0}, false}, {true, true, {MSG_ACTIVATEAPP, 0}, true},
      {true, true, {MSG_MINIMIZE, 0}, true},      {false, true, {MSG_MINIMIZE, 0}, false},
      {true, false, {MSG_ACTIVATEAPP, 0}, false}, {true, true, {MSG_ACTIVATEAPP, 1}, false},
      {false, true, {MSG_KEYDOWN, 'P'}, true},    {false, false, {MSG_KEYDOWN, 'P'}, false},
      {false, true, {MSG_KEYDOWN, keyPause}, true},
  };
  for (const auto& c : cases) {
    useUserFolder = c.userFolder;
    setGameRunning(c.running);
    dispatchMessage(&c.message);
    EXPECT_EQ(gamePaused(), c.pauses) << c.message.type << " " << c.message.wParam << " user folder " << c.userFolder;
    // Focus coming back does not resume: the player does, with P.
    Message back = {MSG_ACTIVATEAPP, 1};
    dispatchMessage(&back);
    EXPECT_EQ(gamePaused(), c.pauses);
    setGameRunning(false);
    EXPECT_FALSE(gamePaused()) << "a game that ends is paused no more";
  }
}

TEST_F(Pause, MTogglesTheSoundAndNeitherKeyStopsARecording) {
  ASSERT_TRUE(loadPlayback(NUBILO_SOURCE_DIR "/bench/long_game.replay", stderr));
  clockScriptBegin(0);
  ASSERT_TRUE(startPlayback());
  const bool before = soundMuted();
  Message m = {MSG_KEYDOWN, 'M'};
  dispatchMessage(&m);
  EXPECT_NE(soundMuted(), before);
  dispatchMessage(&m);
  EXPECT_EQ(soundMuted(), before);
  Message p = {MSG_KEYDOWN, 'P'};
  dispatchMessage(&p);
  dispatchMessage(&p);
  setTickProc(nullptr);
  runGameTick();
  EXPECT_TRUE(playbackActive()) << "M and P are no request to stop";
}

}  // namespace
