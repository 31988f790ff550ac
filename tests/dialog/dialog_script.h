// Drives a modal dialog from inside its own loop: one step per pass, events
// injected for the dialog's window as SDL would deliver them.
#pragma once
#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"

using DialogStep = std::function<void(DialogWindow*)>;

// Installs the steps for the next dialog. Events pushed by a step are handled
// before the next step runs. Once the steps are done the dialog gets a bounded
// number of further passes to close by itself; then it is ended with
// dialogGaveUp and scriptGaveUp() is true.
constexpr intptr_t dialogGaveUp = -99;
void scriptDialog(std::vector<DialogStep> steps);
bool scriptGaveUp(void);
int scriptPasses(void);  // passes seen by the last scripted dialog
// False when the dialog closed before its last step ran.
bool scriptCompleted(void);
void stopScripting(void);

void pushKey(DialogWindow* dialog, SDL_Keycode key, uint16_t mod = KMOD_NONE);
void pushTabs(DialogWindow* dialog, int count, bool backwards = false);
// Committed text, in pieces as SDL delivers it (at most 31 bytes each).
void pushText(DialogWindow* dialog, const std::string& utf8);
void pushComposition(DialogWindow* dialog, const std::string& utf8, int cursor);
void pushClick(DialogWindow* dialog, int id);
void pushCloseRequest(DialogWindow* dialog);
