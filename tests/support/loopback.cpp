/*
 * Puts loopback sockets into chosen states, swaps the program's lookups for scripted ones and runs
 * a small server on a thread. openTestRankingServer installs the lookups, sets the ports and
 * starts the thread; serveOne then queues each request it reads, and receiveOne takes it out on
 * the test's side. The queue and the replies have a mutex each, and serverStop is atomic. Close
 * one server before opening the next, because assigning to a std::thread that is still joinable
 * ends the process. Closing leaves the lookups installed until useSystemNet.
 */
#include "tests/support/loopback.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/net.h"
#include "platform/net_testing.h"

int nameLookups = 0, addressLookups = 0;
uint16_t servicePort = 0, connectPort = 0, askedPort = 0;

namespace {

constexpr int waitMs = 5000;

// The zeroed sin_port asks the kernel for a free port, and getsockname reads back which one it
// gave. *port is in host order; the caller owns the descriptor.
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

// The port goes back in network order, so 80 reads as 0x5000 on a little-endian machine.
bool service(const char* name, const char* protocol, uint16_t* port) {
  if (std::string(name) != "http" || std::string(protocol) != "tcp" || servicePort == 0) return false;
  *port = htons(servicePort);
  return true;
}

// Guards hangOver and hanging. The one condition variable works both ways: the release wakes the
// lookups, and a lookup on its way out wakes the release.
std::mutex hangLock;
std::condition_variable hangReleased;
bool hangOver = false;
int hanging = 0;

bool hang(int* error) {
  std::unique_lock<std::mutex> lock(hangLock);
  ++hanging;
  // The flag stays set after a release, so a late lookup passes straight through instead of
  // hanging.
  hangReleased.wait(lock, [] { return hangOver; });
  --hanging;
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

int openRefusingPort(uint16_t* port) { return boundSocket(port); }

bool openFullQueue(FullQueue* queue) {
  // Marking the slots first lets closeFullQueue run after a failure at any step.
  for (int& f : queue->fillers) f = -1;
  queue->listener = boundSocket(&queue->port);
  if (queue->listener < 0 || listen(queue->listener, 0) != 0) return false;
  // Connect until one stays pending: the queue is full from then on.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(queue->port);
  for (int& f : queue->fillers) {
    // Non-blocking, or connect itself would hang on the full queue this loop is trying to produce.
    f = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (f < 0) return false;
    if (connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) continue;
    if (errno != EINPROGRESS) return false;
    pollfd p{f, POLLOUT, 0};
    // Still not writable after 500 ms means the handshake is stuck, which is the state wanted. A
    // writable socket has taken a place or failed, so the next filler is tried; four without a
    // stuck one give false.
    if (poll(&p, 1, 500) == 0) return true;
  }
  return false;
}

void closeFullQueue(FullQueue* queue) {
  for (int& f : queue->fillers) closeSocket(f);
  closeSocket(queue->listener);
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
    // Cleared before the hooks go in, since an earlier release leaves it true and new lookups
    // would not hang.
    std::lock_guard<std::mutex> lock(hangLock);
    hangOver = false;
  }
  netSetResolver(hangByName, hangByAddress);
}

void releaseHangingResolver(void) {
  // The wait below gives this lock up while it sleeps; the lookups need it to wake and count
  // themselves out.
  std::unique_lock<std::mutex> lock(hangLock);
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

// The stand-in server: a thread that takes each connection, reads the
// request to its end, keeps it for the test and answers.
namespace {

std::thread serverThread;
std::atomic<bool> serverStop{false};
std::mutex receivedLock;
std::condition_variable receivedOne;
std::deque<std::string> received;
std::mutex replyLock;
std::string serverReply, runReply;

// The request is whole once its body and the line feed after it are in (a
// recording's post has none after its body).
bool requestComplete(const std::string& bytes) {
  size_t head = bytes.find("\n\n");
  if (head == std::string::npos) return false;
  size_t at = bytes.find("Content-Length:");
  // The 15 skips the header's name and colon. A match beyond the blank line belongs to the body
  // and counts as length 0, as does a missing header.
  size_t length = at == std::string::npos || at > head ? 0 : std::strtoul(bytes.c_str() + at + 15, nullptr, 10);
  bool lineFeedAfter = bytes.substr(0, bytes.find('\n')).find("nbreplay.cgi") == std::string::npos;
  // With the blank line at 40 and a length of 12, the request is whole at 40 + 2 + 12 + 1 = 55
  // bytes, or at 54 for a recording.
  return bytes.size() >= head + 2 + length + (lineFeedAfter ? 1 : 0);
}

void serveOne(int fd) {
  std::string bytes;
  char buf[4096];
  // Bounded: a client that stops mid-request is not waited for long.
  while (!requestComplete(bytes)) {
    pollfd p{fd, POLLIN, 0};
    // The 2 s limit restarts with each read. A request cut short is still queued and answered.
    if (poll(&p, 1, 2000) != 1) break;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
  }
  std::string reply;
  {
    std::lock_guard<std::mutex> lock(replyLock);
    bool run = bytes.substr(0, bytes.find('\n')).find("nbreplay.cgi") != std::string::npos;
    // Copied under the lock so that the write below does not hold up a test setting another reply.
    reply = run && !runReply.empty() ? runReply : serverReply;
  }
  {
    // Queued before the answer is written, so a client that has its reply can rely on the request
    // being there.
    std::lock_guard<std::mutex> lock(receivedLock);
    received.push_back(bytes);
    receivedOne.notify_all();
  }
  if (reply.empty()) {
    // Silent: hold the connection until the client lets go.
    for (;;) {
      // Short waits let the thread notice serverStop; otherwise closing the server would block in
      // join while a silent connection stays open.
      pollfd p{fd, POLLIN, 0};
      int ready = poll(&p, 1, 100);
      if (serverStop) break;
      if (ready == 1 && read(fd, buf, sizeof buf) <= 0) break;
    }
  } else if (write(fd, reply.data(), reply.size()) < 0) {
    // The client went away; nothing to tell.
  }
  close(fd);
}

// Connections are served one at a time, so a silent one keeps later ones in the listen queue. The
// 50 ms poll keeps accept from blocking past a stop.
void serve(int listener) {
  while (!serverStop) {
    pollfd p{listener, POLLIN, 0};
    if (poll(&p, 1, 50) != 1) continue;
    int fd = accept(listener, nullptr, nullptr);
    if (fd >= 0) serveOne(fd);
  }
}

}  // namespace

const char* const testServerAccepts = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nstored\n";

void setTestServerReply(const std::string& reply) {
  std::lock_guard<std::mutex> lock(replyLock);
  serverReply = reply;
  runReply.clear();
}

// An empty reply here falls back to the general one rather than to silence.
void setTestServerRunReply(const std::string& reply) {
  std::lock_guard<std::mutex> lock(replyLock);
  runReply = reply;
}

// The descriptor is ignored: requests come from the shared queue, oldest first. On a timeout
// *bytes is left empty.
bool receiveOne(int, std::string* bytes) {
  bytes->clear();
  std::unique_lock<std::mutex> lock(receivedLock);
  if (!receivedOne.wait_for(lock, std::chrono::milliseconds(waitMs), [] { return !received.empty(); }))
    return false;
  *bytes = received.front();
  received.pop_front();
  return true;
}

bool connectionWaiting(int) {
  std::lock_guard<std::mutex> lock(receivedLock);
  return !received.empty();
}

int openTestRankingServer(uint16_t* port) {
  int listener = openListener(port);
  if (listener < 0) return -1;
  useTestResolver();
  useTestPorts();
  // The client looks up and asks for port 80, while mapPort sends the connection to the free port
  // the listener got.
  servicePort = 80;
  connectPort = *port;
  setTestServerReply(testServerAccepts);
  {
    std::lock_guard<std::mutex> lock(receivedLock);
    // Requests nobody fetched from an earlier server must not be taken for this one's.
    received.clear();
  }
  // Reset before the thread starts, or after an earlier close it would leave its loop at once.
  serverStop = false;
  serverThread = std::thread(serve, listener);
  return listener;
}

void closeTestRankingServer(int listener) {
  serverStop = true;
  // Joined before the listener is closed, as the thread still polls and accepts on it. After a
  // failed open nothing is joinable and -1 is skipped.
  if (serverThread.joinable()) serverThread.join();
  closeSocket(listener);
}
