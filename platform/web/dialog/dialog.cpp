// The dialog manager of the page: a dialog template becomes an HTML form over
// the game (page.js draws it), with the template's captions, places, tab
// order and default button. Keys and clicks come back as the command ids the
// desktop dialog manager delivers, and the dialog procedure runs unchanged.
// A second SDL window would take over the page's one canvas.
#include "platform/dialog/dialog.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <emscripten.h>

#include <cstring>
#include <string>

#include "encoding/text.h"
#include "platform/dialog/dialog_template.h"
#include "platform/font.h"

struct DialogWindow {
  DialogProc proc;
  bool ended;
  intptr_t result;
  int defaultId;
};

namespace {

// JavaScript bodies: clang-format would read them as C++ (=== becomes == =).
// clang-format off
EM_JS(void, pageDialogOpen, (const char* title, int x, int y, int w, int h, int centred), {
  nubiloPage.dialogOpen(UTF8ToString(title), x, y, w, h, centred);
});
EM_JS(int, pageDialogLimit, (int id, int maxBytes), { return nubiloPage.dialogLimit(id, maxBytes); });
EM_JS(void, pageDialogItem, (int id, int kind, int tabStop, int isDefault, int readOnly, int x, int y, int w, int h,
                             const char* text), {
  nubiloPage.dialogItem(id, kind, tabStop, isDefault, readOnly, x, y, w, h, UTF8ToString(text));
});
EM_JS(void, pageDialogShow, (void), { nubiloPage.dialogShow(); });
EM_JS(void, pageDialogClose, (void), { nubiloPage.dialogClose(); });
EM_JS(int, pageDialogSetText, (int id, const char* text), { return nubiloPage.dialogSetText(id, UTF8ToString(text)); });
EM_JS(int, pageDialogTextLength, (int id), { return lengthBytesUTF8(nubiloPage.dialogText(id) || String()); });
EM_JS(int, pageDialogHasItem, (int id), { return nubiloPage.dialogText(id) === null ? 0 : 1; });
EM_JS(void, pageDialogText, (int id, char* out, int size), { stringToUTF8(nubiloPage.dialogText(id) || String(), out, size); });
EM_JS(void, pageDialogFocus, (int id), { nubiloPage.dialogFocus(id); });
EM_JS(int, pageDialogFocused, (void), { return nubiloPage.dialogFocused(); });
// The next command id the form delivers (a button, Enter, Escape).
EM_ASYNC_JS(int, pageDialogNext, (void), { return await nubiloPage.dialogNext(); });
// clang-format on

// Dialog base units from the dialog's font as the desktop manager takes them:
// a dialog unit is a quarter of the first and an eighth of the second.
void baseUnits(const char* face, int points, int* x, int* y) {
  *x = 6;
  *y = 12;
  char path[1024];
  if (!findFontFile(face, path, sizeof path) || (!TTF_WasInit() && TTF_Init() != 0)) return;
  TTF_Font* font = TTF_OpenFontDPI(path, points > 0 ? points : 9, 96, 96);
  if (!font) return;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &w, &h) == 0 && w > 0) {
    *x = (w / 26 + 1) / 2;
    *y = TTF_FontHeight(font);
  }
  TTF_CloseFont(font);
}

int kindOf(uint16_t atom) { return atom == classButton ? 1 : atom == classEdit ? 2 : 0; }

}  // namespace

intptr_t dialogBoxParam(const unsigned char* templateData, size_t templateSize, SDL_Window* owner, DialogProc proc,
                        intptr_t param) {
  return dialogBoxParamCentred(templateData, templateSize, owner, proc, param, nullptr);
}

// Centred, it is put over the middle of the page's picture, which is the
// whole canvas.
intptr_t dialogBoxParamCentred(const unsigned char* templateData, size_t templateSize, SDL_Window*, DialogProc proc,
                               intptr_t param, const PlatformRect* centreOn) {
  static DialogTemplate tmpl;
  if (!parseDialogTemplate(templateData, templateSize, &tmpl)) return -1;
  DialogWindow dialog{proc, false, 0, dialogIdOk};
  int bx = 6, by = 12;
  baseUnits(tmpl.face, tmpl.pointSize, &bx, &by);
  pageDialogOpen(tmpl.title, tmpl.x * bx / 4, tmpl.y * by / 8, tmpl.width * bx / 4, tmpl.height * by / 8,
                 centreOn != nullptr);
  for (int i = 0; i < tmpl.itemCount; ++i) {
    const DialogItemTemplate& t = tmpl.items[i];
    bool isDefault = t.classAtom == classButton && (t.style & 0xF) == buttonStyleDefault;
    if (isDefault && t.id != 0xFFFF) dialog.defaultId = t.id;
    pageDialogItem(t.id == 0xFFFF ? -1 : t.id, kindOf(t.classAtom), (t.style & controlStyleTabStop) != 0, isDefault,
                   (t.style & editStyleReadOnly) != 0, t.x * bx / 4, t.y * by / 8, t.width * bx / 4, t.height * by / 8,
                   t.text);
  }
  if (proc && proc(&dialog, DLG_INITDIALOG, 0, param) != 0 && pageDialogFocused() < 0) {
    // As the desktop manager does: the first tab stop takes the focus.
    for (int i = 0; i < tmpl.itemCount; ++i)
      if (tmpl.items[i].style & controlStyleTabStop) {
        pageDialogFocus(tmpl.items[i].id);
        break;
      }
  }
  if (!dialog.ended) pageDialogShow();
  while (!dialog.ended) {
    int id = pageDialogNext();
    // The id in the low word, how it came (dialogNotify...) in the high word.
    if (id >= 0 && proc) proc(&dialog, DLG_COMMAND, static_cast<uintptr_t>(id), 0);
  }
  pageDialogClose();
  return dialog.result;
}

void endDialog(DialogWindow* dialog, intptr_t result) {
  if (!dialog) return;
  dialog->ended = true;
  dialog->result = result;
}

bool setDlgItemText(DialogWindow* dialog, int id, const char* text) {
  if (!dialog) return false;
  std::string utf8(text ? std::strlen(text) * 3 + 1 : 1, '\0');
  cp932ToUtf8(text ? text : "", &utf8[0], utf8.size());
  return pageDialogSetText(id, utf8.c_str()) != 0;
}

size_t getDlgItemText(DialogWindow* dialog, int id, char* buffer, size_t maxBytes) {
  if (!buffer || maxBytes == 0) return 0;
  buffer[0] = '\0';
  if (!dialog || !pageDialogHasItem(id)) return 0;
  std::string utf8(static_cast<size_t>(pageDialogTextLength(id)) + 1, '\0');
  pageDialogText(id, &utf8[0], static_cast<int>(utf8.size()));
  return utf8ToCp932(utf8.c_str(), buffer, maxBytes);
}

bool setDlgItemLimit(DialogWindow* dialog, int id, size_t maxBytes) {
  return dialog && pageDialogLimit(id, static_cast<int>(maxBytes)) != 0;
}

void setFocusToDialog(DialogWindow* dialog) {
  if (dialog) pageDialogFocus(dialogNoItem);
}

SDL_Window* dialogSdlWindow(DialogWindow*) { return nullptr; }
