#include "loopback.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

#include "platform/net.h"

int nameLookups = 0, addressLookups = 0;
// Kept in host byte order; service converts its answer to network order.
uint16_t servicePort = 0, connectPort = 0, askedPort = 0;

namespace {

// Limits each single wait, so receiveOne can take longer in total when data trickles in.
constexpr int waitMs = 5000;

// The address is zeroed, so bind sees port 0 and the kernel chooses a free one, which getsockname
// then reports.
int boundSocket(uint16_t* port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    close(fd);
    return -1;
  }
  *port = ntohs(a.sin_port);
  return fd;
}

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, waitMs) == 1;
}

bool byName(const char* name, uint32_t* address, int* error) {
  ++nameLookups;
  if (std::string(name) == "ranking.test") {
    *address = htonl(INADDR_LOOPBACK);
    return true;
  }
  *error = HOST_NOT_FOUND;
  return false;
}

bool byAddress(uint32_t address, uint32_t* first, int* error) {
  ++addressLookups;
  if (address == htonl(INADDR_LOOPBACK)) {
    *first = address;
    return true;
  }
  *error = HOST_NOT_FOUND;
  return false;
}

bool service(const char* name, const char* protocol, uint16_t* port) {
  if (std::string(name) != "http" || std::string(protocol) != "tcp" || servicePort == 0) return false;
  *port = htons(servicePort);
  return true;
}

// hangLock guards both hangOver and hanging.
std::mutex hangLock;
std::condition_variable hangReleased;
bool hangOver = false;
int hanging = 0;

bool hang(int* error) {
  std::unique_lock<std::mutex> lock(hangLock);
  ++hanging;
  hangReleased.wait(lock, [] { return hangOver; });
  --hanging;
  // Wakes releaseHangingResolver, which waits on the same condition variable for the count to
  // reach zero.
  hangReleased.notify_all();
  *error = HOST_NOT_FOUND;
  return false;
}

bool hangByName(const char*, uint32_t*, int* error) { return hang(error); }
bool hangByAddress(uint32_t, uint32_t*, int* error) { return hang(error); }

uint16_t mapPort(uint16_t port) {
  askedPort = port;
  return connectPort;
}

}  // namespace

int openListener(uint16_t* port) {
  int fd = boundSocket(port);
  if (fd >= 0 && listen(fd, 4) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Holding the bound socket open reserves the port, so no other program can start listening there.
int openRefusingPort(uint16_t* port) { return boundSocket(port); }

bool openFullQueue(FullQueue* queue) {
  // Marks every slot unused first, so closeFullQueue also works after an early failure.
  for (int& f : queue->fillers) f = -1;
  queue->listener = boundSocket(&queue->port);
  if (queue->listener < 0 || listen(queue->listener, 0) != 0) return false;
  // Connect until one stays pending: the queue is full from then on.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(queue->port);
  for (int& f : queue->fillers) {
    f = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (f < 0) return false;
    if (connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) continue;
    if (errno != EINPROGRESS) return false;
    pollfd p{f, POLLOUT, 0};
    // Silence for half a second means the connection is still pending. Any event moves on to the
    // next filler.
    if (poll(&p, 1, 500) == 0) return true;
  }
  return false;
}

void closeFullQueue(FullQueue* queue) {
  for (int& f : queue->fillers) closeSocket(f);
  closeSocket(queue->listener);
}

// The peer's close, a read error and a time-out all end the reading with true, so an accepted
// connection that sent nothing gives true and an empty string.
bool receiveOne(int listener, std::string* bytes) {
  bytes->clear();
  if (!readable(listener)) return false;
  int fd = accept(listener, nullptr, nullptr);
  if (fd < 0) return false;
  char buf[4096];
  while (readable(fd)) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    bytes->append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

bool connectionWaiting(int listener) {
  pollfd p{listener, POLLIN, 0};
  return poll(&p, 1, 0) == 1;
}

void closeSocket(int fd) {
  if (fd >= 0) close(fd);
}

void useTestResolver(void) {
  nameLookups = addressLookups = 0;
  netSetResolver(byName, byAddress);
}

void useHangingResolver(void) {
  {
    std::lock_guard<std::mutex> lock(hangLock);
    hangOver = false;
  }
  netSetResolver(hangByName, hangByAddress);
}

void releaseHangingResolver(void) {
  std::unique_lock<std::mutex> lock(hangLock);
  // Set before waiting, or the blocked lookups would not leave. It stays true, so a late lookup
  // returns at once.
  hangOver = true;
  hangReleased.notify_all();
  // The abandoned lookups leave the seam before the test's state goes away.
  hangReleased.wait(lock, [] { return hanging == 0; });
}

int hangingLookupsRunning(void) {
  std::lock_guard<std::mutex> lock(hangLock);
  return hanging;
}

void useTestPorts(void) {
  askedPort = 0;
  netSetServiceLookup(service);
  netSetPortMap(mapPort);
}

void useSystemNet(void) {
  netSetResolver(nullptr, nullptr);
  netSetServiceLookup(nullptr);
  netSetPortMap(nullptr);
}

int openTestRankingServer(uint16_t* port) {
  int listener = openListener(port);
  if (listener < 0) return -1;
  useTestResolver();
  useTestPorts();
  servicePort = 80;
  connectPort = *port;
  return listener;
}
