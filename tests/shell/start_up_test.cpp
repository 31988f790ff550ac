// Start-up and shutdown of the whole program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "display/surfaces.h"
#include "platform/events.h"
#include "platform/msgbox.h"
#include "shell/app.h"
#include "shell/main_loop.h"
#include "shell/start_up.h"
#include "shell/window_proc.h"

namespace {

int ticks = 0;
void countTick() { ticks += 1; }

// The desktop reports 24 bits: the depth message, and yet start-up runs on
// through the audio and the first title screen; the program ends at the first pump.
TEST(StartUp, RefusedDepthEndsWithExitCodeZeroAtTheFirstPump) {
  setenv("NUBILO_DISPLAY_DEPTH", "24", 1);
  messageBoxScriptBegin();
  ticks = 0;
  setTickProc(countTick);
  ASSERT_TRUE(startUp());
  EXPECT_EQ(messageBoxScriptShown(), 1);
  EXPECT_STREQ(messageBoxScriptText(), "ディスプレイの色数を16ビット以下に変えて下さい。");
  EXPECT_STREQ(messageBoxScriptCaption(), "");
  EXPECT_TRUE(displayExists()) << "the title screen's pump handed the quit on without a shutdown";
  EXPECT_EQ(runMainLoop(), 0);
  EXPECT_EQ(ticks, 0);
  setTickProc(nullptr);
  messageBoxScriptEnd();
  unsetenv("NUBILO_DISPLAY_DEPTH");
}

}  // namespace
