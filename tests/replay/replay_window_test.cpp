// A game played in the real window with the mouse, its recording replayed by
// the simulator and shown again in the window, frame for frame.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "display/draw.h"
#include "display/surfaces.h"
#include "platform/video.h"
#include "platform/window.h"
#include "tests/sim/sim_runner.h"
#include "tests/support/private_x.h"
#include "view/game_window.h"
#include "world/replay_format.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> filesIn(const std::string& dir) {
  std::set<std::string> names;
  std::error_code e;
  for (const auto& entry : fs::directory_iterator(dir, e)) names.insert(entry.path().filename());
  return names;
}

// An image as 0xRRGGBB pixels.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// What the X server shows in a window, through ImageMagick's import.
bool grabWindow(const PrivateX& x, unsigned long window, const std::string& path, Picture* picture) {
  int code = 0;
  std::string said = runOn(x, "import -window " + std::to_string(window) + " -depth 8 ppm:'" + path + "' 2>&1", &code);
  EXPECT_EQ(code, 0) << said;
  if (code != 0) return false;
  std::string data = readText(path);
  EXPECT_EQ(data.rfind("P6", 0), 0u) << data.substr(0, 40);
  int w = 0, h = 0, max = 0, used = 0;
  if (std::sscanf(data.c_str(), "P6 %d %d %d%n", &w, &h, &max, &used) != 3 || max != 255) return false;
  size_t at = static_cast<size_t>(used) + 1;  // one white-space byte ends the header
  if (data.size() < at + static_cast<size_t>(w) * h * 3) return false;
  picture->width = w;
  picture->height = h;
  picture->pixels.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < picture->pixels.size(); ++i) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data()) + at + i * 3;
    picture->pixels[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
  return true;
}

// A snapshot of the simulator presented the way the game presents its back
// buffer, in a window of the same size on the same server.
bool presentSnapshot(const std::string& bmp, Picture* picture) {
  SDL_Surface* frame = SDL_LoadBMP(bmp.c_str());
  if (!frame) return false;
  SDL_Surface* back = videoPixels(backBuffer);
  bool ok = back && SDL_BlitSurface(frame, nullptr, back, nullptr) == 0;
  SDL_FreeSurface(frame);
  if (!ok) return false;
  presentFrame();
  PlatformRect client = windowClientRect(mainWindow);
  picture->width = client.right;
  picture->height = client.bottom;
  picture->pixels.assign(static_cast<size_t>(client.right) * client.bottom, 0);
  SDL_Renderer* r = SDL_GetRenderer(windowSdl(mainWindow));
  if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB888, picture->pixels.data(), client.right * 4) != 0) {
    return false;
  }
  for (uint32_t& p : picture->pixels) p &= 0xFFFFFF;
  return true;
}

int differingPixels(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
  return n;
}

class RealGame : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game's folder, beside the simulator runner's files.
    folder = scratchDir() + "/game";
    ASSERT_TRUE(fs::create_directory(folder));
    ASSERT_TRUE(startPrivateX(1024, 768, &x)) << "Xvfb did not start";
  }
  void TearDown() override {
    if (game > 0) {
      kill(game, SIGCONT);
      kill(game, SIGKILL);
      waitpid(game, nullptr, 0);
    }
    if (mainWindow) {
      releaseDisplay();
      destroyWindow(mainWindow);
      mainWindow = nullptr;
    }
    SDL_Quit();
    stopPrivateX(&x);
  }
  // Ends the game the way a signal does (like the close box) and asks for 0.
  void endGame() {
    ASSERT_EQ(kill(game, SIGTERM), 0);
    int status = 0;
    ASSERT_TRUE(waitFor(game, &status, false, 120)) << readText(folder + "/err.txt");
    game = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << ": " << readText(folder + "/err.txt");
  }
  void xdotool(const std::string& actions) {
    int code = 0;
    std::string out = runOn(x, "xdotool " + actions + " 2>&1", &code);
    ASSERT_EQ(code, 0) << out;
  }

  std::string folder;
  PrivateX x;
  pid_t game = -1;
};

TEST_F(RealGame, RecordingReplaysToTheSavedScoreInTheSimulatorAndTheWindow) {
  // Play: START pressed and held, so the first ticks charge a jump; two more.
  game = startOn(x, folder, {NUBILO_GAME_PATH}, {"NUBILO_START_TRACE=" + folder + "/title.trace"});
  ASSERT_GT(game, 0);
  unsigned long window = windowOf(x, game, 60);
  ASSERT_NE(window, 0u) << readText(folder + "/err.txt");
  // Presses made before the title screen shows do not count, and a loaded
  // machine can take seconds to show it: wait for its first frame.
  for (int i = 0; i < 600 && readText(folder + "/title.trace").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_FALSE(readText(folder + "/title.trace").empty()) << "no title screen; " << readText(folder + "/err.txt");
  const std::string w = std::to_string(window);
  xdotool("mousemove --window " + w + " 290 37 mousedown 1 sleep 1.2 mouseup 1 sleep 0.6 "
          "mousemove --window " + w + " 230 50 mousedown 1 sleep 0.4 mouseup 1 sleep 0.6 "
          "mousemove --window " + w + " 250 60 mousedown 1 sleep 0.3 mouseup 1");
  // The game ends by itself: the boy rides to the left edge or misses a cloud.
  std::string recording;
  for (int i = 0; i < 1200 && recording.empty(); ++i) {
    for (const std::string& name : filesIn(folder + "/replays")) {
      if (name != "best.replay" && name.size() > 7 && name.substr(name.size() - 7) == ".replay") recording = name;
    }
    if (recording.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(recording.empty()) << "no recording within 120 s; " << readText(folder + "/err.txt");
  const std::string file = folder + "/replays/" + recording;
  // best.replay follows the game's own file at once; then end the program.
  for (int i = 0; i < 100 && !fs::exists(folder + "/replays/best.replay"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  endGame();

  const std::string nbDat = readText(folder + "/NB.dat");
  ASSERT_EQ(nbDat.size(), 4u);
  const int32_t saved = static_cast<int32_t>(uint32_t(uint8_t(nbDat[0])) | uint32_t(uint8_t(nbDat[1])) << 8 |
                                             uint32_t(uint8_t(nbDat[2])) << 16 | uint32_t(uint8_t(nbDat[3])) << 24);
  EXPECT_EQ(readText(folder + "/replays/best.replay"), readText(file));
  Replay game1;
  std::string error;
  ASSERT_TRUE(loadReplay(file.c_str(), &game1, &error)) << error;
  EXPECT_EQ(game1.score, 0);
  int held = 0;
  for (const TickInput& t : game1.ticks) held += t.button;
  EXPECT_GT(held, 0) << "the mouse reached the game";
  EXPECT_NE(recording.find("-" + std::to_string(saved) + ".replay"), std::string::npos) << recording;

  // The simulator: one row per recorded tick, ending in the saved score.
  const SimRun sim = runSim({"--replay", file}, "");
  ASSERT_EQ(sim.exitCode, 0) << sim.err;
  const std::vector<std::string> rows = splitLines(sim.out);
  ASSERT_EQ(rows.size(), game1.ticks.size() + 1) << "header and one row per tick";
  for (size_t i = 1; i < rows.size(); ++i) {
    const std::vector<std::string> f = splitFields(rows[i]);
    ASSERT_EQ(f[0], std::to_string(i)) << "tickCount";
    EXPECT_EQ(f[15], i + 1 == rows.size() ? "1" : "0") << "gameOver at tick " << i;
  }
  EXPECT_EQ(splitFields(rows.back())[1], std::to_string(saved)) << "score";

  // The window: the same recording, stopped at three ticks to look at it.
  const size_t n = game1.ticks.size();
  ASSERT_GE(n, 8u);
  const std::vector<size_t> looks = {n / 4, n / 2, 3 * n / 4};
  const std::set<std::string> before = filesIn(folder + "/replays");
  std::string stops = std::to_string(looks[0]) + "," + std::to_string(looks[1]) + "," + std::to_string(looks[2]);
  game = startOn(x, folder, {NUBILO_GAME_PATH, "--replay", file}, {"NUBILO_STOP_AT_TICKS=" + stops});
  ASSERT_GT(game, 0);

  // The reference window, beside it on the same server.
  setenv("DISPLAY", x.display.c_str(), 1);
  unsetenv("SDL_VIDEODRIVER");
  mainWindow = createWindow("reference", 500, 50, 320, 240, nullptr, 0);
  ASSERT_NE(mainWindow, nullptr) << SDL_GetError();
  ASSERT_TRUE(initDisplay(mainWindow, 640, 480));
  updateWindowRect();

  for (size_t tick : looks) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    int status = 0;
    ASSERT_TRUE(waitFor(game, &status, true, 120)) << readText(folder + "/err.txt");
    ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
    unsigned long shownIn = windowOf(x, game, 60);
    ASSERT_NE(shownIn, 0u);
    Picture shown, expected;
    ASSERT_TRUE(grabWindow(x, shownIn, folder + "/shown.ppm", &shown));
    const std::string bmp = folder + "/sim.bmp";
    const SimRun snap = runSim({"--replay", file, "--snapshot", std::to_string(tick), bmp}, "");
    ASSERT_EQ(snap.exitCode, 0) << snap.err;
    ASSERT_TRUE(presentSnapshot(bmp, &expected)) << SDL_GetError();
    EXPECT_EQ(differingPixels(shown, expected), 0)
        << "window " << shown.width << "x" << shown.height << ", reference " << expected.width << "x"
        << expected.height;
    ASSERT_EQ(kill(game, SIGCONT), 0);
  }
  // The playback goes on to its end and the title screen; then the program ends.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  endGame();
  EXPECT_EQ(readText(folder + "/NB.dat"), nbDat) << "a playback saves no score";
  EXPECT_EQ(filesIn(folder + "/replays"), before) << "a playback is not recorded";
}

}  // namespace
