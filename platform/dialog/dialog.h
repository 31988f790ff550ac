// Modal dialogs built from binary dialog templates (the classic layout, as
// made by tools/dialog): one SDL window per dialog, owned by another window,
// with push buttons, static labels and single-line edit controls. Texts passed
// in and out are in code page 932, like the program's other strings.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/rect.h"

struct SDL_Window;

typedef struct DialogWindow DialogWindow;

// Messages a dialog procedure receives.
enum DialogMessage : uint32_t {
  DLG_INITDIALOG = 1,  // before the dialog is shown; lParam is the caller's parameter
  DLG_COMMAND = 2,     // a control or key delivered an id: low word of wParam
};

constexpr int dialogIdOk = 1;      // Enter, unless the focus is on another push button
constexpr int dialogIdCancel = 2;  // Escape
constexpr int dialogNoItem = -1;
// The high word of a DLG_COMMAND's wParam: how the id was delivered.
constexpr uint32_t dialogNotifyClicked = 0;  // a button clicked, or Enter or Space on it
constexpr uint32_t dialogNotifyEscape = 1;   // the Escape key

// Answers non-zero when it handled the message. For DLG_INITDIALOG, non-zero
// asks the manager to put the focus on the first tab stop.
typedef intptr_t (*DialogProc)(DialogWindow* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Builds the dialog from the template, placed in dialog units from the owner's
// client area, and runs it until endDialog. Answers endDialog's result, or -1
// when the template is unusable or no window can be made. A quit message met
// while it runs ends it and is posted again.
intptr_t dialogBoxParam(const unsigned char* templateData, size_t templateSize, SDL_Window* owner, DialogProc proc,
                        intptr_t param);
// The same, centred on centreOn (screen pixels) instead; null places it as
// dialogBoxParam does.
intptr_t dialogBoxParamCentred(const unsigned char* templateData, size_t templateSize, SDL_Window* owner,
                               DialogProc proc, intptr_t param, const PlatformRect* centreOn);
// Asks the dialog to close with result once the current message is handled.
void endDialog(DialogWindow* dialog, intptr_t result);

// Sets a control's text; false when the dialog has no control with that id.
bool setDlgItemText(DialogWindow* dialog, int id, const char* text);
// Limits an edit control to maxBytes of code page 932 text (terminator not
// counted): typing or pasting past it is refused, as are characters code page
// 932 cannot hold, so what the field shows is what getDlgItemText gives.
// False when the dialog has no control with that id.
bool setDlgItemLimit(DialogWindow* dialog, int id, size_t maxBytes);
// Copies a control's text into buffer, at most maxBytes with the terminator,
// never splitting a double-byte character and dropping characters that have
// no code page 932 form. Answers the bytes copied, terminator not counted.
size_t getDlgItemText(DialogWindow* dialog, int id, char* buffer, size_t maxBytes);

// Keyboard focus: the dialog itself (no control has it) or one control.
void setFocusToDialog(DialogWindow* dialog);

SDL_Window* dialogSdlWindow(DialogWindow* dialog);
