// The first, time-bounded look at the X display: which DISPLAY values it
// greets itself, and a server that never answers, one that is not there and
// one that answers, on local sockets of the test's own.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "platform/display_greeting.h"
#include "platform/display_probe.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(DisplayAddress, LocalDisplaysAreGreetedTheRestLeftToTheLibrary) {
  const struct {
    const char* display;
    bool parsed;
    int number;
  } cases[] = {
      {":0", true, 0},
      {":93.1", true, 93},
      {"unix:12", true, 12},
      {"127.0.0.1:7", false, 0},
      {"localhost:10.0", false, 0},
      {"example.org:0", false, 0},
      {"host::0", false, 0},
      {"/tmp/launch-x/org.x:0", false, 0},
      {":", false, 0},
      {":x", false, 0},
      {":0.", false, 0},
      {":0 ", false, 0},
      {":99999", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    DisplayAddress address;
    ASSERT_EQ(parseDisplayAddress(c.display, &address), c.parsed) << c.display;
    if (c.parsed) {
      EXPECT_EQ(address.number, c.number) << c.display;
    }
  }
  DisplayAddress address;
  EXPECT_FALSE(parseDisplayAddress(nullptr, &address));
}

// A listener on the abstract socket of a display number nobody uses; the
// number in *number, -1 when none could be had.
int localListener(int* number) {
  std::mt19937 random(static_cast<unsigned>(getpid()));
  for (int tries = 0; tries < 50; ++tries) {
    int n = 3000 + static_cast<int>(random() % 5000);
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
    if (access(path.c_str(), F_OK) == 0) continue;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un at = {};
    at.sun_family = AF_UNIX;
    std::memcpy(at.sun_path + 1, path.data(), path.size());
    socklen_t size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&at), size) == 0 && listen(fd, 8) == 0) {
      *number = n;
      return fd;
    }
    if (fd >= 0) close(fd);
  }
  *number = -1;
  return -1;
}

class DisplayProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    listener = localListener(&number);
    ASSERT_GE(listener, 0);
    setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
  }
  void TearDown() override {
    endDisplayProbe();
    close(listener);
  }
  int listener = -1;
  int number = -1;
};

TEST_F(DisplayProbe, AServerThatNeverAnswersIsGivenUpAtTheBound) {
  const Clock::time_point began = Clock::now();
  EXPECT_FALSE(displayAnswersWithin(300));
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
  EXPECT_GE(ms, 290);
  EXPECT_LT(ms, 5000);
}

TEST_F(DisplayProbe, NoServerThereIsAnAnswerTheLibraryReportsItself) {
  close(listener);
  listener = -1;
  setenv("DISPLAY", (":" + std::to_string(number) + ".0").c_str(), 1);
  // Refused at once: nothing waits out the bound.
  const Clock::time_point began = Clock::now();
  EXPECT_TRUE(displayAnswersWithin(60000));
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
  EXPECT_LT(ms, 30000);
}

TEST_F(DisplayProbe, AnAnsweringServersConnectionIsHeldUntilTheProbeEnds) {
  // Greeted: the server takes the connection, reads the setup request and answers.
  int client = -1;
  bool answered = false;
  std::thread server([&] {
    client = accept(listener, nullptr, nullptr);
    unsigned char request[12];
    if (client >= 0 && read(client, request, sizeof request) == 12 && request[0] == 'l' && request[2] == 11)
      answered = write(client, "\2", 1) == 1;
  });
  EXPECT_TRUE(displayAnswersWithin(5000));
  server.join();
  ASSERT_TRUE(answered) << "no setup request came";
  pollfd p = {client, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 100), 0) << "the connection was let go before the probe ended";
  endDisplayProbe();
  char c;
  EXPECT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_LE(read(client, &c, 1), 0) << "the connection is not closed";
  close(client);
}

}  // namespace
