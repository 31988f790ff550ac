// A verified run from end to end: a game played in the real window with the
// mouse, SEND to lighttpd running both ranking scripts, the entry stored and
// verified, its recording served as the game wrote it, and shown again with
// --replay from that address.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "lighttpd_runner.h"
#include "tests/support/private_x.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The one game recording in folder/replays besides best.replay, waiting for it.
std::string waitForRecording(const std::string& folder, double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    std::error_code e;
    for (const auto& entry : fs::directory_iterator(folder + "/replays", e)) {
      std::string name = entry.path().filename();
      if (name != "best.replay" && name.size() > 7 && name.substr(name.size() - 7) == ".replay")
        return entry.path().string();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "";
}

class VerifiedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/nubilo-verified-run-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    folder = dir;
    std::string error;
    ASSERT_TRUE(startRankingServer(&server, &error)) << error;
    ASSERT_TRUE(startPrivateX(1024, 768, &x)) << "Xvfb did not start";
  }
  void TearDown() override {
    if (game > 0) {
      kill(game, SIGCONT);
      kill(game, SIGKILL);
      waitpid(game, nullptr, 0);
    }
    stopPrivateX(&x);
    EXPECT_EQ(sanitizerReports(server), "");
    stopRankingServer(&server);
    std::error_code e;
    fs::remove_all(folder, e);
  }
  void xdotool(const std::string& actions) {
    int code = 0;
    std::string out = runOn(x, "xdotool " + actions + " 2>&1", &code);
    ASSERT_EQ(code, 0) << actions << ": " << out;
  }
  // The visible window of the game named name, waiting for it; 0 if none.
  unsigned long windowNamed(const std::string& name, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      std::string found = runOn(x, "xdotool search --onlyvisible --pid " + std::to_string(game) + " --name '^" +
                                       name + "$' 2>/dev/null");
      if (unsigned long id = std::strtoul(found.c_str(), nullptr, 10)) return id;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
  }
  std::string get(const std::string& path, int* status = nullptr) {
    std::string reply;
    EXPECT_TRUE(httpExchange(server, getRequest(path), &reply));
    if (status) *status = replyStatus(reply);
    return replyBody(reply);
  }
  void endGame() {
    ASSERT_EQ(kill(game, SIGTERM), 0);
    int status = 0;
    ASSERT_TRUE(waitFor(game, &status, false, 60)) << readText(folder + "/err.txt");
    game = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }

  std::string folder;
  RankingServer server{};
  PrivateX x;
  pid_t game = -1;
};

TEST_F(VerifiedRun, APlayedGameSentWithSendIsVerifiedServedAndShownAgain) {
  const std::string ranking = "http://127.0.0.1:" + std::to_string(server.port);
  game = startOn(x, folder, {NUBILO_GAME_PATH, "--ranking", ranking}, {});
  ASSERT_GT(game, 0);
  unsigned long window = windowNamed("Nubilo mini", 60);
  ASSERT_NE(window, 0u) << readText(folder + "/err.txt");
  const std::string w = std::to_string(window);
  // START pressed and held, so the first ticks charge a jump; two more.
  xdotool("mousemove --window " + w + " 290 37 mousedown 1 sleep 1.2 mouseup 1 sleep 0.6 "
          "mousemove --window " + w + " 230 50 mousedown 1 sleep 0.4 mouseup 1 sleep 0.6 "
          "mousemove --window " + w + " 250 60 mousedown 1 sleep 0.3 mouseup 1");
  const std::string file = waitForRecording(folder, 120);
  ASSERT_FALSE(file.empty()) << "no recording within 120 s; " << readText(folder + "/err.txt");
  const std::string recording = readText(file);
  const std::string tail = file.substr(file.rfind('-') + 1);
  const std::string score = tail.substr(0, tail.size() - 7);

  // SEND on the title screen; in the dialog the name field is the fourth tab
  // stop and SEND two back from it.
  xdotool("mousemove --window " + w + " 290 77 click 1");
  unsigned long dialog = windowNamed("Send Score", 30);
  ASSERT_NE(dialog, 0u) << readText(folder + "/err.txt");
  const std::string d = std::to_string(dialog);
  xdotool("key --window " + d + " Tab Tab Tab Tab");
  xdotool("type --delay 100 --window " + d + " ann");
  xdotool("key --window " + d + " shift+Tab shift+Tab space");

  // The post and the recording go out before the "Send to" box.
  std::string json;
  for (int i = 0; i < 100 && json.find("\"verified\":true") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    json = readText(server.dataDir + "/www/home/vendolin/ranking.json");
  }
  const std::string row = "{\"rank\":1,\"score\":" + score + ",\"name\":\"ann\",\"url\":\"\",\"comment\":\"\"";
  EXPECT_EQ(json.rfind("[\n" + row, 0), 0u) << json;
  const std::string address = "/home/vendolin/replays/1.replay";
  EXPECT_NE(json.find("\"verified\":true,\"replay\":\"" + address + "\"}"), std::string::npos) << json;
  int status = 0;
  EXPECT_EQ(get(address, &status), recording) << "served as the game wrote it";
  EXPECT_EQ(status, 200);
  endGame();
  const std::string errors = readText(folder + "/err.txt");
  EXPECT_NE(errors.find("nubilo-mini: run verified\n"), std::string::npos) << errors;

  // The run shown again from its address: the playback runs (it stops itself
  // at tick 5 for the test), and a missing one is one line and exit 2.
  const std::string url = ranking + address;
  game = startOn(x, folder, {NUBILO_GAME_PATH, "--replay", url}, {"NUBILO_STOP_AT_TICKS=5"});
  ASSERT_GT(game, 0);
  ASSERT_TRUE(waitFor(game, &status, true, 60)) << readText(folder + "/err.txt");
  EXPECT_TRUE(WIFSTOPPED(status)) << "status " << status << ": " << readText(folder + "/err.txt");
  kill(game, SIGCONT);
  endGame();

  const std::string missing = ranking + "/home/vendolin/replays/2.replay";
  game = startOn(x, folder, {NUBILO_GAME_PATH, "--replay", missing}, {});
  ASSERT_TRUE(waitFor(game, &status, false, 30));
  game = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "status " << status;
  EXPECT_EQ(readText(folder + "/err.txt"), "nubilo-mini: " + missing + ": the server answered 404 Not Found\n");
}

}  // namespace
