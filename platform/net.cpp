#include "platform/net.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

int lastError = 0;

bool firstAddress(const hostent* h, uint32_t* address) {
  if (!h || h->h_addrtype != AF_INET || h->h_length != 4 || !h->h_addr_list || !h->h_addr_list[0]) return false;
  std::memcpy(address, h->h_addr_list[0], 4);
  return true;
}

bool systemLookupName(const char* name, uint32_t* address, int* error) {
  const hostent* h = gethostbyname(name);
  *error = h_errno;
  return firstAddress(h, address);
}

bool systemLookupAddress(uint32_t address, uint32_t* first, int* error) {
  const hostent* h = gethostbyaddr(&address, 4, AF_INET);
  *error = h_errno;
  return firstAddress(h, first);
}

bool systemServicePort(const char* service, const char* protocol, uint16_t* port) {
  const servent* s = getservbyname(service, protocol);
  if (!s) return false;
  *port = static_cast<uint16_t>(s->s_port);
  return true;
}

NetNameLookup lookupName = systemLookupName;
NetAddressLookup lookupAddress = systemLookupAddress;
NetServiceLookup lookupService = systemServicePort;
NetPortMap portMap = nullptr;

}  // namespace

int netLastError(void) { return lastError; }

uint32_t netParseDotted(const char* text) { return text ? inet_addr(text) : netAddressNone; }

bool netLookupName(const char* name, uint32_t* address) {
  int error = 0;
  if (name && address && lookupName(name, address, &error)) return true;
  lastError = error;
  return false;
}

bool netLookupAddress(uint32_t address, uint32_t* first) {
  int error = 0;
  if (first && lookupAddress(address, first, &error)) return true;
  lastError = error;
  return false;
}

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

bool netConnect(NetSocket s, uint32_t address, uint16_t port) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = portMap ? htons(portMap(ntohs(port))) : port;
  target.sin_addr.s_addr = address;
  if (connect(s, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
    lastError = errno;
    return false;
  }
  return true;
}

long netSend(NetSocket s, const void* data, size_t size) {
  ssize_t n = send(s, data, size, MSG_NOSIGNAL);
  if (n < 0) {
    lastError = errno;
    return -1;
  }
  return static_cast<long>(n);
}

void netClose(NetSocket s) {
  if (s != netInvalidSocket) close(s);
}

void netSetResolver(NetNameLookup byName, NetAddressLookup byAddress) {
  lookupName = byName ? byName : systemLookupName;
  lookupAddress = byAddress ? byAddress : systemLookupAddress;
}

void netSetServiceLookup(NetServiceLookup lookup) { lookupService = lookup ? lookup : systemServicePort; }

void netSetPortMap(NetPortMap map) { portMap = map; }
