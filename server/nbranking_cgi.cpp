// nbranking.cgi: the ranking script the game posts its scores to, run by the
// web server as a CGI program. With --prepare DIR it makes a data folder
// ready (store and empty pages) and exits.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "server/post_handler.h"

namespace {

const char* statusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 405: return "Method Not Allowed";
    case 429: return "Too Many Requests";
    default: return "Internal Server Error";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--prepare") == 0) {
    std::string error;
    if (prepareDataFolder(argv[2], &error)) return 0;
    std::fprintf(stderr, "nbranking.cgi: %s\n", error.c_str());
    return 1;
  }
  if (argc != 1) {
    std::fprintf(stderr, "usage: nbranking.cgi (as a CGI program) | nbranking.cgi --prepare DATA_DIR\n");
    return 2;
  }
  PostRequest request{std::getenv("REQUEST_METHOD"), std::getenv("CONTENT_LENGTH"), stdin,
                      std::getenv("REMOTE_ADDR"),    std::getenv("NBRANKING_DATA"),  std::time(nullptr)};
  Reply reply = handlePost(request);
  std::printf("Status: %d %s\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n%s\n", reply.status,
              statusText(reply.status), reply.text.c_str());
  return 0;
}
