// What tests drive and read in a running dialog.
#pragma once
#include "platform/dialog/dialog.h"

// The id of the control with the focus, or dialogNoItem.
int dialogFocusItem(DialogWindow* dialog);

// The idle hook runs on every pass of a dialog's modal loop, with
// the number of the pass (from 0), so a test can inject events for the
// dialog's window and inspect it; the hook may end the dialog.
typedef void (*DialogIdleHook)(DialogWindow* dialog, int pass, void* context);
void dialogSetIdleHook(DialogIdleHook hook, void* context);
// The font file the dialog draws with; "" when it found none.
const char* dialogFontFile(DialogWindow* dialog);
// A control's text as shown (UTF-8), its caret (a byte offset) and the input
// method's composition text; null or -1 when there is no such control.
const char* dialogItemTextUtf8(DialogWindow* dialog, int id);
int dialogItemCaret(DialogWindow* dialog, int id);
const char* dialogItemComposition(DialogWindow* dialog, int id);
// Pixels of an edit's text scrolled out on the left; -1 when no such control.
int dialogItemScroll(DialogWindow* dialog, int id);
// A control's rectangle in the dialog's client pixels; false when no such control.
bool dialogItemRect(DialogWindow* dialog, int id, int* x, int* y, int* width, int* height);
