// A ranking server stand-in on 127.0.0.1 for tests, and lookups that answer
// without DNS or the system's service table.
#pragma once
#include <cstdint>
#include <string>

// Listens on a free loopback port; -1 when it cannot.
int openListener(uint16_t* port);
// A bound port that refuses connections (nothing listens on it).
int openRefusingPort(uint16_t* port);
// A listener whose accept queue is full, so a further connection never
// completes; false when it cannot be made. Close both with closeFullQueue.
struct FullQueue {
  int listener;
  int fillers[4];
  uint16_t port;
};
bool openFullQueue(FullQueue* queue);
void closeFullQueue(FullQueue* queue);
// Accepts one connection and reads it to its end; false when none came.
// Bounded by poll time-outs so a broken client cannot hang the test.
bool receiveOne(int listener, std::string* bytes);
// True when a connection is already waiting; a blocking client that has
// returned has either connected by now or never will.
bool connectionWaiting(int listener);
void closeSocket(int fd);

// Resolver seam: "ranking.test" and 127.0.0.1 resolve to 127.0.0.1; any other
// name fails with HOST_NOT_FOUND, any other address likewise.
extern int nameLookups, addressLookups;
void useTestResolver(void);
// Lookups that hang until released, as a resolver without an answer does.
// hangingLookupsRunning counts those still inside the seam.
void useHangingResolver(void);
void releaseHangingResolver(void);
int hangingLookupsRunning(void);
// Service seam: "http" is servicePort (0: not listed). Port seam: every
// connection goes to connectPort; the port asked for lands in askedPort.
extern uint16_t servicePort, connectPort, askedPort;
void useTestPorts(void);
// Puts the system's lookups back.
void useSystemNet(void);

// A listening ranking server with the test lookups in place: "http" is port
// 80 and every connection lands on the listener. -1 when it cannot listen.
int openTestRankingServer(uint16_t* port);
