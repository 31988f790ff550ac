// Trace settings naming a FIFO that nobody reads: the game says so and goes
// on (opening one for writing used to wait for a reader for good).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "tests/support/private_x.h"

namespace {

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(TraceFifo, TheGameSaysSoAndGoesOn) {
  char name[] = "/tmp/nubilo-trace-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::string folder = name;
  ASSERT_EQ(mkfifo((folder + "/ticks").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((folder + "/start").c_str(), 0600), 0);
  {
    // A short recording: its game runs ticks (the tick trace), then the
    // title screen shows (the start trace).
    std::ofstream replay(folder + "/short.replay");
    replay << "# seed 1 score 0\n";
    for (int i = 0; i < 10; ++i) replay << "0 0 0\n";
  }
  PrivateX x;
  ASSERT_TRUE(startPrivateX(1024, 768, &x)) << "Xvfb did not start";
  pid_t game = startOn(x, folder, {NUBILO_GAME_PATH, "--replay", folder + "/short.replay"},
                       {"NUBILO_TICK_TRACE=" + folder + "/ticks", "NUBILO_START_TRACE=" + folder + "/start"});
  ASSERT_GT(game, 0);
  const std::string tick = "nubilo-mini: NUBILO_TICK_TRACE: " + folder + "/ticks: a FIFO nobody reads; not traced\n";
  const std::string start = "nubilo-mini: NUBILO_START_TRACE: " + folder + "/start: a FIFO nobody reads; not traced\n";
  std::string err;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    err = readText(folder + "/err.txt");
    if (err.find(tick) != std::string::npos && err.find(start) != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(err.find(tick), std::string::npos) << err;
  EXPECT_NE(err.find(start), std::string::npos) << err;
  // Still answering: the close request is taken by the title screen.
  kill(game, SIGTERM);
  int status = 0;
  for (int i = 0; i < 3000 && waitpid(game, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (waitpid(game, &status, WNOHANG) == 0) {
    kill(game, SIGKILL);
    waitpid(game, &status, 0);
    ADD_FAILURE() << "the game did not end";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  stopPrivateX(&x);
  std::system(("rm -rf " + folder).c_str());
}

}  // namespace
