// The title screen without a window: the zones are measured against
// clientOrigin, with scripted input and clock.
#pragma once
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/clock_testing.h"
#include "platform/events.h"
#include "platform/events_testing.h"
#include "platform/input.h"
#include "platform/input_testing.h"
#include "shell/window_proc.h"
#include "view/game_window.h"

class TitleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    mainWindow = nullptr;
    clientOrigin = PlatformPoint{100, 73};
    clearMessages();
    shutDownDone = false;
    setWindowProc(windowProc);
    inputScriptBegin();
    clockScriptBegin(1'000);
  }
  void TearDown() override {
    clearMessages();
    inputScriptEnd();
    clockScriptEnd();
  }
  void pressAt(int32_t x, int32_t y) {
    inputScriptSetCursor(clientOrigin.x + x, clientOrigin.y + y);
    inputScriptSetButton(true);
  }
};
