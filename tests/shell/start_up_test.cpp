// Start-up, play and shutdown of the whole program under the test's X server,
// with the clock and the mouse scripted.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/surfaces.h"
#include "platform/clock.h"
#include "platform/clock_testing.h"
#include "platform/dialog/msgbox.h"
#include "platform/dialog/msgbox_testing.h"
#include "platform/events.h"
#include "platform/events_testing.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/input_testing.h"
#include "shell/best_score.h"
#include "shell/main_loop.h"
#include "shell/main_loop_testing.h"
#include "shell/replay_playback.h"
#include "shell/replay_record.h"
#include "shell/start_up.h"
#include "shell/tick.h"
#include "shell/window_proc.h"
#include "tests/support/scratch_dir.h"
#include "view/game_window.h"
#include "world/replay_format.h"
#include "world/world.h"

namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh working directory, a scripted clock and a scripted mouse.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(enterScratchDir(&scratch, "nubilo-run"));
    dir = scratch.path;
    clearMessages();
    clockScriptBegin(200'000);
    inputScriptBegin();
    messageBoxScriptBegin();
    gameWorld.score = 0;
    runBest = 0;
    bestScore = 0;
    ticks = 0;
    games = 0;
    escapeAtTick = -1;
    escapeAfterGames = -1;
    playbackTicks = 0;
    stopPlaybackAtTick = -1;
    setTickProc(countedTick);
  }
  void TearDown() override {
    // A window left open by the test goes the way Escape would take it.
    if (mainWindow) {
      Message close = {MSG_CLOSE, 0};
      dispatchMessage(&close);
    }
    // The game keeps its font for the whole run; a test process runs several.
    releaseFont(scoreFont);
    scoreFont = nullptr;
    setTickProc(nullptr);
    endPlayback();
    messageBoxScriptEnd();
    inputScriptEnd();
    clockScriptEnd();
    clearMessages();
    unsetenv("NUBILO_DISPLAY_DEPTH");
    ASSERT_TRUE(leaveScratchDir(&scratch));
  }
  // The button held over START, where the window opens without a frame.
  void holdStart() {
    inputScriptSetCursor(100 + 290, 50 + 37);
    inputScriptSetButton(true);
  }

  static void countedTick() {
    if (playbackActive()) {
      playbackTicks += 1;
      if (playbackTicks == stopPlaybackAtTick) stopPlayback();
    }
    runGameTick();
    ticks += 1;
    if (gameWorld.tickCount == 0) games += 1;  // a game over ran the title screen, which reset the world
    if (ticks == escapeAtTick || games == escapeAfterGames || ticks == 20'000) {
      postMessage(MSG_KEYDOWN, keyEscape);
    }
  }

  ScratchDir scratch;
  std::string dir;
  static inline int ticks = 0, games = 0, escapeAtTick = -1, escapeAfterGames = -1;
  // Ticks run while a recording was shown, and a way to end it at one of them.
  static inline int playbackTicks = 0, stopPlaybackAtTick = -1;
  static inline void (*stopPlayback)(void) = nullptr;
};

TEST_F(Program, EscapeOnTheFirstTitleScreenEndsWithExitCodeZero) {
  postMessage(MSG_KEYDOWN, keyEscape);
  ASSERT_EQ(startUp(), START_UP_DONE);
  ASSERT_EQ(windowSystemFailed(), false) << "needs the test's X server";
  EXPECT_EQ(mainWindow, nullptr) << "the window was destroyed";
  EXPECT_FALSE(displayExists()) << "the shutdown released the display";
  EXPECT_EQ(runMainLoop(), 0);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(gameWorld.score, 0);
}

TEST_F(Program, EscapeInPlayEndsInTheNextPumpWithNoFurtherTick) {
  holdStart();
  escapeAtTick = 5;
  ASSERT_EQ(startUp(), START_UP_DONE);
  ASSERT_NE(mainWindow, nullptr);
  EXPECT_EQ(runMainLoop(), 0);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(gameWorld.tickCount, 5);
  EXPECT_FALSE(displayExists());
  EXPECT_EQ(messageBoxScriptShown(), 0);
}

TEST_F(Program, GameOverRecordsTheScoreAndReturnsToTheTitle) {
  // Held over START all along: the boy charges but never jumps, rides to the
  // left edge and falls; the title screen then starts the next game at once.
  std::ofstream(bestScoreFile, std::ios::binary).write("\x02\x00\x00\x00", 4);
  holdStart();
  escapeAfterGames = 1;
  ASSERT_EQ(startUp(), START_UP_DONE);
  EXPECT_EQ(bestScore, 2);
  EXPECT_EQ(runMainLoop(), 0);
  ASSERT_EQ(games, 1);
  EXPECT_GT(runBest, 2);
  EXPECT_EQ(bestScore, runBest);
  std::string file = readText(bestScoreFile);
  ASSERT_EQ(file.size(), 4u);
  int32_t saved = static_cast<int32_t>(uint32_t(uint8_t(file[0])) | uint32_t(uint8_t(file[1])) << 8 |
                                       uint32_t(uint8_t(file[2])) << 16 | uint32_t(uint8_t(file[3])) << 24);
  EXPECT_EQ(saved, runBest);
  EXPECT_LT(ticks, 20'000);
}

TEST_F(Program, AGameIsRecordedTickForTickFromTheTitlesStart) {
  holdStart();
  escapeAfterGames = 1;
  ASSERT_EQ(startUp(), START_UP_DONE);
  EXPECT_EQ(runMainLoop(), 0);
  ASSERT_EQ(games, 1);
  Replay recorded;
  std::string error;
  ASSERT_TRUE(loadReplay(bestReplayFile, &recorded, &error)) << error;
  EXPECT_EQ(recorded.score, 0);
  EXPECT_EQ(static_cast<int>(recorded.ticks.size()), ticks) << "one line per tick of the game";
  for (const TickInput& t : recorded.ticks) {
    EXPECT_EQ(t.relX, 290);
    EXPECT_EQ(t.relY, 37);
    EXPECT_TRUE(t.button);
  }
}

TEST_F(Program, AReplaysFileInThePlaceOfTheFolderChangesNothingElse) {
  std::ofstream(replayFolder) << "mine";
  holdStart();
  escapeAfterGames = 2;
  testing::internal::CaptureStderr();
  ASSERT_EQ(startUp(), START_UP_DONE);
  EXPECT_EQ(runMainLoop(), 0);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(games, 2) << "the title screen started the next game";
  EXPECT_GT(bestScore, 0);
  std::string file = readText(bestScoreFile);
  ASSERT_EQ(file.size(), 4u);
  EXPECT_EQ(static_cast<int32_t>(uint32_t(uint8_t(file[0])) | uint32_t(uint8_t(file[1])) << 8), bestScore);
  EXPECT_EQ(readText(replayFolder), "mine");
  EXPECT_NE(errors.find("cannot save the replay"), std::string::npos) << errors;
}

// A recording shown in the window: how it ends, and what it leaves alone.
struct PlaybackCase {
  const char* name;
  int lines;                // idle ticks in the recording
  void (*stop)(void);       // what the player does, or null
  int calls;                // main-loop ticks while showing, the ending one included; 0: ends at the fall
};

void pressAKey(void) { postMessage(MSG_KEYDOWN, 'a'); }
void click(void) { inputScriptPress(); }

class Playback : public Program, public ::testing::WithParamInterface<PlaybackCase> {};

TEST_P(Playback, EndsAtTheTitleAndChangesNoScoreOrFile) {
  const PlaybackCase c = GetParam();
  std::ofstream(bestScoreFile, std::ios::binary).write("\xe8\x03\x00\x00", 4);  // 1000
  {
    std::ofstream recording("game.replay");
    recording << "# seed 5 score 0\n";
    for (int i = 0; i < c.lines; ++i) recording << "100 100 0\n";
  }
  testing::internal::CaptureStderr();
  ASSERT_TRUE(loadPlayback("game.replay", stderr));
  testing::internal::GetCapturedStderr();
  stopPlayback = c.stop;
  stopPlaybackAtTick = c.stop ? 10 : -1;
  holdStart();  // the title that follows starts a game of the player's at once
  escapeAfterGames = 1;
  ASSERT_TRUE(startUp());
  EXPECT_TRUE(playbackActive()) << "no title screen before the recording";
  EXPECT_EQ(runMainLoop(), 0);
  EXPECT_EQ(games, 1) << "the title screen came after the playback";
  if (c.calls == 0) {
    EXPECT_GT(playbackTicks, 10);
    EXPECT_LT(playbackTicks, c.lines) << "the fall ended it";
  } else {
    EXPECT_EQ(playbackTicks, c.calls);
  }
  EXPECT_EQ(runBest, 0) << "SEND would still post the run's own best";
  EXPECT_EQ(bestScore, 1000);
  EXPECT_EQ(readText(bestScoreFile), std::string("\xe8\x03\x00\x00", 4));
  EXPECT_NE(access(replayFolder, F_OK), 0) << "a playback is not recorded";
}

INSTANTIATE_TEST_SUITE_P(Ends, Playback,
                         // A key is seen by the next tick's pump, a click by
                         // the tick it came before.
                         ::testing::Values(PlaybackCase{"AtTheGameOver", 1000, nullptr, 0},
                                           PlaybackCase{"WhenTheLinesRunOut", 5, nullptr, 6},
                                           PlaybackCase{"OnAKey", 1000, pressAKey, 11},
                                           PlaybackCase{"OnAClick", 1000, click, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Program, RefusedDepthShowsItsMessageAndEndsAtTheFirstPump) {
  setenv("NUBILO_DISPLAY_DEPTH", "24", 1);
  ASSERT_EQ(startUp(), START_UP_DONE);
  EXPECT_EQ(messageBoxScriptShown(), 1);
  EXPECT_STREQ(messageBoxScriptText(), "ディスプレイの色数を16ビット以下に変えて下さい。");
  EXPECT_STREQ(messageBoxScriptCaption(), "");
  // Start-up went on through the first title screen, whose pump handed the
  // quit on without closing anything.
  EXPECT_NE(mainWindow, nullptr);
  EXPECT_TRUE(displayExists());
  EXPECT_EQ(runMainLoop(), 0);
  EXPECT_EQ(ticks, 0);
}

// The real program, where no display can be made.
TEST(Executable, DisplayFailureShowsTheMessageAndExitsWithOne) {
  const char* build = std::getenv("NUBILO_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  std::string exe = std::string(build) + "/nubilo-mini";
  ASSERT_EQ(access(exe.c_str(), X_OK), 0) << exe;
  ScratchDir scratch;
  ASSERT_TRUE(enterScratchDir(&scratch, "nubilo-fail"));
  std::string dir = scratch.path;
  std::string cmd = "SDL_VIDEODRIVER=nonexistent SDL_AUDIODRIVER=dummy timeout 20 '" + exe +
                    "' >out.txt 2>err.txt";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(readText(dir + "/err.txt").find("Can't create DirectDraw Object"), std::string::npos)
      << readText(dir + "/err.txt");
  EXPECT_NE(access((dir + "/NB.dat").c_str(), F_OK), 0) << "nothing else ran";
  ASSERT_TRUE(leaveScratchDir(&scratch));
}

}  // namespace
