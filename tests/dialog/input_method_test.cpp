// The send dialog takes text through the X input method SDL opens at its
// video start: keys pressed on a private X server's keyboard, with a compose
// key, come out as the characters the locale's compose table makes, in the
// field that has the focus. (Run as a user other than root a second time,
// the table comes from the compiled copy the game keeps.)
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>
#include <string>

#include "dialog_script.h"
#include "frontend/send_dialog.h"
#include "platform/compose_cache.h"
#include "platform/dialog/dialog_testing.h"
#include "platform/dialog/msgbox_testing.h"
#include "platform/events.h"
#include "platform/events_testing.h"
#include "shell/best_score.h"
#include "tests/support/private_x.h"

namespace {

unsigned long xWindowOf(DialogWindow* dialog) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(dialogSdlWindow(dialog), &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<unsigned long>(info.info.x11.window);
}

TEST(DialogInputMethod, ComposeSequencesTypedOnTheKeyboardReachTheFocusedField) {
  PrivateX x;
  ASSERT_TRUE(startPrivateX(800, 600, &x)) << "Xvfb did not start";
  // Right Alt composes, as many desktops set it.
  int code = -1;
  std::string said = runOn(x, "setxkbmap -option compose:ralt 2>&1", &code);
  ASSERT_EQ(code, 0) << said;
  usePrivateX(&x);
  // A locale with a compose table, as a player's desktop has.
  setenv("LC_ALL", "C.UTF-8", 1);
  // As the game's video start does: for a user other than root, the table
  // then comes from the compiled copy in the game's cache after a first run.
  offerComposeCache();
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  messageBoxScriptBegin();
  clearMessages();
  runBest = 0;
  std::snprintf(playerName, sizeof playerName, "%s", "");

  int focused = dialogNoItem;
  std::string typed, keys;
  constexpr int idName = 1001;
  std::vector<DialogStep> steps(5, [](DialogWindow*) {});
  steps.push_back([](DialogWindow* d) { pushClick(d, idName); });
  steps.push_back([&](DialogWindow* d) {
    focused = dialogFocusItem(d);
    const unsigned long window = xWindowOf(d);
    ASSERT_NE(window, 0u);
    int status = -1;
    keys = runOn(x,
                 "xdotool windowfocus --sync " + std::to_string(window) +
                     " key --delay 20 Multi_key o o Multi_key x x a 2>&1",
                 &status);
    EXPECT_EQ(status, 0) << keys;
  });
  // The keys come in over the next passes.
  for (int i = 0; i < 40; ++i)
    steps.push_back([&](DialogWindow* d) {
      typed = dialogItemTextUtf8(d, focused) ? dialogItemTextUtf8(d, focused) : "";
      if (typed != "°×a") SDL_Delay(25);
    });
  steps.push_back([&](DialogWindow* d) { pushKey(d, SDLK_ESCAPE); });
  scriptDialog(std::move(steps));
  runSendScoreDialog(runBest);
  EXPECT_TRUE(scriptCompleted()) << "the dialog closed early";
  EXPECT_EQ(focused, idName) << "the click did not focus the name";
  EXPECT_EQ(typed, "°×a") << "xdotool said: " << keys;

  stopScripting();
  messageBoxScriptEnd();
  clearMessages();
  SDL_Quit();
  stopPrivateX(&x);
}

}  // namespace
