// A first connection to the X display, bounded in time: a server that
// accepts the connection and never answers would otherwise hold start-up for
// good inside the window system's own connect.
#pragma once

// False only when the display SDL would use (X11, named by DISPLAY) did not
// answer within the bound. A refused or failed connection counts as an answer:
// the window system reports those itself.
bool displayAnswersWithin(int milliseconds);
// Closes the probe's connection, held open until the window system has made
// its own: an X server whose last client leaves resets, and the next
// connection would wait for that.
void endDisplayProbe(void);
