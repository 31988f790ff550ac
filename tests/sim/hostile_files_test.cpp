// Files that are not what they claim to be, named to the game's and the
// simulator's --replay, and a snapshot that cannot be written whole.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sim_runner.h"

namespace {

struct Ended {
  int status = -1;  // -1: still running at the deadline (then killed)
  double seconds = 0;
  long maxRssKb = 0;
  std::string err;
};

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a program with no display, input from /dev/null, waiting at most limit
// seconds. fileLimit, when not 0, caps the size of any file it writes.
Ended runProgram(const std::vector<std::string>& argv, double limit, rlim_t fileLimit = 0) {
  std::string errPath = scratchDir() + "/hostile-err.txt";
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int out = open("/dev/null", O_WRONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    unsetenv("DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (fileLimit) {
      signal(SIGXFSZ, SIG_IGN);  // a write past the cap fails with EFBIG, as on a full disk
      rlimit r{fileLimit, fileLimit};
      setrlimit(RLIMIT_FSIZE, &r);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  Ended ended;
  rusage usage{};
  for (;;) {
    int status = 0;
    pid_t got = wait4(pid, &status, WNOHANG, &usage);
    ended.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (got == pid) {
      ended.status = status;
      break;
    }
    if (ended.seconds > limit) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ended.maxRssKb = usage.ru_maxrss;
  ended.err = readWhole(errPath);
  return ended;
}

// /dev/zero used to grow to 2 GB before "malformed header"; a FIFO hung
// before any window (and a signal then gave 143).
TEST(HostileReplay, GameAndSimulatorRefuseWhatIsNoRecordingAtOnce) {
  const std::string fifo = scratchDir() + "/hostile.fifo";
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string big = scratchDir() + "/hostile-big.replay";
  std::ofstream(big) << "# seed 1 score 0\n";
  ASSERT_EQ(truncate(big.c_str(), 17 << 20), 0);  // sparse: no disk used
  const std::string longLine = scratchDir() + "/hostile-long.replay";
  std::ofstream(longLine) << "# seed 1 score 0" << std::string(300, ' ') << "\n0 0 0\n";
  const struct {
    std::string file, said;
  } cases[] = {
      {"/dev/zero", "/dev/zero: not a regular file"},
      {fifo, fifo + ": not a regular file"},
      {big, big + ": larger than 16 MB"},
      {longLine, "malformed header"},
  };
  for (const char* program : {NUBILO_GAME_PATH, NUBILO_SIM_PATH}) {
    for (const auto& c : cases) {
      Ended e = runProgram({program, "--replay", c.file}, 30);
      ASSERT_NE(e.status, -1) << program << " " << c.file << " still running after 30 s";
      ASSERT_TRUE(WIFEXITED(e.status)) << program << " " << c.file << ": status " << e.status;
      EXPECT_EQ(WEXITSTATUS(e.status), 2) << program << " " << c.file << ": " << e.err;
      EXPECT_LT(e.seconds, 3.0) << program << " " << c.file;
      EXPECT_LT(e.maxRssKb, 200 * 1024) << program << " " << c.file;
      EXPECT_NE(e.err.find(c.said), std::string::npos) << program << " " << e.err;
      EXPECT_EQ(std::count(e.err.begin(), e.err.end(), '\n'), 1) << e.err;
    }
  }
  std::remove(fifo.c_str());
  std::remove(big.c_str());
  std::remove(longLine.c_str());
}

// A full disk used to give exit code 0 and an empty file.
TEST(HostileSnapshot, AFullDiskIsOneLineAndExitCodeTwoAndLeavesTheOldPicture) {
  const std::string ticks = scratchDir() + "/hostile-ticks.replay";
  std::ofstream(ticks) << "# seed 1 score 0\n0 0 0\n0 0 0\n0 0 0\n";
  const std::string png = scratchDir() + "/hostile-frame.png";
  std::ofstream(png) << "old picture";
  const struct {
    const char* what;
    std::string file;
    rlim_t fileLimit;
  } cases[] = {
      {"a device that is full", "/dev/full", 0},
      {"a file past the size the disk allows", png, 1000},
  };
  for (const auto& c : cases) {
    Ended e = runProgram({NUBILO_SIM_PATH, "--replay", ticks, "--snapshot", "2", c.file}, 60, c.fileLimit);
    if (e.status == 512 && e.err.find("display") != std::string::npos) GTEST_SKIP() << e.err;
    ASSERT_TRUE(WIFEXITED(e.status)) << c.what << ": status " << e.status;
    EXPECT_EQ(WEXITSTATUS(e.status), 2) << c.what << ": " << e.err;
    EXPECT_NE(e.err.find("cannot write snapshot " + c.file + ": "), std::string::npos) << c.what << ": " << e.err;
    EXPECT_EQ(std::count(e.err.begin(), e.err.end(), '\n'), 1) << e.err;
  }
  EXPECT_EQ(readWhole(png), "old picture");
  // No temporary left beside it.
  std::system(("ls " + scratchDir() + " | grep -c '^hostile-frame.png.*tmp$' > " + scratchDir() + "/hostile-ls.txt")
                  .c_str());
  EXPECT_EQ(readWhole(scratchDir() + "/hostile-ls.txt"), "0\n");
  std::remove(png.c_str());
  std::remove(ticks.c_str());
}

}  // namespace
