// Stand-ins tests put in place of the system's name lookups and ports.
#pragma once
#include <cstdint>

// A lookup answers true with the address, or false with the resolver's
// error code in *error; it runs on a thread of its own. Null puts the
// system's lookup back.
typedef bool (*NetNameLookup)(const char* name, uint32_t* address, int* error);
typedef bool (*NetAddressLookup)(uint32_t address, uint32_t* first, int* error);
typedef bool (*NetServiceLookup)(const char* service, const char* protocol, uint16_t* port);
void netSetResolver(NetNameLookup byName, NetAddressLookup byAddress);
void netSetServiceLookup(NetServiceLookup lookup);
// Maps the port a connection asks for (host byte order) to the one it is
// made to, so a test can listen on a free port; null dials what was asked.
typedef uint16_t (*NetPortMap)(uint16_t port);
void netSetPortMap(NetPortMap map);
