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
// The next request the test server took, waiting up to 5 s; false when
// none came.
bool receiveOne(int listener, std::string* bytes);
// True when the test server has taken a request not yet received: a client
// that has returned has either sent by now or never will.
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

// A ranking server on a thread of its own, with the test lookups in place:
// "http" is port 80 and every connection lands on it. It reads each request
// and answers with the reply set (testServerAccepts at first; "" keeps the
// connection open without a word). -1 when it cannot listen.
int openTestRankingServer(uint16_t* port);
void closeTestRankingServer(int listener);
extern const char* const testServerAccepts;
void setTestServerReply(const std::string& reply);
// A reply for posts to nbreplay.cgi alone, until the next setTestServerReply.
void setTestServerRunReply(const std::string& reply);
