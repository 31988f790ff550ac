// The real program against a display server that accepts the connection and
// never answers: start-up gives up within its bound, and a termination signal
// ends it at once meanwhile. Also what a signal does once the game runs.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "platform/end_signals.h"
#include "platform/end_signals_testing.h"
#include "platform/events.h"
#include "platform/events_testing.h"
#include "shell/best_score.h"
#include "shell/tick.h"
#include "shell/window_proc.h"
#include "tests/support/scratch_dir.h"
#include "view/game_window.h"
#include "world/world.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A listening TCP socket on an X display's port that never says a word: the
// kernel completes the connection and the client waits for the server's
// greeting for good. Display number in *display, -1 when none could be had.
int silentDisplayServer(int* display) {
  std::mt19937 random(static_cast<unsigned>(getpid()));
  for (int tries = 0; tries < 50; ++tries) {
    int number = 200 + static_cast<int>(random() % 3000);
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(6000 + number));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && listen(fd, 8) == 0) {
      *display = number;
      return fd;
    }
    if (fd >= 0) close(fd);
  }
  *display = -1;
  return -1;
}

// The game started in the current folder on that display.
pid_t startGame(int display) {
  std::string exe = std::string(NUBILO_BUILD_DIR) + "/nubilo-mini";
  pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", ("127.0.0.1:" + std::to_string(display)).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The exit status, or -1 when the game was still running at the deadline (it is then killed).
int waitForExit(pid_t pid, Clock::duration limit) {
  auto deadline = Clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status;
}

class SilentDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(enterScratchDir(&scratch, "nubilo-silent"));
    server = silentDisplayServer(&display);
    ASSERT_GE(server, 0) << "no free display port";
  }
  void TearDown() override {
    if (server >= 0) close(server);
    ASSERT_TRUE(leaveScratchDir(&scratch));
  }
  // True once the game has connected, so it is past its first instructions.
  bool waitForConnection(pid_t game, Clock::duration limit) {
    auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline && kill(game, 0) == 0) {
      int c = accept(server, nullptr, nullptr);
      if (c >= 0) {
        connections.push_back(c);  // held open and silent
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  ScratchDir scratch;
  int server = -1, display = -1;
  std::vector<int> connections;
};

TEST_F(SilentDisplay, StartUpGivesUpWithinItsBoundAndExitsWithOne) {
  auto started = Clock::now();
  pid_t pid = startGame(display);
  ASSERT_GT(pid, 0);
  // The bound is 5 s; the rest is room for a loaded machine.
  int status = waitForExit(pid, std::chrono::seconds(30));
  double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  for (int c : connections) close(c);
  ASSERT_NE(status, -1) << "still hanging after " << seconds << " s";
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_GE(seconds, 4.5) << "gave up before the bound";
  EXPECT_NE(readText("err.txt").find("Can't create DirectDraw Object"), std::string::npos) << readText("err.txt");
}

class SignalInStartUp : public SilentDisplay, public ::testing::WithParamInterface<int> {};

TEST_P(SignalInStartUp, EndsTheProgramAtOnceWithExitCodeZero) {
  pid_t pid = startGame(display);
  ASSERT_GT(pid, 0);
  bool connected = waitForConnection(pid, std::chrono::seconds(30));
  ASSERT_TRUE(connected) << "the game never reached the display";
  kill(pid, GetParam());
  int status = waitForExit(pid, std::chrono::seconds(30));
  for (int c : connections) close(c);
  ASSERT_NE(status, -1) << "the signal was ignored";
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalInStartUp, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "Term" : info.param == SIGINT ? "Int" : "Hangup");
                         });

// Once the game runs, a signal is a close request for the next message pump.
// The game-over fall pumps nothing, so a signal during it lets the game save
// the score first and closes the window at the title screen.
TEST(SignalInPlay, HangupDuringTheFallSavesTheScoreThenCloses) {
  ScratchDir scratch;
  ASSERT_TRUE(enterScratchDir(&scratch, "nubilo-hangup"));
  installEndSignals();
  endSignalsAsRequests();
  // A loaded machine may take longer than the game's 2 s; the test would
  // then end early, as passed.
  endSignalBoundMs = 60000;
  setWindowProc(windowProc);
  clearMessages();
  shutDownDone = false;
  bestScore = 10;
  runBest = 0;
  gameWorld.score = 300;
  raise(SIGHUP);
  finishGame();  // what follows the fall: bookkeeping, saving, the title screen
  Message m = {};
  EXPECT_TRUE(peekMessage(&m));
  EXPECT_EQ(m.type, MSG_QUIT) << "the title screen closed the window and handed the quit on";
  EXPECT_EQ(m.wParam, 0);
  EXPECT_EQ(readText(bestScoreFile), std::string("\x2C\x01\x00\x00", 4));
  releaseEndSignals();
  setWindowProc(nullptr);
  clearMessages();
  ASSERT_TRUE(leaveScratchDir(&scratch));
}

}  // namespace
