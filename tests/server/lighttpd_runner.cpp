/*
 * Runs a real lighttpd on a loopback port with the ranking scripts behind it, and gives tests the
 * plain HTTP pieces to talk to it. Starting fills a data folder, adds a watcher process when a
 * database is named, then writes a config from the template and launches lighttpd until a port
 * works. The RankingServer struct carries the state between calls: the process ids, with -1 for
 * none, the port, the folder and the database. Sanitizer reports from the child processes land in
 * that folder, so they have to be collected before stopRankingServer deletes it.
 */
#include "lighttpd_runner.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "encoding/form.h"
#include "server/post_handler.h"

extern char** environ;

namespace {

// Limits each wait for more bytes, not the whole reply: a server that keeps sending slowly can
// take longer.
constexpr int replyWaitMs = 20000;

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The sbin folders are added because daemons are often installed there while an ordinary user's
// PATH leaves them out. Returns "" when no folder has an executable lighttpd.
std::string findLighttpd(void) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  path += ":/usr/sbin:/sbin";
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = dir + "/lighttpd";
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Binding to port 0 lets the kernel choose, and getsockname tells which port it chose. The socket
// is closed again, so the port is only likely to be free afterwards. Returns 0 on failure.
uint16_t freePort(void) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  uint16_t port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  if (fd >= 0) close(fd);
  return port;
}

// The search resumes after the inserted text, so a replacement that contains the placeholder
// cannot loop for ever. The placeholder must not be empty.
void replaceAll(std::string* text, const std::string& from, const std::string& to) {
  for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size()))
    text->replace(at, from.size(), to);
}

const char* const sanitizerVariables[] = {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};

// The sanitizer settings of the test run, with reports sent to files: the
// web server's own error log would mix them with its notes.
std::string sanitizerOptions(const char* name, const std::string& dataDir) {
  // The runtime reads options separated by colons and a later one wins, so log_path goes last:
  // "halt_on_error=1" with folder /tmp/r becomes "halt_on_error=1:log_path=/tmp/r/sanitizer".
  const char* value = std::getenv(name);
  std::string options = value ? value : "";
  if (!options.empty()) options += ":";
  return options + "log_path=" + dataDir + "/sanitizer";
}

std::string sanitizerEnvironment(const std::string& dataDir) {
  std::string lines;
  for (const char* name : sanitizerVariables)
    lines += "setenv.add-environment += ( \"" + std::string(name) + "\" => \"" + sanitizerOptions(name, dataDir) +
             "\" )\n";
  return lines;
}

// nbranking.cgi --watch beside lighttpd, as scripts/ranking-server.sh runs it.
bool startWatcher(RankingServer* server, std::string* error) {
  std::vector<std::string> variables = {"NBRANKING_DATABASE=" + server->database};
  for (const char* name : sanitizerVariables) variables.push_back(std::string(name) + "=" + sanitizerOptions(name, server->dataDir));
  // These pointers lead into the strings of variables, which must not grow or change until
  // posix_spawn has returned.
  std::vector<char*> env;
  for (std::string& v : variables) env.push_back(v.data());
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    // The comparison includes the equals sign, 13 characters for ASAN_OPTIONS, so a longer name
    // with the same beginning is still passed on. Inherited copies of the replaced names are
    // dropped to leave one value for each.
    for (const std::string& v : variables) replaced = replaced || std::strncmp(*e, v.c_str(), v.find('=') + 1) == 0;
    if (!replaced) env.push_back(*e);
  }
  env.push_back(nullptr);
  std::string cgi = NUBILO_BUILD_DIR "/server/nbranking.cgi";
  const char* argv[] = {cgi.c_str(), "--watch", server->dataDir.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string log = server->dataDir + "/watch.log";
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  int spawned = posix_spawn(&server->watcher, cgi.c_str(), &actions, nullptr, const_cast<char**>(argv), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) return true;
  server->watcher = -1;
  *error = "cannot start nbranking.cgi --watch";
  return false;
}

// Waits up to about 5 s (500 times 10 ms) before resorting to SIGKILL. The first check matters
// because kill with 0 or -1 would signal a whole group of processes. Once the loop has reaped the
// child, the next waitpid gives -1, not 0, and the forced kill is skipped.
void endProcess(pid_t* pid, int signal) {
  if (*pid <= 0) return;
  kill(*pid, signal);
  int status = 0;
  for (int i = 0; i < 500 && waitpid(*pid, &status, WNOHANG) == 0; ++i) usleep(10000);
  if (waitpid(*pid, &status, WNOHANG) == 0) {
    kill(*pid, SIGKILL);
    waitpid(*pid, &status, 0);
  }
  *pid = -1;
}

bool connectable(uint16_t port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  if (fd >= 0) close(fd);
  return ok;
}

void removeTree(const std::string& path) {
  DIR* d = opendir(path.c_str());
  if (d) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string child = path + "/" + name;
      // lstat does not follow links, so a symbolic link to a folder is unlinked and its target
      // keeps its contents.
      struct stat st {};
      if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) removeTree(child);
      else unlink(child.c_str());
    }
    closedir(d);
  }
  rmdir(path.c_str());
}

// One attempt on one port: false when lighttpd ended instead of listening.
bool launch(RankingServer* server, const std::string& lighttpd, std::string* error) {
  std::string config = readWhole(NUBILO_SOURCE_DIR "/server/lighttpd.conf.in");
  if (config.empty()) {
    *error = "no lighttpd.conf.in";
    return false;
  }
  replaceAll(&config, "@PORT@", std::to_string(server->port));
  replaceAll(&config, "@BIND@", "127.0.0.1");
  replaceAll(&config, "@DATA@", server->dataDir);
  replaceAll(&config, "@CGI@", NUBILO_BUILD_DIR "/server/nbranking.cgi");
  replaceAll(&config, "@REPLAY_CGI@", NUBILO_BUILD_DIR "/server/nbreplay.cgi");
  config += sanitizerEnvironment(server->dataDir);
  if (!server->database.empty())
    config += "setenv.add-environment += ( \"NBRANKING_DATABASE\" => \"" + server->database + "\" )\n";
  std::string configPath = server->dataDir + "/lighttpd-" + std::to_string(server->port) + ".conf";
  // The temporary stream closes at the end of this statement, so the config is on disk before
  // lighttpd is started to read it.
  std::ofstream(configPath) << config;

  // With -D lighttpd stays in the foreground, so the spawned pid remains the server's own and
  // waitpid can notice its end.
  const char* argv[] = {lighttpd.c_str(), "-D", "-f", configPath.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string log = server->dataDir + "/lighttpd-out.log";
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // Has to follow the open above: stderr then shares the log file that stdout was just given.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  int spawned = posix_spawn(&server->pid, lighttpd.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    server->pid = -1;
    *error = "cannot start lighttpd";
    return false;
  }
  for (int i = 0; i < 1000; ++i) {
    if (connectable(server->port)) return true;
    int status = 0;
    if (waitpid(server->pid, &status, WNOHANG) == server->pid) {
      server->pid = -1;
      *error = "lighttpd ended: " + readWhole(log) + readWhole(server->dataDir + "/lighttpd-error.log");
      return false;
    }
    usleep(10000);
  }
  *error = "lighttpd did not listen within 10 s";
  // The process is still running here and pid stays set; startRankingServer kills it before the
  // next attempt.
  return false;
}

// The end of the reply is the server closing the connection, which is why the requests built below
// use HTTP/1.0. On a timeout or read error the bytes received so far stay in reply.
bool readReply(int fd, std::string* reply) {
  char buf[8192];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, replyWaitMs) != 1) return false;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) return false;
    if (n == 0) return true;
    reply->append(buf, static_cast<size_t>(n));
  }
}

}  // namespace

// A false return can leave the folder and the watcher behind; stopRankingServer clears up both.
bool startRankingServer(RankingServer* server, std::string* error) {
  server->pid = -1;
  server->watcher = -1;
  std::string lighttpd = findLighttpd();
  if (lighttpd.empty()) {
    *error = "lighttpd is not installed (scripts/setup.sh installs it)";
    return false;
  }
  // A folder given is shared with another server on this machine.
  char folder[] = "/tmp/nubilo-ranking-XXXXXX";
  if (server->dataDir.empty() && !mkdtemp(folder)) {
    *error = "no temporary folder";
    return false;
  }
  if (server->dataDir.empty()) server->dataDir = folder;
  const char* database = server->database.empty() ? nullptr : server->database.c_str();
  if (!prepareDataFolder(server->dataDir, error, database)) return false;
  if (database && !startWatcher(server, error)) return false;
  // A port found free can be taken by another test before lighttpd binds it.
  for (int attempt = 0; attempt < 5; ++attempt) {
    // A new port for each attempt also means a new config file, since its name contains the port.
    server->port = freePort();
    if (launch(server, lighttpd, error)) return true;
    if (server->pid > 0) {
      kill(server->pid, SIGKILL);
      waitpid(server->pid, nullptr, 0);
      server->pid = -1;
    }
  }
  return false;
}

// Both processes end before their folder is removed, and a folder supplied by the caller is
// removed too. Clearing dataDir makes a later start create a new one.
void stopRankingServer(RankingServer* server) {
  endProcess(&server->pid, SIGTERM);
  endProcess(&server->watcher, SIGTERM);
  if (!server->dataDir.empty()) removeTree(server->dataDir);
  server->dataDir.clear();
}

// Leaves the data folder in place, so startRankingServer can be called again with the same struct
// and carry on with the stored data.
void killRankingServer(RankingServer* server) {
  endProcess(&server->pid, SIGKILL);
  endProcess(&server->watcher, SIGKILL);
}

std::string sanitizerReports(const RankingServer& server) {
  std::string reports;
  DIR* d = opendir(server.dataDir.c_str());
  if (!d) return reports;
  while (dirent* e = readdir(d)) {
    // A prefix match, because the sanitizer runtime adds the process id to the log_path name.
    if (std::strncmp(e->d_name, "sanitizer", 9) == 0) reports += readWhole(server.dataDir + "/" + e->d_name);
  }
  closedir(d);
  return reports;
}

// A nonzero source is an IPv4 address in host byte order to send from, so that one machine can
// appear as several clients; 0 leaves the choice to the kernel.
bool httpExchange(const RankingServer& server, const std::string& request, std::string* reply, uint32_t source) {
  reply->clear();
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  if (source) {
    a.sin_addr.s_addr = htonl(source);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      close(fd);
      return false;
    }
  }
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(server.port);
  // MSG_NOSIGNAL turns a connection closed by the server into a failed send instead of a SIGPIPE
  // that would end the test program. A partial send counts as failure.
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()) &&
            readReply(fd, reply);
  close(fd);
  return ok;
}

// Header lines end in a bare newline, and the length leaves out the final one: the form "a=1"
// announces 3 bytes and 4 follow.
std::string scoreRequest(const std::string& form) {
  return "POST /home/vendolin/cgi-bin/cgi3/nbranking.cgi HTTP/1.0\nContent-Length:" + std::to_string(form.size()) +
         "\n\n" + form + "\n";
}

std::string getRequest(const std::string& path) { return "GET " + path + " HTTP/1.0\r\n\r\n"; }

// Takes the number after the first space: "HTTP/1.0 404 Not Found" gives 404. Anything not
// starting with HTTP/ gives 0.
int replyStatus(const std::string& reply) {
  if (reply.compare(0, 5, "HTTP/") != 0) return 0;
  size_t space = reply.find(' ');
  return space == std::string::npos ? 0 : std::atoi(reply.c_str() + space + 1);
}

// A reply without the blank line after its headers gives "", the same as an empty body.
std::string replyBody(const std::string& reply) {
  size_t at = reply.find("\r\n\r\n");
  return at == std::string::npos ? "" : reply.substr(at + 4);
}

std::string formEncoded(const std::string& value) {
  std::string out;
  // Unsigned, so bytes above 127 in UTF-8 text reach the encoder as positive values. Each byte
  // takes at most the three characters of e.
  for (unsigned char c : value) {
    char e[3];
    out.append(e, formEncodeByte(c, e));
  }
  return out;
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
