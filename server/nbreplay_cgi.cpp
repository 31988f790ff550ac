// nbreplay.cgi: the game sends it the recording of the game whose score it
// has just posted to nbranking.cgi; a recording the rules play to that score
// marks the entry verified. Run by the web server as a CGI program.
#include <cstdio>

#include "server/post_handler.h"

int main(int argc, char**) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: nbreplay.cgi (as a CGI program)\n");
    return 2;
  }
  printReply(handleRunPost(cgiRequest()), stdout);
  return 0;
}
