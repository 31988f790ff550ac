// scripts/postgres-here.sh, which ranking-server.sh --postgres-here runs: a
// private PostgreSQL in a folder, its URI printed, stopped cleanly on SIGTERM
// and started again on the same cluster.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "server/store.h"

extern char** environ;

namespace {

// A running script: its process and the read end of its standard output. stopHere reaps the one
// and closes the other.
struct Here {
  pid_t pid = -1;
  int out = -1;
};

bool startHere(const std::string& dir, Here* here) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::string script = NUBILO_SOURCE_DIR "/scripts/postgres-here.sh";
  const char* argv[] = {"bash", script.c_str(), dir.c_str(), nullptr};
  int spawned = posix_spawnp(&here->pid, "bash", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its write end; otherwise firstLine would never see end of file when the
  // script ends early.
  close(pipeFds[1]);
  here->out = pipeFds[0];
  return spawned == 0;
}

// The script's first line, within a minute.
std::string firstLine(const Here& here) {
  std::string text;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
    pollfd p{here.out, POLLIN, 0};
    // Waiting a second at a time lets the loop look at its deadline even when the script prints
    // nothing.
    if (poll(&p, 1, 1000) != 1) continue;
    char buf[256];
    ssize_t n = read(here.out, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  // Without a newline find gives npos, and substr then returns all that was read, which the failed
  // comparison will show.
  return text.substr(0, text.find('\n'));
}

// SIGTERM; the script's exit status, -1 when it did not end within 30 s.
int stopHere(Here* here) {
  kill(here->pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 3000; ++i) {
    if (waitpid(here->pid, &status, WNOHANG) == here->pid) {
      close(here->out);
      // A death by signal is reported as shells do, so SIGTERM (15) gives 143 and cannot pass for
      // a clean 0.
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    usleep(10000);
  }
  kill(here->pid, SIGKILL);
  waitpid(here->pid, &status, 0);
  close(here->out);
  return -1;
}

TEST(PostgresHere, PrintsAWorkingUriStopsCleanlyAndKeepsTheClusterForNextTime) {
  char folder[] = "/tmp/nubilo-pghere-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string dir = folder;
  std::string uri = "postgresql:///nubilo_ranking?host=" + dir;
  // Both rounds use the same folder, so the second has to start on the cluster that the first left
  // behind.
  for (int round = 0; round < 2; ++round) {
    Here here;
    ASSERT_TRUE(startHere(dir, &here));
    EXPECT_EQ(firstLine(here), "PostgreSQL for the ranking: " + uri) << "round " << round;
    std::string error;
    EXPECT_TRUE(storeOpen(uri.c_str(), &error)) << error;
    // The row is added in the first round only; finding exactly one row in the second shows that
    // it outlived the restart.
    if (round == 0) {
      EXPECT_EQ(storeAdd(Entry{5, "kept", "", ""}, "10.7.0.1", 1, 10, 60, nullptr), storeAdded);
    }
    std::vector<StoredEntry> rows;
    EXPECT_TRUE(storeTop(10, &rows, nullptr));
    EXPECT_EQ(rows.size(), 1u) << "round " << round;
    storeClose();
    EXPECT_EQ(stopHere(&here), 0) << "round " << round;
    // PostgreSQL removes postmaster.pid when it shuts down in order, so a file still there means
    // that it did not.
    EXPECT_NE(access((dir + "/postmaster.pid").c_str(), F_OK), 0) << "not stopped cleanly";
  }
  std::string remove = "rm -rf '" + dir + "'";
  EXPECT_EQ(std::system(remove.c_str()), 0);
}

}  // namespace
