// What the dialog manager's files share about an open dialog.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/dialog_template.h"

struct DialogItem {
  int id;  // -1 for none
  uint16_t classAtom;
  uint32_t style;
  SDL_Rect box;      // pixels in the dialog's client area
  std::string text;  // UTF-8
  // Edit controls.
  size_t caret;             // byte offset into text
  std::string composition;  // the input method's text not yet committed
  int compositionCursor;    // in characters of the composition
  int scroll;               // pixels of text hidden on the left
  size_t byteLimit;         // code page 932 bytes the text may take; 0 for editMaxBytes of UTF-8
};

struct DialogWindow {
  SDL_Window* window;
  uint32_t windowId;
  TTF_Font* font;
  std::string fontFile;  // empty without a font
  int baseX, baseY;      // dialog base units of the font, in pixels
  std::vector<DialogItem> items;
  int focus;    // index into items, or -1 for the dialog itself
  int pressed;  // push button held down by the mouse, or -1
  DialogProc proc;
  bool ended;
  intptr_t result;
  bool dirty;
  std::deque<SDL_Event> events;  // taken from the message queue, handled by the modal loop
};

bool itemIsButton(const DialogItem& item);
bool itemIsEdit(const DialogItem& item);
bool editReadOnly(const DialogItem& item);

// Edit controls (dialog_edit.cpp).
constexpr size_t editMaxBytes = 30000;  // like the system's default edit limit
void editInsert(DialogWindow* dialog, DialogItem* item, const char* utf8);
void editSetComposition(DialogWindow* dialog, DialogItem* item, const char* utf8, int cursor);
void editBackspace(DialogWindow* dialog, DialogItem* item);
void editDelete(DialogWindow* dialog, DialogItem* item);
void editMoveLeft(DialogWindow* dialog, DialogItem* item);
void editMoveRight(DialogWindow* dialog, DialogItem* item);
void editMoveHome(DialogWindow* dialog, DialogItem* item);
void editMoveEnd(DialogWindow* dialog, DialogItem* item);
void editPaste(DialogWindow* dialog, DialogItem* item);
void editClickAt(DialogWindow* dialog, DialogItem* item, int x);
// The edit's text area inside its border, and where the caret is drawn in it.
SDL_Rect editTextArea(const DialogItem& item);
int editCaretPixel(DialogWindow* dialog, const DialogItem& item);
void editScrollToCaret(DialogWindow* dialog, DialogItem* item);
int textWidth(DialogWindow* dialog, const std::string& utf8);

// Painting (dialog_draw.cpp).
void paintDialog(DialogWindow* dialog, bool caretOn);
