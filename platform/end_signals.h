// SIGINT, SIGTERM and SIGHUP end the game the way its close box does. Until
// the game can take them as a close request (all through start-up, where it
// may sit in a call that never returns) they end the process at once with
// exit code 0; after that the next message pump takes them as one.
#pragma once

// Installs the handlers, taking the signals over from SDL.
void installEndSignals(void);
// From now on a signal becomes a close request.
void endSignalsAsRequests(void);
// True once for each request made since the last call.
bool takeEndRequest(void);
