// libX11 is the one SDL loads, looked up at run time so the program does not
// link it itself.
#include "platform/display_probe.h"

#include <SDL.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/display_greeting.h"

namespace {

int heldSocket = -1;  // the greeted connection, held open
pid_t holder = -1;    // the child holding its connection open
int holdWrite = -1;   // closed to let it go

bool x11WouldBeUsed(void) {
  const char* display = SDL_getenv("DISPLAY");
  const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return display && *display && (!driver || !*driver || SDL_strcasecmp(driver, "x11") == 0);
}

long long nowMs(void) {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Waits for one byte on fd until the deadline; false when none came.
bool answeredBy(int fd, long long deadline) {
  for (;;) {
    long long left = deadline - nowMs();
    if (left < 0) left = 0;
    pollfd p = {fd, POLLIN, 0};
    int n = poll(&p, 1, static_cast<int>(left));
    if (n > 0) {
      char c;
      return read(fd, &c, 1) == 1;
    }
    if (n == 0 || errno != EINTR) return false;
  }
}

}  // namespace

// The server is greeted on a socket of our own where its address allows;
// otherwise the display library connects in a child process, not on a
// thread: once a process has made a thread, every character its streams read
// takes a lock, and the display library's start reads the input method's
// compose table (about a million characters) that way, a third more of the
// whole start.
bool displayAnswersWithin(int milliseconds) {
  endDisplayProbe();
  if (!x11WouldBeUsed()) return true;
  DisplayAddress address;
  if (parseDisplayAddress(SDL_getenv("DISPLAY"), &address)) {
    int greeted = greetDisplay(address, milliseconds, &heldSocket);
    if (greeted >= 0) return greeted == 1;
  }
  static void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return true;
  auto openDisplay = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(x11, "XOpenDisplay"));
  if (!openDisplay) return true;
  int answer[2], hold[2];
  if (pipe2(answer, O_CLOEXEC) != 0) return true;
  if (pipe2(hold, O_CLOEXEC) != 0) {
    close(answer[0]);
    close(answer[1]);
    return true;
  }
  pid_t child = fork();
  if (child == 0) {
    close(answer[0]);
    close(hold[1]);
    // A refused connection is an answer too. The connection stays open until
    // the parent lets go and goes with this process.
    openDisplay(nullptr);
    char done = 1;
    if (write(answer[1], &done, 1) != 1) _exit(1);
    char c;
    while (read(hold[0], &c, 1) < 0 && errno == EINTR) {
    }
    _exit(0);
  }
  close(answer[1]);
  close(hold[0]);
  if (child < 0) {
    close(answer[0]);
    close(hold[1]);
    return true;
  }
  bool answered = answeredBy(answer[0], nowMs() + milliseconds);
  close(answer[0]);
  holder = child;
  holdWrite = hold[1];
  if (!answered) {
    // A connect that never returns ends with its process.
    kill(child, SIGKILL);
    endDisplayProbe();
  }
  return answered;
}

void endDisplayProbe(void) {
  if (heldSocket >= 0) close(heldSocket);
  heldSocket = -1;
  if (holdWrite >= 0) close(holdWrite);
  holdWrite = -1;
  if (holder > 0) {
    while (waitpid(holder, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  holder = -1;
}

#else

bool displayAnswersWithin(int) { return true; }
void endDisplayProbe(void) {}

#endif
