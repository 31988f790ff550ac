#include "platform/display_greeting.h"

#include <X11/Xauth.h>
#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

long long nowMs(void) {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Waits for events on fd until the deadline; false when they did not come.
bool waitFor(int fd, short events, long long deadline) {
  for (;;) {
    long long left = deadline - nowMs();
    if (left < 0) left = 0;
    pollfd p = {fd, events, 0};
    int n = poll(&p, 1, static_cast<int>(left));
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

// A local server listens on an abstract socket and on one in /tmp/.X11-unix;
// the display library tries them in that order. -2: refused, -3: the
// listener's queue is full.
int connectLocal(int number) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  for (bool abstract : {true, false}) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -3;
    sockaddr_un at = {};
    at.sun_family = AF_UNIX;
    std::memcpy(at.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    if (connect(fd, reinterpret_cast<sockaddr*>(&at), size) == 0) return fd;
    int error = errno;
    close(fd);
    if (error == EAGAIN) return -3;
  }
  return -2;
}

// The display's MIT cookie from the authority file, through libXau (loaded
// with libX11 already) as the display library looks it up; none is an empty
// name. False when it cannot be told or the display wants another kind.
bool cookieFor(int number, std::string* name, std::string* data) {
  static void* xau = dlopen("libXau.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!xau) return false;
  auto bestAuth = reinterpret_cast<decltype(&XauGetBestAuthByAddr)>(dlsym(xau, "XauGetBestAuthByAddr"));
  auto dispose = reinterpret_cast<decltype(&XauDisposeAuth)>(dlsym(xau, "XauDisposeAuth"));
  if (!bestAuth || !dispose) return false;
  char host[256];
  if (gethostname(host, sizeof host) != 0) return false;
  host[sizeof host - 1] = '\0';
  const std::string display = std::to_string(number);
  char mit[] = "MIT-MAGIC-COOKIE-1";
  char* types[] = {mit};
  const int typeLengths[] = {static_cast<int>(sizeof mit - 1)};
  Xauth* auth = bestAuth(FamilyLocal, static_cast<unsigned>(std::strlen(host)), host,
                         static_cast<unsigned>(display.size()), display.c_str(), 1, types, typeLengths);
  name->clear();
  data->clear();
  if (!auth) return true;
  name->assign(auth->name, auth->name_length);
  data->assign(auth->data, auth->data_length);
  dispose(auth);
  return *name == mit;
}

}  // namespace

bool parseDisplayAddress(const char* display, DisplayAddress* address) {
  if (!display) return false;
  const char* colon = std::strrchr(display, ':');
  if (!colon) return false;
  const std::string host(display, static_cast<size_t>(colon - display));
  const char* at = colon + 1;
  if (*at < '0' || *at > '9') return false;
  long number = 0;
  for (; *at >= '0' && *at <= '9'; ++at) {
    number = number * 10 + (*at - '0');
    if (number > 65535 - 6000) return false;
  }
  if (*at == '.') {
    ++at;
    if (*at < '0' || *at > '9') return false;
    while (*at >= '0' && *at <= '9') ++at;
  }
  if (*at != '\0') return false;
  if (!host.empty() && host != "unix") return false;
  address->number = static_cast<int>(number);
  return true;
}

int greetDisplay(const DisplayAddress& address, int milliseconds, int* held) {
  *held = -1;
  const long long deadline = nowMs() + milliseconds;
  // Authorised as the display library would be: a refused greeting would
  // cost the server a reset (some 20 ms) that the game's own connection
  // then waits for.
  std::string name, data;
  if (!cookieFor(address.number, &name, &data)) return -1;
  int fd = connectLocal(address.number);
  if (fd == -2) return 1;
  if (fd < 0) return -1;
  // Little-endian, protocol 11.0, then the authorisation's name and data,
  // each padded to four bytes.
  std::string setup = {'l',
                       0,
                       11,
                       0,
                       0,
                       0,
                       static_cast<char>(name.size() & 0xFF),
                       static_cast<char>(name.size() >> 8),
                       static_cast<char>(data.size() & 0xFF),
                       static_cast<char>(data.size() >> 8),
                       0,
                       0};
  setup += name + std::string((4 - name.size() % 4) % 4, '\0');
  setup += data + std::string((4 - data.size() % 4) % 4, '\0');
  if (send(fd, setup.data(), setup.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(setup.size())) {
    close(fd);
    return 1;
  }
  if (!waitFor(fd, POLLIN, deadline)) {
    close(fd);
    return 0;
  }
  *held = fd;
  return 1;
}
