/*
 * Runs Xvfb as a child process and starts programs against it through DISPLAY. startPrivateX must
 * succeed first, since the other calls rely on the display name it stores. usePrivateX changes
 * this process's own environment and stopPrivateX undoes that along with the server. Programs
 * begun with startOn are not tracked in PrivateX: the caller reaps them, usually through waitFor.
 */
#include "tests/support/private_x.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

bool startPrivateX(int width, int height, PrivateX* x) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    // The pipe's write end stays open across the exec, and the server is told its number.
    std::string fd = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Without -noreset a test's own SDL connection would wait on the reset
    // that the last client leaving starts.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // With this copy open, a server that died early would never show as end of file, and the loop
  // below would sit out its whole timeout.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return false;
  }
  // Stored before the wait so that stopPrivateX can end a server that never reported.
  x->server = pid;
  // The server writes its display number once it accepts clients; a loaded
  // machine may take a while.
  std::string number;
  pollfd p = {fds[0], POLLIN, 0};
  // The minute applies to each byte, not to the whole number. Reading "12" and a line feed gives
  // the display ":12".
  while (poll(&p, 1, 60'000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    stopPrivateX(x);
    return false;
  }
  x->display = ":" + number;
  return true;
}

void usePrivateX(PrivateX* x) {
  const char* before = std::getenv("DISPLAY");
  // Kept apart from the text so that an unset DISPLAY is unset again later, not set to empty. A
  // second call before stopPrivateX would save this server's own display as the previous one.
  x->hadPrevious = before != nullptr;
  x->previous = before ? before : "";
  x->pointed = true;
  setenv("DISPLAY", x->display.c_str(), 1);
}

// Can be repeated: the server id and the pointed flag are cleared as each part is undone.
void stopPrivateX(PrivateX* x) {
  if (x->server > 0) {
    kill(x->server, SIGTERM);
    waitpid(x->server, nullptr, 0);
    x->server = -1;
  }
  if (!x->pointed) return;
  x->pointed = false;
  if (x->hadPrevious) setenv("DISPLAY", x->previous.c_str(), 1);
  else unsetenv("DISPLAY");
}

pid_t startOn(const PrivateX& x, const std::string& dir, const std::vector<std::string>& argv,
              const std::vector<std::string>& settings) {
  pid_t pid = fork();
  if (pid == 0) {
    // Failures from here on happen in the child, after the caller has its pid. They show only as
    // exit code 126, or 127 when the exec fails.
    if (chdir(dir.c_str()) != 0) _exit(126);
    int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    setenv("DISPLAY", x.display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // putenv keeps the pointer it is given, hence the copy. Coming last, these settings can
    // override the ones above.
    for (const std::string& s : settings) putenv(strdup(s.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(strdup(a.c_str()));
    args.push_back(nullptr);
    // No PATH search takes place, and a relative program path counts from dir. argv must hold at
    // least the program.
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

std::string runOn(const PrivateX& x, const std::string& command, int* code) {
  std::string full = "DISPLAY=" + x.display + " " + command;
  FILE* p = popen(full.c_str(), "r");
  std::string out;
  if (!p) {
    if (code) *code = -1;
    return out;
  }
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  int status = pclose(p);
  if (code) *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

unsigned long windowOf(const PrivateX& x, pid_t pid, double seconds) {
  // Only this test's program runs on this server, so a search cannot meet a
  // window that another test closes meanwhile.
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    std::string found = runOn(x, "xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null");
    // Takes the first id printed; empty output parses as 0, meaning no window yet.
    unsigned long id = std::strtoul(found.c_str(), nullptr, 10);
    if (id != 0) return id;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return 0;
}

// Polls, because waitpid has no timeout of its own. After a false return the child is neither
// killed nor reaped.
bool waitFor(pid_t pid, int* status, bool untraced, double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(pid, status, WNOHANG | (untraced ? WUNTRACED : 0)) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}
