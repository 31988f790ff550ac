// The ranking server when things go wrong around it: a flood of slow
// clients, a store changed behind its back, folders and files taken away.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lighttpd_runner.h"
#include "ranking_server_fixture.h"
#include "server/post_handler.h"

namespace {

const char *const jsonPath = "/home/vendolin/ranking.json";

std::string readWhole(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool sql(const std::string &file, const char *statement) {
  sqlite3 *db = nullptr;
  bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK && sqlite3_busy_timeout(db, 10000) == SQLITE_OK &&
            sqlite3_exec(db, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

class RankingFaultsTest : public RankingServerFixture {
 protected:

  std::string post(const std::string &form) {
    std::string reply;
    EXPECT_TRUE(httpExchange(server, scoreRequest(form), &reply, 0x7F030000u + ++sources));
    return reply;
  }
  std::string postEntry(int score, const std::string &name) {
    return replyBody(post("score=" + std::to_string(score) + "&name=" + name + "&url=&comm="));
  }
  std::string json() {
    std::string reply;
    EXPECT_TRUE(httpExchange(server, getRequest(jsonPath), &reply));
    return replyBody(reply);
  }
  // The names on the ranking, best first.
  std::string names() {
    std::string text = json(), out;
    for (size_t at = text.find("\"name\":\""); at != std::string::npos; at = text.find("\"name\":\"", at + 1))
      out += (out.empty() ? "" : " ") + text.substr(at + 8, text.find('"', at + 8) - at - 8);
    return out;
  }
  std::string store() const { return storeFile(server.dataDir); }

  uint32_t sources = 0;
};

void removeStore(const std::string &store) {
  for (const char *suffix : {"", "-wal", "-shm"}) std::remove((store + suffix).c_str());
}

// Puts the backup file in place of the store, as a host restoring it would.
void restore(const std::string &backup, const std::string &store) {
  removeStore(store);
  std::ifstream in(backup, std::ios::binary);
  std::ofstream(store, std::ios::binary) << in.rdbuf();
}

// Whatever happened to the store between posts, the next post's page shows
// exactly what the store holds.
TEST_F(RankingFaultsTest, PagesFollowTheStoreThroughDeletesRestoresAndNewStores) {
  const struct {
    const char *what;
    // Run after a (40), b (30) and c (20) are posted; the backup was taken
    // when only a was there.
    void (*before)(const std::string &store, const std::string &backup);
    const char *names;  // after d (10) is posted too
  } cases[] = {
      {"newest deleted by hand",
       [](const std::string &s, const std::string &) { ASSERT_TRUE(sql(s, "DELETE FROM entries WHERE id = 3")); },
       "a b d"},
      {"backup restored", [](const std::string &s, const std::string &b) { restore(b, s); }, "a d"},
      // Its change count then meets the page's; its token does not.
      {"backup changed, then restored",
       [](const std::string &s, const std::string &b) {
         ASSERT_TRUE(sql(b,
                         "INSERT INTO entries (score, name, url, comment, "
                         "received, sender) "
                         "VALUES (35, 'x', '', '', 0, '')"));
         restore(b, s);
       },
       "a x d"},
      {"store truncated", [](const std::string &s, const std::string &) { ASSERT_TRUE(sql(s, "DELETE FROM entries")); },
       "d"},
      {"store replaced by a new one", [](const std::string &s, const std::string &) { removeStore(s); }, "d"},
  };
  const std::string backup = server.dataDir + "/backup.sqlite";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    removeStore(store());
    std::remove(backup.c_str());
    ASSERT_EQ(postEntry(40, "a"), "stored\n");
    ASSERT_TRUE(sql(store(), ("VACUUM INTO '" + backup + "'").c_str()));
    ASSERT_EQ(postEntry(30, "b"), "stored\n");
    ASSERT_EQ(postEntry(20, "c"), "stored\n");
    ASSERT_EQ(names(), "a b c");
    c.before(store(), backup);
    // d takes a reused id (or id 1 in a fresh store), at or below the old
    // newest.
    EXPECT_EQ(postEntry(10, "d"), "stored\n");
    EXPECT_EQ(names(), c.names);
  }
}

TEST_F(RankingFaultsTest, DeleteRemovesAnEntryAndRewritesThePages) {
  ASSERT_EQ(postEntry(40, "a"), "stored\n");
  ASSERT_EQ(postEntry(30, "spam"), "stored\n");
  const std::string cgi = NUBILO_BUILD_DIR "/server/nbranking.cgi";
  const struct {
    std::string id;
    int status;
    const char *names;
  } cases[] = {
      {"2", 0, "a"},
      {"2", 1, "a"},  // gone already
      {"x", 2, "a"},
      {"0", 2, "a"},
  };
  for (const auto &c : cases) {
    std::string command = cgi + " --delete " + c.id + " " + server.dataDir + " 2>/dev/null";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.id;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.id;
    EXPECT_EQ(names(), c.names) << c.id;
  }
}

TEST_F(RankingFaultsTest, ARemovedPageFolderIsMadeAgain) {
  ASSERT_EQ(std::system(("rm -rf " + server.dataDir + "/www " + server.dataDir + "/tmp").c_str()), 0);
  EXPECT_EQ(postEntry(40, "a"), "stored\n");
  EXPECT_EQ(names(), "a");
}

// A lock file that cannot be opened (here a folder: root opens read-only
// files too): the entry is kept, the post answers 500, the log says why.
TEST_F(RankingFaultsTest, PagesThatCannotBeRewrittenAnswer500AndSayWhyInTheLog) {
  std::string lock = server.dataDir + "/pages.lock";
  ASSERT_EQ(unlink(lock.c_str()), 0);
  ASSERT_EQ(mkdir(lock.c_str(), 0755), 0);
  std::string reply = post("score=40&name=a&url=&comm=");
  EXPECT_EQ(replyStatus(reply), 500);
  EXPECT_EQ(replyBody(reply), "the entry is stored, but the ranking page cannot be rewritten\n");
  // lighttpd -D hands the script its own standard error (the runner's log).
  std::string log = readWhole(server.dataDir + "/lighttpd-out.log");
  EXPECT_NE(log.find("nbranking.cgi: cannot open " + lock + ": Is a directory"), std::string::npos) << log;
  ASSERT_EQ(rmdir(lock.c_str()), 0);
  EXPECT_EQ(postEntry(30, "b"), "stored\n");
  EXPECT_EQ(names(), "a b");
}

TEST_F(RankingFaultsTest, PageTemporariesStayOutsideTheDocumentRoot) {
  // One left behind by an earlier server, killed while writing.
  std::string pages = pagesFolder(server.dataDir);
  std::ofstream(pages + "/ranking.html.4242.tmp") << "<html><body>torn";
  ASSERT_EQ(postEntry(40, "a"), "stored\n");
  std::string reply;
  ASSERT_TRUE(httpExchange(server, getRequest("/home/vendolin/ranking.html.4242.tmp"), &reply));
  EXPECT_EQ(replyStatus(reply), 404);
  std::string listing;
  ASSERT_EQ(std::system(("cd " + server.dataDir + "/www && find . -type f | sort > ../listing").c_str()), 0);
  EXPECT_EQ(readWhole(server.dataDir + "/listing"), "./home/vendolin/ranking-verified.html\n./home/vendolin/ranking.html\n./home/vendolin/ranking.json\n");
  struct stat st {};
  EXPECT_EQ(stat((server.dataDir + "/tmp").c_str(), &st), 0);
}

// 1,500 connections from one address, each trickling its header a byte every
// 2 s, used to take every connection slot lighttpd had.
TEST_F(RankingFaultsTest, ASlowSenderFloodFromOneAddressLeavesRoomForOthers) {
  constexpr int flood = 1500;
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < flood + 200)
    GTEST_SKIP() << "the descriptor limit is below " << flood + 200;
  if (limit.rlim_cur < flood + 200) {
    limit.rlim_cur = flood + 200;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  }
  std::vector<int> slow;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(server.port);
  for (int i = 0; i < flood; ++i) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    slow.push_back(fd);
    int r = connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to);
    ASSERT_TRUE(r == 0 || errno == EINPROGRESS) << i;
  }
  // Wait (bounded) until every one is connected, then each sends its first
  // byte.
  std::vector<pollfd> waits;
  for (int fd : slow) waits.push_back(pollfd{fd, POLLOUT, 0});
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  size_t connected = 0;
  while (connected < waits.size() && std::chrono::steady_clock::now() < deadline) {
    ASSERT_GE(poll(waits.data(), waits.size(), 500), 0);
    connected = 0;
    for (pollfd &p : waits) {
      if (p.revents & (POLLERR | POLLHUP)) FAIL() << "a slow connection failed";
      if (p.revents & POLLOUT) p.events = 0;
      if (p.events == 0) ++connected;
    }
  }
  ASSERT_EQ(connected, slow.size());
  const std::string header =
      "POST /home/vendolin/cgi-bin/cgi3/nbranking.cgi "
      "HTTP/1.0\nContent-Length:";
  size_t sent = 0;
  auto trickle = [&] {
    for (int fd : slow) ASSERT_EQ(send(fd, header.data() + sent, 1, MSG_NOSIGNAL), 1);
    ++sent;
  };
  trickle();

  // Three posts from other addresses while the flood holds, 2 s apart.
  for (int round = 0; round < 3; ++round) {
    auto start = std::chrono::steady_clock::now();
    std::string reply =
        post("score=" + std::to_string(100 + round) + "&name=p" + std::to_string(round) + "&url=&comm=");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(replyStatus(reply), 200) << "round " << round;
    EXPECT_LT(seconds, 3.0) << "round " << round;
    auto next = start + std::chrono::seconds(2);
    std::this_thread::sleep_until(next);
    trickle();
  }
  // The flood was held, not dropped: every slow connection is still open.
  int open = 0;
  for (int fd : slow) {
    char c;
    ssize_t n = recv(fd, &c, 1, MSG_DONTWAIT);
    if (n < 0 && errno == EAGAIN) ++open;
    close(fd);
  }
  EXPECT_EQ(open, flood);
  EXPECT_EQ(readWhole(server.dataDir + "/lighttpd-error.log").find("connection limit reached"), std::string::npos);
  EXPECT_EQ(names(), "p2 p1 p0");
}

}  // namespace
