// The X display's greeting, asked for on a socket of our own: the cheapest
// proof that a server is there and answering, without the display library.
#pragma once

// A DISPLAY the greeting can reach: a local socket (":N", "unix:N"), with or
// without a screen (".S"). Anything else (TCP to a host, DECnet, a socket
// path) is left to the display library.
struct DisplayAddress {
  int number = 0;
};
bool parseDisplayAddress(const char* display, DisplayAddress* address);

// Connects and sends the connection setup request with the display's cookie
// from the authority file (or none, where it has none); any reply is an
// answer, as is a refused connection. 1: answered, with the connection in *held (-1 when
// there is none left to hold); 0: no answer within the bound; -1: the
// greeting could not be tried, ask the display library.
int greetDisplay(const DisplayAddress& address, int milliseconds, int* held);
