// Bigger windows and fullscreen on screens of several sizes, each test on a
// private X server of its own (no window manager there).
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/compose.h"
#include "display/draw.h"
#include "display/draw.h"
#include "display/surfaces.h"
#include "frontend/send_dialog.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/dialog_testing.h"
#include "platform/events.h"
#include "platform/events_testing.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/pixels/frame_scale.h"
#include "platform/window.h"
#include "shell/options.h"
#include "shell/pause.h"
#include "shell/tick.h"
#include "shell/window_proc.h"
#include "tests/display/client_pixels.h"
#include "tests/support/private_x.h"
#include "view/game_window.h"
#include "view/view.h"
#include "world/world.h"

namespace {

class Screens : public ::testing::Test {
 protected:
  PrivateX x;
  void TearDown() override {
    releaseDisplay();
    if (mainWindow) destroyWindow(mainWindow);
    mainWindow = nullptr;
    setWindowProc(nullptr);
    clearMessages();
    resetOptions();
    stopPrivateX(&x);
  }
  void screen(int w, int h) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver && std::string(driver) != "x11") GTEST_SKIP() << "needs X";
    ASSERT_TRUE(startPrivateX(w, h, &x)) << "no private Xvfb";
    usePrivateX(&x);
  }
  // The window with the game's pictures, a composed game frame, presented.
  void open(PlatformWindow* window) {
    mainWindow = window;
    ASSERT_NE(mainWindow, nullptr) << SDL_GetError();
    ASSERT_TRUE(initDisplay(mainWindow, 640, 480));
    ASSERT_TRUE(loadBitmaps(640, 480));
    scoreFont = createFont(scoreFontPattern, 30, 10);
    updateWindowRect();
  }
  void presentGameFrame(void) {
    World world;
    resetWorld(world, 1);
    stepWorld(world);
    composeFrame(world);
    presentFrame();
  }
  // Waits until the renderer draws into a client of this size.
  bool clientBecomes(int w, int h) {
    for (int i = 0; i < 1000; ++i) {
      SDL_PumpEvents();
      int ow = 0, oh = 0;
      SDL_GetRendererOutputSize(SDL_GetRenderer(windowSdl(mainWindow)), &ow, &oh);
      PlatformRect client = windowClientRect(mainWindow);
      if (ow == w && oh == h && client.right == w && client.bottom == h) {
        updateWindowRect();
        return true;
      }
      SDL_Delay(10);
    }
    return false;
  }
  // Every client pixel of a whole-multiple window against its frame pixel.
  void expectBlocks(int block) {
    const int w = 640 * block / 2, h = 480 * block / 2;
    std::vector<uint32_t> shown = clientPixels(mainWindow, w, h);
    int misses = 0;
    for (int cy = 0; cy < h; ++cy)
      for (int cx = 0; cx < w; ++cx) {
        uint32_t want = frameColourAt(cx * 2 / block, cy * 2 / block);
        if (shown[static_cast<size_t>(cy) * w + cx] != want && misses++ < 5)
          ADD_FAILURE() << "client " << cx << ", " << cy << ": " << std::hex << shown[cy * w + cx] << " not " << want;
      }
    EXPECT_EQ(misses, 0);
  }
  // The client against the frame averaged into dest, black around it.
  void expectAveragedInto(int w, int h, PlatformRect dest) {
    std::vector<uint32_t> want(static_cast<size_t>(w) * h);
    const PlatformRect whole = {0, 0, 640, 480};
    FrameScaler* scaler = frameScalerCreate();
    frameScale(scaler, want.data(), w * 4, w, h, videoPixels(backBuffer), &whole, &dest);
    frameScalerRelease(scaler);
    std::vector<uint32_t> shown = clientPixels(mainWindow, w, h);
    int misses = 0, black = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      int cx = static_cast<int>(i % w), cy = static_cast<int>(i / w);
      bool outside = cx < dest.left || cx >= dest.right || cy < dest.top || cy >= dest.bottom;
      black += outside && shown[i] == 0;
      if (shown[i] != want[i] && misses++ < 5)
        ADD_FAILURE() << "client " << cx << ", " << cy << ": " << std::hex << shown[i] << " not " << want[i];
    }
    EXPECT_EQ(misses, 0);
    int outsideCount = w * h - (dest.right - dest.left) * (dest.bottom - dest.top);
    EXPECT_EQ(black, outsideCount) << "the bars are black";
  }
};

TEST_F(Screens, ScaleTwoShowsEveryFramePixelOneToOne) {
  screen(1024, 768);
  windowScale = 2;
  open(createWindowForClient("scale two", 100, 50, 640, 480, nullptr, 0));
  EXPECT_TRUE(windowRect == (PlatformRect{100, 50, 740, 530}));
  presentGameFrame();
  expectBlocks(2);
}

// The title picture leaves the frame's last column and row as the game frame
// before it had them; the window shows their neighbours there instead.
TEST_F(Screens, TitleAtScaleTwoShowsNoLeftOverEdge) {
  screen(1024, 768);
  windowScale = 2;
  open(createWindowForClient("title edge", 100, 50, 640, 480, nullptr, 0));
  presentGameFrame();
  drawTitle(Rect{0, 0, 639, 479});
  presentFrame();
  std::vector<uint32_t> shown = clientPixels(mainWindow, 640, 480);
  int misses = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      uint32_t want = frameColourAt(std::min(x, 638), std::min(y, 478));
      if (shown[static_cast<size_t>(y) * 640 + x] != want && misses++ < 5)
        ADD_FAILURE() << "client " << x << ", " << y << ": " << std::hex << shown[y * 640 + x] << " not " << want;
    }
  EXPECT_EQ(misses, 0);
  // The next game frame is shown whole again.
  presentGameFrame();
  expectBlocks(2);
}

TEST_F(Screens, ScaleFourShowsEachFramePixelAsATwoByTwoBlock) {
  screen(1920, 1080);
  windowScale = 4;
  open(createWindowForClient("scale four", 100, 50, 1280, 960, nullptr, 0));
  EXPECT_TRUE(windowRect == (PlatformRect{100, 50, 1380, 1010}));
  presentGameFrame();
  expectBlocks(4);
}

TEST_F(Screens, AWindowThatWouldHangOffIsMovedOnlyAsFarAsNeeded) {
  screen(1024, 768);
  open(createWindowForClient("scale three", 100, 50, 960, 720, nullptr, 0));
  // 960x720 from (100, 50) would end at 1060, 770: moved to 64, 48.
  EXPECT_TRUE(windowRect == (PlatformRect{64, 48, 1024, 768}));
}

TEST_F(Screens, AClientLargerThanTheScreenIsRefused) {
  screen(1024, 768);
  EXPECT_EQ(createWindowForClient("too big", 100, 50, 1280, 960, nullptr, 0), nullptr);
  int32_t w = 0, h = 0;
  EXPECT_TRUE(windowTooBigForScreen(&w, &h));
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  // The program says so in one line and exits with 2.
  const char* build = std::getenv("NUBILO_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  std::string command = "timeout 60 '" + std::string(build) + "/nubilo-mini' --scale 4 2>&1 >/dev/null";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string err;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, p)) err += buffer;
  int status = pclose(p);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(err, "nubilo-mini: --scale 4 needs a 1280x960 window; the screen is 1024x768\n");
}

TEST_F(Screens, FullscreenFillsAFourByThreeScreen) {
  screen(1024, 768);
  open(createWindow("fullscreen", 100, 50, 320, 240, nullptr, 0));
  setFullscreen(true);
  ASSERT_TRUE(clientBecomes(1024, 768));
  EXPECT_TRUE(windowRect == (PlatformRect{0, 0, 1024, 768}));
  presentGameFrame();
  expectAveragedInto(1024, 768, PlatformRect{0, 0, 1024, 768});
}

TEST_F(Screens, AltEnterOnAWideScreenIsCentredWithBlackBarsAndF11GoesBack) {
  screen(1280, 720);
  setWindowProc(windowProc);
  shutDownDone = false;
  open(createWindow("letterbox", 100, 50, 320, 240, nullptr, 0));
  const PlatformRect before = windowRect;
  Message altEnter = {MSG_SYSKEYDOWN, keyReturn};
  dispatchMessage(&altEnter);
  ASSERT_TRUE(clientBecomes(1280, 720));
  EXPECT_TRUE(windowRect == (PlatformRect{160, 0, 1120, 720}));
  presentGameFrame();
  expectAveragedInto(1280, 720, PlatformRect{160, 0, 1120, 720});
  Message f11 = {MSG_KEYDOWN, keyF11};
  dispatchMessage(&f11);
  ASSERT_TRUE(clientBecomes(before.right - before.left, before.bottom - before.top));
  for (int i = 0; i < 200 && !(windowRect == before); ++i) {
    SDL_PumpEvents();
    SDL_Delay(10);
    updateWindowRect();
  }
  EXPECT_TRUE(windowRect == before) << windowRect.left << "," << windowRect.top;
  EXPECT_FALSE(windowIsFullscreen(mainWindow));
}

// Pointer moves that X reports only as absolute motion (XTEST, as VNC
// servers and remote desktops make them) still aim: the cursor and the
// button are asked of the X server, not taken from SDL's last relative move.
TEST_F(Screens, AimingFollowsAbsolutePointerMoves) {
  screen(1024, 768);
  open(createWindow("absolute pointer", 100, 50, 320, 240, nullptr, 0));
  const struct {
    int x, y;
  } moves[] = {{123, 456}, {700, 80}, {0, 0}, {1023, 767}, {250, 140}};
  for (const auto& m : moves) {
    std::string command = "xdotool mousemove " + std::to_string(m.x) + " " + std::to_string(m.y);
    ASSERT_EQ(std::system(command.c_str()), 0) << "xdotool";
    SDL_PumpEvents();
    PlatformPoint at = inputCursorScreen();
    EXPECT_EQ(at.x, m.x);
    EXPECT_EQ(at.y, m.y);
    // As the tick reads it: classic window pixels from the client origin.
    TickInput input = readTickInput();
    EXPECT_EQ(input.relX, m.x - clientOrigin.x);
    EXPECT_EQ(input.relY, m.y - clientOrigin.y);
  }
  ASSERT_EQ(std::system("xdotool mousedown 1"), 0);
  EXPECT_TRUE(inputButtonDownNow());
  ASSERT_EQ(std::system("xdotool mouseup 1"), 0);
  EXPECT_FALSE(inputButtonDownNow());
}

// The "Send Score" dialog's place, as its first pass finds it.
SDL_Rect dialogPlace;
void noteDialogPlace(DialogWindow* dialog, int, void*) {
  SDL_Window* w = dialogSdlWindow(dialog);
  SDL_GetWindowPosition(w, &dialogPlace.x, &dialogPlace.y);
  SDL_GetWindowSize(w, &dialogPlace.w, &dialogPlace.h);
  endDialog(dialog, 0);
}

SDL_Rect placeOfTheDialog(void) {
  dialogPlace = SDL_Rect{-1, -1, 0, 0};
  dialogSetIdleHook(noteDialogPlace, nullptr);
  runSendScoreDialog(0);
  dialogSetIdleHook(nullptr, nullptr);
  return dialogPlace;
}

// In fullscreen and a --scale window the dialog sits over the middle of the
// picture; the classic window keeps it where the template puts it, 20 dialog
// units from the client's corner.
TEST_F(Screens, TheDialogIsCentredOnThePictureOutsideTheClassicWindow) {
  screen(1280, 720);
  open(createWindow("classic", 100, 50, 320, 240, nullptr, 0));
  SDL_Rect classic = placeOfTheDialog();
  ASSERT_GT(classic.w, 0);
  EXPECT_GT(classic.x, 100);
  EXPECT_LT(classic.x, 100 + 60);
  EXPECT_GT(classic.y, 50);
  EXPECT_LT(classic.y, 50 + 60);

  setFullscreen(true);
  ASSERT_TRUE(clientBecomes(1280, 720));
  SDL_Rect full = placeOfTheDialog();
  EXPECT_EQ(full.w, classic.w);
  EXPECT_NEAR(full.x + full.w / 2, 640, 1);
  EXPECT_NEAR(full.y + full.h / 2, 360, 1);
  setFullscreen(false);
  releaseDisplay();
  destroyWindow(mainWindow);
  mainWindow = nullptr;
  releaseFont(scoreFont);
  scoreFont = nullptr;

  windowScale = 2;
  open(createWindowForClient("scale two", 100, 50, 640, 480, nullptr, 0));
  SDL_Rect scaled = placeOfTheDialog();
  EXPECT_NEAR(scaled.x + scaled.w / 2, 100 + 320, 1);
  EXPECT_NEAR(scaled.y + scaled.h / 2, 50 + 240, 1);
}

// A paused game says so in the window's title bar, and only while paused.
TEST_F(Screens, APausedGameSaysSoInTheTitleBar) {
  screen(1024, 768);
  setWindowProc(windowProc);
  shutDownDone = false;
  open(createWindow("Nubilo mini", 100, 50, 320, 240, nullptr, 0));
  SDL_Window* w = windowSdl(mainWindow);
  Message p = {MSG_KEYDOWN, 'P'};
  dispatchMessage(&p);
  EXPECT_STREQ(SDL_GetWindowTitle(w), "Nubilo mini") << "no game runs on the title screen";
  setGameRunning(true);
  dispatchMessage(&p);
  EXPECT_STREQ(SDL_GetWindowTitle(w), "Nubilo mini (paused: P resumes)");
  dispatchMessage(&p);
  EXPECT_STREQ(SDL_GetWindowTitle(w), "Nubilo mini");
  dispatchMessage(&p);
  setGameRunning(false);  // the game ended while paused
  EXPECT_STREQ(SDL_GetWindowTitle(w), "Nubilo mini");
}

}  // namespace
