/*
 * Wraps IPv4 name lookups and TCP sockets so that lookups, connects, sends and receives give up at
 * a caller's deadline, a millisecond count on the monotonic clock. Lookups cannot be interrupted,
 * so each runs on a detached thread that boundedLookup waits for and may abandon; socket calls
 * wait in waitFor first. Addresses and ports pass through in network byte order. Failures leave a
 * code in the shared lastError, which holds resolver codes after lookups and errno values after
 * socket calls.
 */
#include "platform/net.h"
#include "platform/net_testing.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Set on failure and not cleared on success, so it means something only right after a call that
// failed.
int lastError = 0;

// Copies the address out, because the entry points into a buffer that the caller frees next.
bool firstAddress(const hostent* h, uint32_t* address) {
  if (!h || h->h_addrtype != AF_INET || h->h_length != 4 || !h->h_addr_list || !h->h_addr_list[0]) return false;
  std::memcpy(address, h->h_addr_list[0], 4);
  return true;
}

// The reentrant lookups: an abandoned lookup may still run beside the next one.
constexpr size_t lookupBufferSize = 64 * 1024;

bool systemLookupName(const char* name, uint32_t* address, int* error) {
  char* buffer = static_cast<char*>(std::malloc(lookupBufferSize));
  if (!buffer) {
    *error = NO_RECOVERY;
    return false;
  }
  hostent entry{};
  hostent* h = nullptr;
  *error = 0;
  gethostbyname_r(name, &entry, buffer, lookupBufferSize, &h, error);
  bool found = firstAddress(h, address);
  std::free(buffer);
  return found;
}

bool systemLookupAddress(uint32_t address, uint32_t* first, int* error) {
  char* buffer = static_cast<char*>(std::malloc(lookupBufferSize));
  if (!buffer) {
    *error = NO_RECOVERY;
    return false;
  }
  hostent entry{};
  hostent* h = nullptr;
  *error = 0;
  gethostbyaddr_r(&address, 4, AF_INET, &entry, buffer, lookupBufferSize, &h, error);
  bool found = firstAddress(h, first);
  std::free(buffer);
  return found;
}

bool systemServicePort(const char* service, const char* protocol, uint16_t* port) {
  const servent* s = getservbyname(service, protocol);
  if (!s) return false;
  *port = static_cast<uint16_t>(s->s_port);
  return true;
}

// The lookups in use, replaceable through the netSet functions; a null portMap leaves ports as
// they are.
NetNameLookup lookupName = systemLookupName;
NetAddressLookup lookupAddress = systemLookupAddress;
NetServiceLookup lookupService = systemServicePort;
NetPortMap portMap = nullptr;

NetDeadline now(void) {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<NetDeadline>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// One lookup on its own thread. Whichever side lets go last frees it: the
// caller at once when the lookup finished in time, the thread otherwise.
struct LookupJob {
  pthread_mutex_t lock;
  pthread_cond_t finished;
  bool done, abandoned;
  NetNameLookup byName;
  NetAddressLookup byAddress;
  char* name;
  uint32_t address;
  bool found;
  uint32_t result;
  int error;
};

void freeJob(LookupJob* job) {
  pthread_mutex_destroy(&job->lock);
  pthread_cond_destroy(&job->finished);
  std::free(job->name);
  std::free(job);
}

// Runs the lookup without the lock, then publishes the answer under it. abandoned is read in the
// same locked section that sets done, so exactly one side sees that it must free the job.
void runJob(LookupJob* job) {
  uint32_t result = 0;
  int error = 0;
  bool found = job->byName ? job->byName(job->name, &result, &error) : job->byAddress(job->address, &result, &error);
  pthread_mutex_lock(&job->lock);
  job->found = found;
  job->result = result;
  job->error = error;
  job->done = true;
  bool abandoned = job->abandoned;
  pthread_cond_signal(&job->finished);
  pthread_mutex_unlock(&job->lock);
  if (abandoned) freeJob(job);
}

void* lookupThread(void* arg) {
  runJob(static_cast<LookupJob*>(arg));
  return nullptr;
}

// Runs the job, waiting for it until the deadline.
bool boundedLookup(LookupJob* job, uint32_t* out, NetDeadline deadline) {
  pthread_mutex_init(&job->lock, nullptr);
  pthread_condattr_t attr;
  pthread_condattr_init(&attr);
  // The wait must use the clock that now() reads; by default it would be the wall clock, and the
  // deadline would mean nothing.
  pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
  pthread_cond_init(&job->finished, &attr);
  pthread_condattr_destroy(&attr);

  pthread_attr_t threadAttr;
  pthread_attr_init(&threadAttr);
  // Nobody joins the thread, as it may outlive the caller's wait.
  pthread_attr_setdetachstate(&threadAttr, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  bool started = pthread_create(&thread, &threadAttr, lookupThread, job) == 0;
  pthread_attr_destroy(&threadAttr);
  // Run here, the job is done before the wait below, which is then skipped; the deadline does not
  // bound this case.
  if (!started) runJob(job);  // no thread to spare: the lookup's own time-outs must do

  timespec until{};
  // A deadline of 12345 ms becomes 12 s and 345000000 ns.
  until.tv_sec = static_cast<time_t>(deadline / 1000);
  until.tv_nsec = static_cast<long>(deadline % 1000) * 1000000;
  pthread_mutex_lock(&job->lock);
  // Checked in a loop because a condition wait may wake without a signal.
  while (!job->done) {
    if (pthread_cond_timedwait(&job->finished, &job->lock, &until) == ETIMEDOUT) break;
  }
  bool done = job->done;
  // Once this is set and the lock let go, the thread may free the job at any moment, so everything
  // needed is copied out before the unlock.
  if (!done) job->abandoned = true;
  bool found = done && job->found;
  // A lookup that ran out of time reports TRY_AGAIN, the resolver's code for a temporary failure.
  int error = done ? job->error : TRY_AGAIN;
  uint32_t result = job->result;
  pthread_mutex_unlock(&job->lock);
  if (done) freeJob(job);
  if (found) {
    *out = result;
    return true;
  }
  lastError = error;
  return false;
}

LookupJob* newJob(void) { return static_cast<LookupJob*>(std::calloc(1, sizeof(LookupJob))); }

// Waits until the socket is ready for events or the deadline passes.
bool waitFor(NetSocket s, short events, NetDeadline deadline) {
  for (;;) {
    NetDeadline left = deadline - now();
    // A deadline already past fails with ETIMEDOUT without looking at the socket, even if it is
    // ready.
    if (left <= 0) break;
    pollfd p{s, events, 0};
    // Capped at a minute so the value fits poll's int; 150 s left takes waits of 60, 60 and 30 s.
    // A signal only starts another round with the time that remains.
    int n = poll(&p, 1, static_cast<int>(left > 60000 ? 60000 : left));
    // Errors and hang-ups also count as ready; the socket call that follows reports them.
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) {
      lastError = errno;
      return false;
    }
  }
  lastError = ETIMEDOUT;
  return false;
}

}  // namespace

NetDeadline netDeadlineAfter(int milliseconds) { return now() + milliseconds; }

int netLastError(void) { return lastError; }

uint32_t netParseDotted(const char* text) { return text ? inet_addr(text) : netAddressNone; }

bool netLookupName(const char* name, uint32_t* address, NetDeadline deadline) {
  if (!name || !address) {
    lastError = HOST_NOT_FOUND;
    return false;
  }
  // The thread may still read the name after the caller has returned, so the job owns a copy,
  // freed with it.
  char* copy = strdup(name);
  if (!copy) {
    lastError = NO_RECOVERY;
    return false;
  }
  LookupJob* job = newJob();
  if (!job) {
    std::free(copy);
    lastError = NO_RECOVERY;
    return false;
  }
  // The lookup is copied into the job, so a later netSetResolver does not affect one under way.
  // boundedLookup takes over the job.
  job->byName = lookupName;
  job->name = copy;
  return boundedLookup(job, address, deadline);
}

bool netLookupAddress(uint32_t address, uint32_t* first, NetDeadline deadline) {
  if (!first) {
    lastError = HOST_NOT_FOUND;
    return false;
  }
  LookupJob* job = newJob();
  if (!job) {
    lastError = NO_RECOVERY;
    return false;
  }
  job->byAddress = lookupAddress;
  job->address = address;
  return boundedLookup(job, first, deadline);
}

// Runs on the calling thread with no deadline, and leaves lastError as it was.
bool netServicePort(const char* service, const char* protocol, uint16_t* port) {
  return service && protocol && port && lookupService(service, protocol, port);
}

NetSocket netOpenTcp(void) {
  NetSocket s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s < 0) {
    lastError = errno;
    return netInvalidSocket;
  }
  return s;
}

bool netConnect(NetSocket s, uint32_t address, uint16_t port, NetDeadline deadline) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  // The map works on host order, hence the swap before and after it; without a map the port is
  // used as given.
  target.sin_port = portMap ? htons(portMap(ntohs(port))) : port;
  target.sin_addr.s_addr = address;
  int flags = fcntl(s, F_GETFL);
  // Non-blocking for the connect, which could otherwise outlast the deadline; the old flags are
  // put back below whatever the outcome.
  if (flags < 0 || fcntl(s, F_SETFL, flags | O_NONBLOCK) != 0) {
    lastError = errno;
    return false;
  }
  bool connected = connect(s, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0;
  if (!connected && errno != EINPROGRESS) {
    lastError = errno;
  } else if (!connected && waitFor(s, POLLOUT, deadline)) {
    int error = 0;
    socklen_t length = sizeof error;
    // Writable means only that the attempt has ended; SO_ERROR tells whether it succeeded.
    if (getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    connected = error == 0;
    if (!connected) lastError = error;
  }
  fcntl(s, F_SETFL, flags);
  return connected;
}

// May send less than size; the caller has to send the rest.
long netSend(NetSocket s, const void* data, size_t size, NetDeadline deadline) {
  if (!waitFor(s, POLLOUT, deadline)) return -1;
  // MSG_DONTWAIT keeps a blocking socket from waiting past the deadline, and MSG_NOSIGNAL turns a
  // closed connection into an error instead of SIGPIPE.
  ssize_t n = send(s, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n < 0) {
    lastError = errno;
    return -1;
  }
  return static_cast<long>(n);
}

// Returns what has arrived, up to size; 0 for a non-empty buffer means the other end has closed
// the stream.
long netReceive(NetSocket s, void* data, size_t size, NetDeadline deadline) {
  if (!waitFor(s, POLLIN, deadline)) return -1;
  ssize_t n = recv(s, data, size, MSG_DONTWAIT);
  if (n < 0) {
    lastError = errno;
    return -1;
  }
  return static_cast<long>(n);
}

void netClose(NetSocket s) {
  if (s != netInvalidSocket) close(s);
}

// Null for either one brings back the system's lookup.
void netSetResolver(NetNameLookup byName, NetAddressLookup byAddress) {
  lookupName = byName ? byName : systemLookupName;
  lookupAddress = byAddress ? byAddress : systemLookupAddress;
}

void netSetServiceLookup(NetServiceLookup lookup) { lookupService = lookup ? lookup : systemServicePort; }

void netSetPortMap(NetPortMap map) { portMap = map; }
