// The game window under a real X server (the test script runs Xvfb).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw.h"
#include "display/surfaces.h"
#include "platform/events.h"
#include "platform/events_testing.h"
#include "platform/pixels/frame_scale.h"
#include "platform/window.h"
#include "view/game_window.h"
#include "x11_window_id.h"

namespace {

bool haveDisplay(void) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // DISPLAY must be set, and SDL_VIDEODRIVER must be unset, empty or "x11", since another driver
  // would not open its window on the X server.
  return std::getenv("DISPLAY") && !(driver && *driver && std::string(driver) != "x11");
}

class GameWindow : public ::testing::Test {
 protected:
  PlatformWindow* window = nullptr;
  void SetUp() override {
    if (!haveDisplay()) GTEST_SKIP() << "needs an X display";
    window = createWindow("window test", 100, 50, 320, 240, nullptr, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
  }
  // GoogleTest runs this even after a skip or a failed SetUp, so window may be null here. The
  // display goes before the window it presents to, and the window procedure is taken off first, so
  // that a test's procedure is not called for this destroy.
  void TearDown() override {
    releaseDisplay();
    setWindowProc(nullptr);
    destroyWindow(window);
    clearMessages();
  }
  // What the window shows at a client pixel.
  SDL_Color shownAt(int x, int y) {
    SDL_Renderer* r = SDL_GetRenderer(windowSdl(window));
    uint8_t px[4] = {};
    SDL_Rect one = {x, y, 1, 1};
    // RGB888 takes four bytes a pixel, the top one unused. On a little-endian machine blue comes
    // first, so red is px[2].
    EXPECT_EQ(SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGB888, px, 4), 0) << SDL_GetError();
    return SDL_Color{px[2], px[1], px[0], 255};
  }
  // The whole client area as 0xRRGGBB, row by row.
  bool readClient(int w, int h, std::vector<uint32_t>* shown) {
    shown->assign(static_cast<size_t>(w) * h, 0);
    SDL_Renderer* r = SDL_GetRenderer(windowSdl(window));
    return SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB888, shown->data(), w * 4) == 0;
  }
};

// The 320 by 240 at (100, 50) asked for is the outer window, frame included. With borders of 4
// left and right, for example, the client area is 312 wide and begins at screen x 104.
TEST_F(GameWindow, OuterSizeAndPlaceIncludeTheFrame) {
  int top = 0, left = 0, bottom = 0, right = 0;
  SDL_GetWindowBordersSize(windowSdl(window), &top, &left, &bottom, &right);
  PlatformRect client = windowClientRect(window);
  EXPECT_EQ(client.left, 0);
  EXPECT_EQ(client.top, 0);
  EXPECT_EQ(client.right + left + right, 320);
  EXPECT_EQ(client.bottom + top + bottom, 240);
  PlatformPoint origin = windowClientToScreen(window, PlatformPoint{0, 0});
  EXPECT_EQ(origin.x, 100 + left);
  EXPECT_EQ(origin.y, 50 + top);
  EXPECT_FALSE(SDL_GetWindowFlags(windowSdl(window)) & SDL_WINDOW_RESIZABLE);
}

// The Motif hints a window manager reads off the window, by xprop on the
// window's own id (a search by name walks every window, and dies on one that
// another test closes meanwhile): flags, functions, decorations.
std::vector<unsigned long> motifHints(SDL_Window* window) {
  std::vector<unsigned long> hints;
  unsigned long id = x11WindowId(window);
  if (id == 0) return hints;
  std::string command = "xprop -id " + std::to_string(id) + " _MOTIF_WM_HINTS 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return hints;
  char line[256] = {};
  bool read = std::fgets(line, sizeof line, p) != nullptr;
  pclose(p);
  // The line looks like "... = 0x3, 0x2c, 0x2a". Each round reads the hex number after the '=' or
  // comma, then moves to the next comma. With no '=' in the line, as when the property is not set,
  // the list stays empty.
  const char* at = read ? std::strchr(line, '=') : nullptr;
  while (at && *at) {
    char* end = nullptr;
    unsigned long v = std::strtoul(at + 1, &end, 16);
    if (end == at + 1) break;
    hints.push_back(v);
    at = std::strchr(end, ',');
  }
  return hints;
}

TEST_F(GameWindow, FrameOffersMinimiseAndCloseButNoMaximise) {
  std::vector<unsigned long> hints = motifHints(windowSdl(window));
  ASSERT_GE(hints.size(), 3u) << "no Motif hints on the window";
  const unsigned long functions = hints[1], decorations = hints[2];
  // Bit 1 says that the functions field counts, bit 2 the decorations field. In both fields the
  // "all" bit turns the other bits into exceptions, so it must be clear for the checks below to
  // mean what they say.
  EXPECT_EQ(hints[0] & 3, 3u) << "both functions and decorations given";
  EXPECT_FALSE(functions & 1) << "not 'all functions'";
  EXPECT_TRUE(functions & 4) << "move";
  EXPECT_TRUE(functions & 8) << "minimise";
  EXPECT_TRUE(functions & 32) << "close";
  EXPECT_FALSE(functions & 2) << "resize";
  EXPECT_FALSE(functions & 16) << "maximise";
  EXPECT_FALSE(decorations & 1) << "not 'all decorations'";
  EXPECT_TRUE(decorations & 8) << "title";
  EXPECT_TRUE(decorations & 32) << "minimise button";
  EXPECT_FALSE(decorations & 64) << "maximise button";
  EXPECT_FALSE(decorations & 4) << "resize handles";
}

TEST_F(GameWindow, PresentScalesTheFrameIntoTheClientArea) {
  ASSERT_TRUE(initDisplay(window, 640, 480));
  PlatformRect client = windowClientRect(window);
  PlatformPoint origin = windowClientToScreen(window, PlatformPoint{0, 0});
  windowRect = PlatformRect{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  const PlatformRect left = {0, 0, 320, 480};
  fillFrame({64, 192, 255});
  videoFill(backBuffer, &left, 0, 255, 0);
  presentFrame();
  SDL_Color sky = shownAt(client.right * 3 / 4, client.bottom / 2);
  SDL_Color green = shownAt(client.right / 4, client.bottom / 2);
  // The back buffer has 16 bits: red 64 is stored as 8 of 31, and 8 * 255 / 31 is 65; green 192 is
  // stored as 48 of 63, and 48 * 255 / 63 is 194.
  EXPECT_EQ(sky.r, 65);
  EXPECT_EQ(sky.g, 194);
  EXPECT_EQ(sky.b, 255) << "full intensity must stay 255";
  EXPECT_EQ(green.r, 0);
  EXPECT_EQ(green.g, 255);
  EXPECT_EQ(green.b, 0);
}

// Exactly what the averaging scaler makes of the frame in dest, black around
// it, at both depths the game plays at (the scaler itself is checked against
// a reference of its own).
struct StretchCase {
  const char* name;
  const char* depth;
  int left, top, right, bottom;  // dest, as offsets from the client's edges
};

class PresentedStretch : public GameWindow, public ::testing::WithParamInterface<StretchCase> {};

TEST_P(PresentedStretch, PresentedPixelsAreTheAveragedFrame) {
  const StretchCase& c = GetParam();
  setenv("NUBILO_DISPLAY_DEPTH", c.depth, 1);
  bool made = initDisplay(window, 640, 480);
  // Unset before the assertion, so that a failed init does not leave this depth to later tests.
  unsetenv("NUBILO_DISPLAY_DEPTH");
  ASSERT_TRUE(made);
  PlatformRect client = windowClientRect(window);
  PlatformPoint origin = windowClientToScreen(window, PlatformPoint{0, 0});
  // The offsets count from the client's own edges. On a 312 by 216 client, InsideWithBlackAround
  // gives x 17 to 282 and y 9 to 175; a positive right or bottom offset reaches past the client.
  PlatformRect dest = {c.left, c.top, client.right + c.right, client.bottom + c.bottom};
  windowRect = PlatformRect{origin.x + dest.left, origin.y + dest.top, origin.x + dest.right, origin.y + dest.bottom};
  SDL_Surface* frame = videoPixels(backBuffer);
  ASSERT_NE(frame, nullptr);
  // Neighbouring pixels differ, and every colour the depth has turns up.
  static const uint8_t indices[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      uint8_t* p = static_cast<uint8_t*>(frame->pixels) + y * frame->pitch;
      // Seven shares no factor with 20, so 20 neighbours in a row go through all 20 indices. The
      // 16-bit multiplier is odd, so 65536 pixels in sequence get 65536 different values, and the
      // frame has 307200.
      if (frame->format->BytesPerPixel == 1) p[x] = indices[(x * 7 + y * 3) % 20];
      else reinterpret_cast<uint16_t*>(p)[x] = static_cast<uint16_t>((y * 640 + x) * 40503u);
    }
  presentFrame();

  int w = client.right, h = client.bottom;
  std::vector<uint32_t> want(static_cast<size_t>(w) * h);
  const PlatformRect whole = {0, 0, 640, 480};
  FrameScaler* scaler = frameScalerCreate();
  // The same scaler, run directly on the back buffer, gives the expected picture, so what is
  // tested is how presentFrame places and shows it.
  frameScale(scaler, want.data(), w * 4, w, h, frame, &whole, &dest);
  frameScalerRelease(scaler);
  std::vector<uint32_t> shown;
  ASSERT_TRUE(readClient(w, h, &shown)) << SDL_GetError();
  int misses = 0;
  for (size_t i = 0; i < shown.size(); ++i)
    if ((shown[i] & 0xFFFFFF) != want[i] && misses++ < 5)
      ADD_FAILURE() << "client pixel " << i % w << ", " << i / w << ": shown " << std::hex << shown[i]
                    << ", frame averaged " << want[i];
  EXPECT_EQ(misses, 0) << "of " << w * h << " client pixels";
}

INSTANTIATE_TEST_SUITE_P(
    DepthsAndPlaces, PresentedStretch,
    ::testing::Values(StretchCase{"WholeClientAt16Bits", "16", 0, 0, 0, 0},
                      StretchCase{"WholeClientAt8Bits", "8", 0, 0, 0, 0},
                      StretchCase{"InsideWithBlackAround", "16", 17, 9, -30, -41},
                      StretchCase{"HangingOffEveryEdge", "16", -23, -11, 37, 13},
                      StretchCase{"OffTheRightAndBottomAt8Bits", "8", 40, 30, 90, 70}),
    [](const ::testing::TestParamInfo<StretchCase>& info) { return std::string(info.param.name); });

TEST_F(GameWindow, PresentAfterRenderResetWaitsForTheRestore) {
  ASSERT_TRUE(initDisplay(window, 640, 480));
  PlatformRect client = windowClientRect(window);
  PlatformPoint origin = windowClientToScreen(window, PlatformPoint{0, 0});
  windowRect = PlatformRect{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  fillFrame({0, 255, 0});
  presentFrame();
  videoRenderReset();
  fillFrame({255, 0, 0});  // refused: the back buffer is lost
  presentFrame();
  // Presenting a lost back buffer leaves the window alone, so the green frame from before the
  // reset still shows.
  EXPECT_EQ(shownAt(10, 10).g, 255);
  restoreSurfaces();
  fillFrame({255, 0, 0});
  presentFrame();
  SDL_Color c = shownAt(10, 10);
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.g, 0);
}

// The window procedure is a plain function and carries no state, so what it sees goes into a
// global, which the test clears first.
std::vector<uint32_t> seenMessages;
intptr_t recordingProc(const Message* m) {
  seenMessages.push_back(m->type);
  return 1;
}

TEST_F(GameWindow, DestroySendsDestroyFirst) {
  seenMessages.clear();
  setWindowProc(recordingProc);
  destroyWindow(window);
  // Keeps TearDown from destroying the same window again.
  window = nullptr;
  ASSERT_EQ(seenMessages.size(), 1u);
  EXPECT_EQ(seenMessages[0], MSG_DESTROY);
}

// A 16-colour 32x32 icon image as icon resources hold it.
std::vector<unsigned char> iconImage(void) {
  // A header, 16 palette entries of 4 bytes, 32 rows of 16 bytes with two pixels in each byte, and
  // a mask of 32 rows of 4 bytes: 744 bytes. The height field is 64 because an icon counts picture
  // and mask together.
  std::vector<unsigned char> b(40 + 64 + 32 * 16 + 32 * 4, 0);
  b[0] = 40;
  b[4] = 32;
  b[8] = 64;
  b[12] = 1;
  b[14] = 4;
  b[40 + 4 * 1 + 2] = 255;  // colour 1 red
  for (int i = 0; i < 32 * 16; ++i) b[40 + 64 + i] = 0x11;
  return b;
}

TEST_F(GameWindow, TakesIconsAsImagesOrIcoFilesAndSurvivesBadOnes) {
  std::vector<unsigned char> image = iconImage();
  // A 6-byte file header and one 16-byte entry, so the image begins at byte 22. Its size goes in
  // low byte first: 744 is 232 + 2 * 256.
  std::vector<unsigned char> ico = {0, 0, 1, 0, 1, 0, 32, 32, 16, 0, 1, 0, 4, 0, 0, 0, 0, 0, 22, 0, 0, 0};
  ico[14] = static_cast<unsigned char>(image.size());
  ico[15] = static_cast<unsigned char>(image.size() >> 8);
  ico.insert(ico.end(), image.begin(), image.end());
  // The cut falls inside the palette, which runs to byte 104. A window is expected all the same,
  // since a bad icon must not stop it from opening.
  std::vector<unsigned char> truncated(image.begin(), image.begin() + 100);
  for (const auto* data : {&image, &ico, &truncated}) {
    PlatformWindow* w = createWindow("icon test", 0, 0, 100, 100, data->data(), static_cast<uint32_t>(data->size()));
    EXPECT_NE(w, nullptr);
    destroyWindow(w);
  }
}

TEST(WindowSystem, DisplayCannotBeMadeWhenTheWindowSystemFails) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  PlatformWindow* w = createWindow("never", 0, 0, 320, 240, nullptr, 0);
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(w, nullptr);
  EXPECT_TRUE(windowSystemFailed());
  // A null window alone is accepted, as the headless tests show; the refusal here comes from the
  // failed window system.
  EXPECT_FALSE(initDisplay(nullptr, 640, 480));
  EXPECT_FALSE(displayExists());
}

// With no display, or one that cannot be reached, SDL would fall back on a
// driver that shows nothing; the game must not run unseen there.
class UnusableDisplay : public ::testing::TestWithParam<const char*> {};

TEST_P(UnusableDisplay, MeansNoWindowRatherThanAnUnseenOne) {
  // Copied into a string, because changing the environment can invalidate the pointer from getenv.
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  if (GetParam()) setenv("DISPLAY", GetParam(), 1);
  else unsetenv("DISPLAY");
  // With these two unset SDL chooses the driver itself and is not pointed at a Wayland display.
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  PlatformWindow* w = createWindow("unseen", 0, 0, 320, 240, nullptr, 0);
  // The driver's name is read and copied while the window exists, and DISPLAY is put back before
  // the checks, so a failure does not affect later tests.
  const char* driver = w ? SDL_GetCurrentVideoDriver() : nullptr;
  std::string shown = driver ? driver : "";
  destroyWindow(w);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  else unsetenv("DISPLAY");
  // Some machines have a console display; none may get a driver that shows nothing.
  if (w) {
    EXPECT_NE(shown, "offscreen");
    EXPECT_NE(shown, "dummy");
  } else {
    EXPECT_TRUE(windowSystemFailed());
    EXPECT_FALSE(initDisplay(nullptr, 640, 480));
  }
}

INSTANTIATE_TEST_SUITE_P(Displays, UnusableDisplay, ::testing::Values(nullptr, ":9876"),
                         [](const auto& info) { return std::string(info.param ? "Unreachable" : "NoneNamed"); });

}  // namespace
