// Ending the real game while its X server is stopped: the game sits inside
// the display library, where a close request is never taken.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/support/private_x.h"

namespace {

using Clock = std::chrono::steady_clock;

class StoppedDisplay : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    char name[] = "/tmp/nubilo-end-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    ASSERT_TRUE(startPrivateX(1024, 768, &x)) << "Xvfb did not start";
  }
  void TearDown() override {
    if (game > 0) {
      kill(game, SIGKILL);
      waitpid(game, nullptr, 0);
    }
    if (x.server > 0) kill(x.server, SIGCONT);
    stopPrivateX(&x);
    std::system(("rm -rf " + folder).c_str());
  }
  // The exit status, or -1 when the game still runs after seconds.
  int waitForExit(double seconds) {
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(game, &status, WNOHANG) == 0) {
      if (Clock::now() > until) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    game = -1;
    return status;
  }

  std::string folder;
  PrivateX x;
  pid_t game = -1;
};

// One signal: the game has its 2 s to close, then ends anyway. Two signals:
// the second ends it at once. Either way with exit code 0.
TEST_P(StoppedDisplay, EndSignalsStillEndTheGame) {
  const int signals = GetParam();
  game = startOn(x, folder, {NUBILO_GAME_PATH}, {});
  ASSERT_GT(game, 0);
  ASSERT_NE(windowOf(x, game, 60), 0u) << "no game window";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the title screen is up
  ASSERT_EQ(kill(x.server, SIGSTOP), 0);
  ASSERT_EQ(kill(game, SIGTERM), 0);
  auto last = Clock::now();
  if (signals == 2) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(waitpid(game, nullptr, WNOHANG), 0) << "ended by the first signal, with nothing to show";
    ASSERT_EQ(kill(game, SIGHUP), 0);
    last = Clock::now();
  }
  int status = waitForExit(30);
  double seconds = std::chrono::duration<double>(Clock::now() - last).count();
  ASSERT_NE(status, -1) << "the game still runs 30 s after the signal";
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The 2 s bound came 1.8 s after the second signal; at once is well before.
  if (signals == 2) EXPECT_LT(seconds, 1.2);
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedDisplay, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 1 ? "One" : "Two");
                         });

}  // namespace
