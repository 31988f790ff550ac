// Thin layer over POSIX sockets for one TCP connection whose every wait has a
// deadline. Addresses and ports are kept in network byte order, as the socket
// calls take them. The lookups can be replaced, so tests need neither DNS nor
// port 80.
#pragma once
#include <cstddef>
#include <cstdint>

typedef int NetSocket;
constexpr NetSocket netInvalidSocket = -1;
constexpr uint32_t netAddressNone = 0xFFFFFFFFu;

// A point on the monotonic clock, in milliseconds; every wait below ends by
// its deadline with the error ETIMEDOUT (TRY_AGAIN for a lookup).
typedef int64_t NetDeadline;
NetDeadline netDeadlineAfter(int milliseconds);

// The error code of the last failed call: the resolver's code after a lookup,
// errno otherwise.
int netLastError(void);

// A dotted IPv4 address; netAddressNone when the text is not one.
uint32_t netParseDotted(const char* text);
// Host lookups by name and by address; both answer the host's first IPv4
// address. A lookup still running at the deadline is left to finish on its
// own thread and counts as failed.
bool netLookupName(const char* name, uint32_t* address, NetDeadline deadline);
bool netLookupAddress(uint32_t address, uint32_t* first, NetDeadline deadline);
// A service's port from the system's service table; false when it is not listed.
bool netServicePort(const char* service, const char* protocol, uint16_t* port);

NetSocket netOpenTcp(void);
bool netConnect(NetSocket s, uint32_t address, uint16_t port, NetDeadline deadline);
// One send call once the socket can take data (never raising SIGPIPE); the
// bytes taken, or -1.
long netSend(NetSocket s, const void* data, size_t size, NetDeadline deadline);
// One receive call once data or the end has come; the bytes read (0 at the
// end), or -1.
long netReceive(NetSocket s, void* data, size_t size, NetDeadline deadline);
// Closes without shutdown; skipped for netInvalidSocket.
void netClose(NetSocket s);
