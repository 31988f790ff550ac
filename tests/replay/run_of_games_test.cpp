// A run of several games played in the shell with scripted input, one after
// another in the one gameWorld as the game plays them, each recorded: every
// game's recording, not only the first, passes the ranking server's check,
// which plays it from a fresh World, and ends there with the game's score.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/clock_testing.h"
#include "platform/input_testing.h"
#include "server/replay_check.h"
#include "shell/best_score.h"
#include "shell/pause.h"
#include "shell/replay_record.h"
#include "shell/tick.h"
#include "tests/support/scratch_dir.h"
#include "view/game_window.h"
#include "world/world.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game recordings in replays/ (best.replay is a copy of one of them).
std::set<std::string> recordings(void) {
  std::set<std::string> names;
  std::error_code e;
  for (const auto& entry : fs::directory_iterator(replayFolder, e))
    if (entry.path().filename() != "best.replay") names.insert(entry.path().string());
  return names;
}

// A jump as the player makes it: the cursor at a window pixel, the button
// held for `hold` ticks from the first.
struct Jump {
  int32_t x, y;
  int hold;
};

// How long the world lets him live after that jump with no more input, and
// how far right he is then: the player's measure of a jump.
int lookAhead(World world, const Jump& jump) {
  constexpr int horizon = 60;
  for (int t = 0; t < horizon; ++t)
    if (stepTick(world, TickInput{jump.x, jump.y, t < jump.hold}).gameOver) return t;
  return horizon + world.playerX / 10;
}

// A player who, whenever he may jump, tries some jumps on a copy of the world
// and makes the best; from `quitAt` on he stops playing and rides to his end.
class Player {
 public:
  explicit Player(uint32_t seed) : pick(seed) {}
  void newGame(int32_t quit) {
    quitAt = quit;
    jump = Jump{0, 0, 0};
    since = 0;
  }
  TickInput next(const World& w) {
    const bool free = w.jumpReady == 1 && w.charging == 0 && w.stunTicks == 0 && since > jump.hold + 2;
    if (w.score < quitAt && (free || w.tickCount == 0)) {
      int best = -1;
      for (int k = 0; k < 24; ++k) {
        Jump j{(w.playerX + 20) / 2 + static_cast<int32_t>(pick() % 120) - 30,
               (w.playerY + 30) / 2 + static_cast<int32_t>(pick() % 140) - 70, k == 0 ? 0 : int(pick() % 13) + 1};
        int measure = lookAhead(w, j);
        if (measure > best) best = measure, jump = j;
      }
      since = 0;
    }
    const TickInput input{jump.x, jump.y, since < jump.hold};
    ++since;
    return input;
  }

 private:
  std::mt19937 pick;
  Jump jump{0, 0, 0};
  int since = 0;
  int32_t quitAt = 0;
};

struct PlayedGame {
  int32_t score;
  int64_t ticks;
  bool crowCarrying;  // the crow had him when it ended
  std::string recording;
};

class RunOfGames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(enterScratchDir(&scratch, "nubilo-run-of-games"));
    clockScriptBegin(0);
    inputScriptBegin();
    clientOrigin = PlatformPoint{0, 0};
    runBest = bestScore = 0;
  }
  void TearDown() override {
    dropRecording();
    inputScriptEnd();
    clockScriptEnd();
    ASSERT_TRUE(leaveScratchDir(&scratch));
  }
  // One game from START to the title: the shell's tick (runTick) with the
  // player's input, up to the title screen, which a test cannot sit in.
  PlayedGame playGame(Player& player, uint32_t seed, int32_t quitAt) {
    const std::set<std::string> before = recordings();
    // As START does.
    startNewGame(seed);
    beginRecording();
    player.newGame(quitAt);
    PlayedGame game{0, 0, false, ""};
    for (;;) {
      const TickInput wanted = player.next(gameWorld);
      inputScriptSetCursor(wanted.relX, wanted.relY);
      inputScriptSetButton(wanted.button);
      const TickResult result = stepTick(gameWorld, readTickInput());
      takeTickPress(result.controlTick);
      ++game.ticks;
      if (result.gameOver) break;
    }
    game.crowCarrying = gameWorld.crowCarry == 1;
    setGameRunning(false);
    runGameOverFall();
    settleGameOver();
    game.score = gameWorld.score;
    for (const std::string& name : recordings())
      if (!before.count(name)) game.recording = readText(name);
    return game;
  }
  ScratchDir scratch;
};

TEST_F(RunOfGames, EveryGamesRecordingVerifiesWithItsScore) {
  // Where each game stops being played: from the first tick (no input at
  // all) to past the score where the last hazard, the cow, comes in.
  const int32_t quitAt[] = {1400, 0, 4600, 1200, 300, 2600, 1100};
  // Seeded for a run that holds both games the last checks ask for.
  Player player(69);
  std::vector<PlayedGame> games;
  for (size_t g = 0; g < std::size(quitAt); ++g) games.push_back(playGame(player, 4000u + g, quitAt[g]));

  bool crowEndedOneBeforeTheLast = false, pastTheCow = false;
  for (size_t g = 0; g < games.size(); ++g) {
    SCOPED_TRACE("game " + std::to_string(g + 1));
    const PlayedGame& game = games[g];
    ASSERT_FALSE(game.recording.empty()) << "no recording written";
    const ReplayVerdict verdict = checkRecording(game.recording);
    EXPECT_TRUE(verdict.good) << verdict.reason;
    EXPECT_EQ(verdict.finalScore, game.score);
    EXPECT_EQ(verdict.ticks, game.ticks);
    if (game.crowCarrying && g + 1 < games.size()) crowEndedOneBeforeTheLast = true;
    if (game.score > 4000) pastTheCow = true;
  }
  // The run is worth checking only with games whose ends leave the most behind.
  EXPECT_TRUE(crowEndedOneBeforeTheLast) << "no game but the last ended in the crow's hold: choose other seeds";
  EXPECT_TRUE(pastTheCow) << "no game went past the cow's score: choose other seeds";
}

}  // namespace
