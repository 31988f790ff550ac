// The ranking page in a real browser: headless Chromium's screenshot shows
// the table, and Japanese names as their own glyphs, not as missing-glyph boxes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lighttpd_runner.h"

extern char** environ;

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  bool is(int x, int y, unsigned r, unsigned g, unsigned b) const {
    const unsigned char* p = at(x, y);
    return p[0] == r && p[1] == g && p[2] == b;
  }
  bool ink(int x, int y) const {
    const unsigned char* p = at(x, y);
    return p[0] + p[1] + p[2] < 300;
  }
};

std::string findOnPath(const char* program) {
  std::stringstream dirs(std::getenv("PATH") ? std::getenv("PATH") : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = dir + "/" + program;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Runs argv with output to log, killing its process group after limitSeconds.
int runBounded(const std::vector<std::string>& args, const std::string& log, int limitSeconds) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (spawned != 0) return -1;
  int status = 0;
  for (int i = 0; i < limitSeconds * 20; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      kill(-pid, SIGKILL);  // helpers it left behind
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    usleep(50000);
  }
  kill(-pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -2;
}

bool readPpm(const std::string& path, Image* image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> image->width >> image->height >> maxValue;
  in.get();
  if (magic != "P6" || maxValue != 255 || image->width <= 0 || image->height <= 0) return false;
  image->rgb.resize(static_cast<size_t>(image->width) * image->height * 3);
  in.read(reinterpret_cast<char*>(image->rgb.data()), static_cast<std::streamsize>(image->rgb.size()));
  return static_cast<size_t>(in.gcount()) == image->rgb.size();
}

// Runs of the cell border colour along a row or a column: the table's lines.
std::vector<int> bordersAlongRow(const Image& im, int y) {
  std::vector<int> at;
  for (int x = 0; x < im.width; ++x)
    if (im.is(x, y, 0x88, 0xAA, 0xBB) && (at.empty() || at.back() != x - 1)) at.push_back(x);
  return at;
}
std::vector<int> bordersAlongColumn(const Image& im, int x) {
  std::vector<int> at;
  for (int y = 0; y < im.height; ++y)
    if (im.is(x, y, 0x88, 0xAA, 0xBB) && (at.empty() || at.back() != y - 1)) at.push_back(y);
  return at;
}

class RankingPageShot : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium = findOnPath("chromium");
    ASSERT_FALSE(chromium.empty()) << "chromium is not on PATH (scripts/setup.sh installs it)";
    std::string error;
    ASSERT_TRUE(startRankingServer(&server, &error)) << error;
  }
  void TearDown() override {
    EXPECT_EQ(sanitizerReports(server), "");
    stopRankingServer(&server);
  }
  std::string chromium;
  RankingServer server{};
};

TEST_F(RankingPageShot, ShowsTheTableAndJapaneseGlyphs) {
  // Same score width, so the two name cells sit in rows of the same shape.
  // Nine full-width characters each: ソ (83 5C) and 名 (96 BC).
  std::string names[] = {"", "", "Taro"};
  for (int i = 0; i < 9; ++i) {
    names[0] += "\x83\x5C";
    names[1] += "\x96\xBC";
  }
  int score = 900;
  uint32_t source = 0x7F030001u;
  for (const std::string& name : names) {
    std::string reply;
    ASSERT_TRUE(httpExchange(server, scoreRequest("score=" + std::to_string(score--) + "&name=" + name +
                                                  "&url=http://example.org/&comm=\x88\xEA\x8C\xBE"),
                             &reply, source++));
    ASSERT_EQ(replyStatus(reply), 200) << reply;
  }

  std::string profile = server.dataDir + "/chromium-profile", shot = server.dataDir + "/shot.png";
  std::vector<std::string> args = {chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                                   "--disable-background-networking", "--disable-component-update",
                                   "--disable-sync", "--user-data-dir=" + profile, "--hide-scrollbars",
                                   "--force-device-scale-factor=1", "--window-size=1000,500",
                                   "--screenshot=" + shot,
                                   "http://127.0.0.1:" + std::to_string(server.port) + "/home/vendolin/ranking.html"};
  // Chromium's sandbox will not start as root; our users are not root.
  if (geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
  std::string log = server.dataDir + "/chromium.log";
  ASSERT_EQ(runBounded(args, log, 120), 0) << log;
  std::string convert = findOnPath("convert");
  ASSERT_FALSE(convert.empty()) << "ImageMagick's convert is not on PATH";
  std::string ppm = server.dataDir + "/shot.ppm";
  ASSERT_EQ(runBounded({convert, shot, ppm}, server.dataDir + "/convert.log", 60), 0);
  Image im;
  ASSERT_TRUE(readPpm(ppm, &im));
  // NUBILO_KEEP_SHOT=FILE keeps the screenshot for a look.
  if (const char* keep = std::getenv("NUBILO_KEEP_SHOT")) {
    std::ifstream from(shot, std::ios::binary);
    std::ofstream(keep, std::ios::binary) << from.rdbuf();
  }

  // The header row: the table's blue band, seven cells wide.
  int headerY = -1;
  for (int y = 0; y < im.height && headerY < 0; ++y)
    if (im.is(im.width / 10, y, 0x16, 0x68, 0xA8) || bordersAlongRow(im, y).size() == 8) {
      for (int x = 0; x < im.width; ++x)
        if (im.is(x, y, 0x16, 0x68, 0xA8)) {
          headerY = y;
          break;
        }
    }
  ASSERT_GE(headerY, 0) << "no table header in the screenshot";
  std::vector<int> columns = bordersAlongRow(im, headerY);
  ASSERT_EQ(columns.size(), 8u) << "seven columns";
  std::vector<int> rows = bordersAlongColumn(im, columns[0] + 3);
  ASSERT_EQ(rows.size(), 5u) << "a header and three rows";

  // Each Japanese name is nine glyphs of a full em (16 px) with their strokes,
  // and the two differ. Missing-glyph boxes are about 6 px wide, with a
  // little ink for the code written in them.
  // Rows may differ by a pixel in height; both cells are compared over the
  // lower one's.
  int height = std::min(rows[2] - rows[1], rows[3] - rows[2]) - 1;
  auto nameCell = [&](int row, std::vector<bool>* mask, int* extent) {
    int inked = 0, left = im.width, right = -1;
    mask->clear();
    for (int y = rows[row] + 1; y < rows[row] + 1 + height; ++y)
      for (int x = columns[2] + 1; x < columns[3]; ++x) {
        bool ink = im.ink(x, y);
        mask->push_back(ink);
        inked += ink;
        if (ink) left = std::min(left, x), right = std::max(right, x);
      }
    *extent = right - left + 1;
    return inked;
  };
  std::vector<bool> first, second;
  int firstWide = 0, secondWide = 0;
  EXPECT_GT(nameCell(1, &first, &firstWide), 110);
  EXPECT_GT(nameCell(2, &second, &secondWide), 110);
  EXPECT_GT(firstWide, 100);
  EXPECT_GT(secondWide, 100);
  ASSERT_EQ(first.size(), second.size());
  int differ = 0;
  for (size_t i = 0; i < first.size(); ++i) differ += first[i] != second[i];
  EXPECT_GT(differ, 60) << "ソ and 名 look alike: no Japanese glyphs";
}

}  // namespace
