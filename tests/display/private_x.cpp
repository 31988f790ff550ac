/*
 * Runs Xvfb as a child process and points DISPLAY at it. startPrivateX learns the server's display
 * number through a pipe and keeps the pid and the former DISPLAY in the PrivateX. stopPrivateX
 * needs that same struct to end the child and restore the variable.
 */
#include "tests/display/private_x.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

bool startPrivateX(int width, int height, PrivateX* x) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    // Reached only if exec fails; _exit skips the exit handlers and buffers copied from the
    // parent.
    _exit(127);
  }
  // With the parent's write end closed, a child that dies causes end of file at once instead of a
  // full wait.
  close(fds[1]);
  // The server writes its display number once it takes connections; under a
  // loaded machine that can take a while.
  std::string number;
  for (;;) {
    pollfd p = {fds[0], POLLIN, 0};
    if (poll(&p, 1, 60000) <= 0) break;
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return false;
  }
  x->pid = pid;
  x->display = ":" + number;
  const char* before = std::getenv("DISPLAY");
  x->hadPrevious = before != nullptr;
  x->previous = before ? before : "";
  setenv("DISPLAY", x->display.c_str(), 1);
  return true;
}

void stopPrivateX(PrivateX* x) {
  if (x->pid > 0) {
    kill(x->pid, SIGTERM);
    // Reaps the child so that no zombie stays behind.
    waitpid(x->pid, nullptr, 0);
    x->pid = -1;
  }
  if (x->hadPrevious) setenv("DISPLAY", x->previous.c_str(), 1);
  else unsetenv("DISPLAY");
}
