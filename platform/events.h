// The game window's message queue: SDL events turned into the few messages
// the window procedure handles, plus messages posted by the program itself.
#pragma once
#include <cstdint>

enum MessageType : uint32_t {
  MSG_NONE = 0,
  MSG_MOVE,         // the game window moved
  MSG_ACTIVATEAPP,  // wParam 1 when the application is activated, 0 when deactivated
  MSG_KEYDOWN,      // wParam: key code (27 for Escape)
  MSG_CLOSE,        // close box, Alt+F4, window manager close
  MSG_DESTROY,      // sent by destroyWindow, never queued
  MSG_QUIT,         // wParam: exit code
  MSG_SIZE,         // the game window's client area changed size (fullscreen on or off)
  MSG_SYSKEYDOWN,   // wParam: key code of a key pressed with Alt (Alt+F4 comes as MSG_CLOSE)
  MSG_PAINT,        // the game window's picture was lost (uncovered, shown again) and wants presenting
  MSG_MINIMIZE,     // the game window was minimised
};

struct Message {
  uint32_t type;
  intptr_t wParam;
};

constexpr intptr_t keyEscape = 27;
constexpr intptr_t keyReturn = 13;
constexpr intptr_t keyF11 = 0x40000044;    // SDL's code for it
constexpr intptr_t keyPause = 0x40000048;  // the Pause key, SDL's code

// Takes the next message without waiting; false when the queue is empty.
// Input events of the game window are swallowed while a modal window is open.
// A posted quit comes before anything else queued, and stays taken: the
// pump that meets it posts it again for the next one.
bool peekMessage(Message* msg);
// Sleeps until a message waits or at most ms milliseconds have passed; returns
// at once when one waits already. Without the event system (or on a scripted
// clock) it just sleeps the ms.
void waitForMessage(uint32_t ms);
// Hands a message to the window procedure.
intptr_t dispatchMessage(const Message* msg);
void postQuitMessage(int exitCode);

typedef intptr_t (*WindowProc)(const Message* msg);
void setWindowProc(WindowProc proc);

// The SDL window whose events become the messages above (0: none yet).
// Events of other windows go to the modal filter or are dropped.
void setGameWindowId(uint32_t sdlWindowId);

// Takes the SDL events waiting so far into the queue, dispatching nothing, and
// forgets the mouse presses among them: a screen that counts presses made
// between its passes must not count those made before it appeared.
void forgetEarlierPresses(void);

// Modal windows (message boxes, dialogs) receive the SDL events of their own
// windows through a filter while they are open; events of the game window's
// input are dropped meanwhile. The filter returns true when it took the event.
typedef bool (*ModalEventFilter)(const void* sdlEvent, void* context);
void pushModalFilter(ModalEventFilter filter, void* context);
void popModalFilter(void);
// The window an SDL event belongs to (0 for events of no window).
uint32_t eventWindowId(const void* sdlEvent);
