// SIGINT, SIGTERM and SIGHUP end the game the way its close box does. Until
// the game can take them as a close request (all through start-up, where it
// may sit in a call that never returns) they end the process at once with
// exit code 0; after that the next message pump takes them as one. A second
// end signal, or a game still running 2 s after the first (stuck inside the
// display library, say, with the X server stopped), ends the process at once
// with exit code 0. Nothing is left half-saved: saves replace their file by
// rename.
#pragma once

// Installs the handlers, taking the signals over from SDL; once is enough,
// more calls change nothing.
void installEndSignals(void);
// From now on a signal becomes a close request.
void endSignalsAsRequests(void);
// True once for each request made since the last call.
bool takeEndRequest(void);
// Puts the signals back to their defaults and forgets a pending request and
// its 2 s bound (for tests that raise a signal in their own process).
void releaseEndSignals(void);
