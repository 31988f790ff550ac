#include "platform/message_pump.h"

#include "platform/events.h"

bool pumpMessages(int* exitCode) {
  Message msg;
  while (peekMessage(&msg)) {
    if (msg.type == MSG_QUIT) {
      // Handed on, so every loop up to the entry function sees it.
      postQuitMessage(static_cast<int>(msg.wParam));
      if (exitCode) *exitCode = static_cast<int>(msg.wParam);
      return false;
    }
    dispatchMessage(&msg);
  }
  return true;
}
