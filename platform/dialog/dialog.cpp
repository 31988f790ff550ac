// The dialog manager: builds a modal dialog from its template and runs it.
#include "platform/dialog/dialog.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>

#include "encoding/text.h"
#include "platform/dialog/dialog_internal.h"
#include "platform/dialog/dialog_template.h"
#include "platform/dialog/dialog_testing.h"
#include "platform/events.h"
#include "platform/font.h"
#include "platform/frame_hints.h"

namespace {

// The caret is shown for this long, then hidden for as long: one full blink is 1060 ms.
constexpr uint32_t caretBlinkMs = 530;
constexpr uint32_t idleMs = 10;

// Shared by every dialog. The modal loop calls it once a pass, after the events and before
// painting, so what it changes is drawn in the same pass.
DialogIdleHook idleHook = nullptr;
void* idleContext = nullptr;

// Faces that dialog templates name, and the installed fonts that stand in for
// them. Fontconfig knows no alias for these names, so they are asked for
// explicitly before the generic Japanese fallback. Fontconfig always answers
// some font, so the language goes with the name: without that face it then
// picks another Japanese one rather than a Latin one.
struct FaceMapping {
  // Compared byte for byte, so the full-width and the Latin spellings each need their own row.
  const char* face;
  const char* pattern;
};
const FaceMapping faceMappings[] = {
    {"ＭＳ Ｐゴシック", "IPAPGothic:lang=ja"},
    {"ＭＳ ゴシック", "IPAGothic:lang=ja"},
    {"MS PGothic", "IPAPGothic:lang=ja"},
    {"MS Gothic", "IPAGothic:lang=ja"},
};
constexpr const char* fallbackPattern = "sans-serif:lang=ja";

// Tries the mapped pattern (or the face's own name), then the generic fallback; a file that TTF
// cannot open just moves on to the next. Null when nothing opens, with *file left alone. The
// caller closes the font.
TTF_Font* openDialogFont(const char* face, int points, std::string* file) {
  const char* patterns[3] = {face, nullptr, fallbackPattern};
  for (const FaceMapping& m : faceMappings)
    if (std::strcmp(face, m.face) == 0) patterns[0] = m.pattern;
  if (!face[0]) patterns[0] = fallbackPattern;
  for (const char* pattern : patterns) {
    char path[1024];
    if (!pattern || !findFontFile(pattern, path, sizeof path)) continue;
    // Points at 96 dots per inch, as dialog fonts are sized.
    TTF_Font* font = TTF_OpenFontDPI(path, points > 0 ? points : 9, 96, 96);
    if (font) {
      *file = path;
      return font;
    }
  }
  return nullptr;
}

// Dialog base units: the average width of the Latin letters, rounded, and the
// font's height; a dialog unit is a quarter of the one and an eighth of the other.
void baseUnits(TTF_Font* font, int* x, int* y) {
  int w = 0, h = 0;
  // The 52 letters' width is halved last so that it rounds: 338 pixels give 338 / 26 = 13, then
  // (13 + 1) / 2 = 7 for an average of 6.5. Without a usable font the dialog is still laid out, at
  // 6 by 12.
  if (font && TTF_SizeUTF8(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &w, &h) == 0 && w > 0) {
    *x = (w / 26 + 1) / 2;
    *y = TTF_FontHeight(font);
  } else {
    *x = 6;
    *y = 12;
  }
}

// Takes the dialog's own events off the message queue; the modal loop handles
// them, so the dialog procedure never runs inside the queue's pump.
bool takeEvent(const void* sdlEvent, void* context) {
  DialogWindow* dialog = static_cast<DialogWindow*>(context);
  const SDL_Event* e = static_cast<const SDL_Event*>(sdlEvent);
  if (!dialog || eventWindowId(e) != dialog->windowId) return false;
  dialog->events.push_back(*e);
  return true;
}

// Items without an id are stored with -1, so a negative id must never match one of them. With
// duplicate ids the first in template order wins.
DialogItem* findItem(DialogWindow* dialog, int id) {
  if (!dialog || id < 0) return nullptr;
  for (DialogItem& item : dialog->items)
    if (item.id == id) return &item;
  return nullptr;
}

void command(DialogWindow* dialog, int id, uint32_t notify = dialogNotifyClicked) {
  // The id goes in the low 16 bits and the notification above it: id 2 with notification 3 arrives
  // as 0x30002. The procedure may end the dialog from inside this call, so callers must expect
  // `ended` to be set afterwards.
  uintptr_t wParam = static_cast<uintptr_t>(id & 0xFFFF) | static_cast<uintptr_t>(notify) << 16;
  if (dialog->proc) dialog->proc(dialog, DLG_COMMAND, wParam, 0);
}

int defaultId(DialogWindow* dialog) {
  // The low four bits of a button's style hold its kind. Without a default button that has an id,
  // Enter sends dialogIdOk even if no item carries it.
  for (const DialogItem& item : dialog->items)
    if (itemIsButton(item) && (item.style & 0xF) == buttonStyleDefault && item.id >= 0) return item.id;
  return dialogIdOk;
}

// Takes an index into items, not an id; -1 puts the focus on the dialog itself. Text input runs
// only while an edit field has the focus.
void setFocusIndex(DialogWindow* dialog, int index) {
  // Focusing the same item again must not move its caret to the end or drop its composition.
  if (index == dialog->focus) return;
  if (dialog->focus >= 0) {
    DialogItem& old = dialog->items[dialog->focus];
    old.composition.clear();
    old.compositionCursor = 0;
  }
  dialog->focus = index;
  dialog->dirty = true;
  DialogItem* item = index >= 0 ? &dialog->items[index] : nullptr;
  if (item && itemIsEdit(*item)) {
    item->caret = item->text.size();
    editScrollToCaret(dialog, item);
    // Tells the input method where the field is, so that its candidate list opens beside it.
    SDL_Rect r = item->box;
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

// Next or previous tab stop in template order; from the dialog itself, the
// first or the last.
void tabFocus(DialogWindow* dialog, bool backwards) {
  int n = static_cast<int>(dialog->items.size());
  int at = dialog->focus;
  // At most n steps, so a dialog with no tab stops ends the search with the focus unchanged. Going
  // backwards adds n - 1 instead of subtracting 1, which keeps the remainder positive: from item 0
  // of 4, (0 + 3) % 4 = 3.
  for (int step = 0; step < n; ++step) {
    if (at < 0) at = backwards ? n - 1 : 0;
    else at = (at + (backwards ? n - 1 : 1)) % n;
    if (dialog->items[at].style & controlStyleTabStop) {
      setFocusIndex(dialog, at);
      return;
    }
  }
}

void handleKey(DialogWindow* dialog, const SDL_KeyboardEvent& key) {
  DialogItem* focused = dialog->focus >= 0 ? &dialog->items[dialog->focus] : nullptr;
  // While the input method composes, the keys are its own.
  if (focused && !focused->composition.empty()) return;
  SDL_Keycode sym = key.keysym.sym;
  bool ctrl = key.keysym.mod & KMOD_CTRL, shift = key.keysym.mod & KMOD_SHIFT;
  if (sym == SDLK_TAB) {
    tabFocus(dialog, shift);
  } else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
    // A held key counts once; otherwise its repeats would send the command again and again.
    if (key.repeat) return;
    // Enter presses the focused button if there is one, and the default button from anywhere else.
    command(dialog, focused && itemIsButton(*focused) ? focused->id : defaultId(dialog));
  } else if (sym == SDLK_ESCAPE) {
    // Its own notification code lets the procedure tell Escape from a click on the cancel button.
    if (!key.repeat) command(dialog, dialogIdCancel, dialogNotifyEscape);
  } else if (focused && itemIsButton(*focused)) {
    if (sym == SDLK_SPACE && !key.repeat) command(dialog, focused->id);
  } else if (focused && itemIsEdit(*focused)) {
    if (sym == SDLK_BACKSPACE) editBackspace(dialog, focused);
    else if (sym == SDLK_DELETE) editDelete(dialog, focused);
    else if (sym == SDLK_LEFT) editMoveLeft(dialog, focused);
    else if (sym == SDLK_RIGHT) editMoveRight(dialog, focused);
    else if (sym == SDLK_HOME) editMoveHome(dialog, focused);
    else if (sym == SDLK_END) editMoveEnd(dialog, focused);
    else if ((ctrl && sym == SDLK_v) || (shift && sym == SDLK_INSERT)) editPaste(dialog, focused);
  }
}

// Gives an index, not an id, and any class of item can match; callers check the class. Where boxes
// overlap, the earlier item wins.
int itemAt(DialogWindow* dialog, int x, int y) {
  SDL_Point p{x, y};
  for (size_t i = 0; i < dialog->items.size(); ++i)
    if (SDL_PointInRect(&p, &dialog->items[i].box)) return static_cast<int>(i);
  return -1;
}

void handleEvent(DialogWindow* dialog, const SDL_Event& e) {
  DialogItem* focused = dialog->focus >= 0 ? &dialog->items[dialog->focus] : nullptr;
  switch (e.type) {
    case SDL_WINDOWEVENT:
      // A close request is ignored: the dialog ends only through its buttons and keys.
      if (e.window.event != SDL_WINDOWEVENT_CLOSE) dialog->dirty = true;
      break;
    case SDL_KEYDOWN: handleKey(dialog, e.key); break;
    case SDL_TEXTINPUT:
      if (focused && itemIsEdit(*focused)) editInsert(dialog, focused, e.text.text);
      break;
    case SDL_TEXTEDITING:
      if (focused && itemIsEdit(*focused)) editSetComposition(dialog, focused, e.edit.text, e.edit.start);
      break;
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      int at = itemAt(dialog, e.button.x, e.button.y);
      if (at < 0) break;
      DialogItem& item = dialog->items[at];
      if (itemIsButton(item)) {
        setFocusIndex(dialog, at);
        // Only remembered here; the command waits for the release over the same button.
        dialog->pressed = at;
        dialog->dirty = true;
      } else if (itemIsEdit(item)) {
        setFocusIndex(dialog, at);
        // Must follow setFocusIndex, which puts the caret at the end of a newly focused field.
        editClickAt(dialog, &item, e.button.x);
      }
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT || dialog->pressed < 0) break;
      int pressed = dialog->pressed;
      dialog->pressed = -1;
      dialog->dirty = true;
      // Releasing anywhere else cancels the press. It was cleared above first, so the procedure
      // runs with no button held down.
      if (itemAt(dialog, e.button.x, e.button.y) == pressed) command(dialog, dialog->items[pressed].id);
      break;
    }
    default: break;
  }
}

bool buildItems(DialogWindow* dialog, const DialogTemplate& tmpl) {
  for (int i = 0; i < tmpl.itemCount; ++i) {
    const DialogItemTemplate& t = tmpl.items[i];
    DialogItem item{};
    // 0xFFFF marks an item without an id.
    item.id = t.id == 0xFFFF ? -1 : t.id;
    item.classAtom = t.classAtom;
    item.style = t.style;
    // Dialog units to pixels, each value cut down to a whole pixel: with a base width of 7, x = 10
    // becomes 70 / 4 = 17.
    item.box = SDL_Rect{t.x * dialog->baseX / 4, t.y * dialog->baseY / 8, t.width * dialog->baseX / 4,
                        t.height * dialog->baseY / 8};
    item.text = t.text;
    item.caret = item.text.size();
    dialog->items.push_back(item);
  }
  return true;
}

void makeSoftwareSurface(SDL_Window* window) {
  const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  // Copied, because the pointer SDL returned may not outlive the SDL_SetHint below. The hint holds
  // for the whole process, so it is put back once the surface exists.
  std::string saved = hint ? hint : "";
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_GetWindowSurface(window);
  if (hint) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, saved.c_str());
  else SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
}

// Must run before TTF_Quit and the video shutdown, which would pull the font and the window from
// under it.
void closeDialogWindow(DialogWindow* dialog) {
  SDL_StopTextInput();
  if (dialog->window) SDL_DestroyWindow(dialog->window);
  dialog->window = nullptr;
  if (dialog->font) TTF_CloseFont(dialog->font);
  dialog->font = nullptr;
}

}  // namespace

bool itemIsButton(const DialogItem& item) { return item.classAtom == classButton; }
bool itemIsEdit(const DialogItem& item) { return item.classAtom == classEdit; }
// Looks at the style bit alone, so ask only about edit fields.
bool editReadOnly(const DialogItem& item) { return item.style & editStyleReadOnly; }

intptr_t dialogBoxParam(const unsigned char* templateData, size_t templateSize, SDL_Window* owner, DialogProc proc,
                        intptr_t param) {
  return dialogBoxParamCentred(templateData, templateSize, owner, proc, param, nullptr);
}

// Runs the dialog to its end and returns the value given to endDialog. It is -1 when the template
// does not parse, video or the window cannot be had, or a quit message breaks the loop first.
intptr_t dialogBoxParamCentred(const unsigned char* templateData, size_t templateSize, SDL_Window* owner,
                               DialogProc proc, intptr_t param, const PlatformRect* centreOn) {
  // Everything needed from it is copied or used before the procedure first runs, so a dialog
  // opened from the procedure may overwrite it.
  static DialogTemplate tmpl;  // large; one dialog is built at a time
  if (!parseDialogTemplate(templateData, templateSize, &tmpl)) return -1;
  bool startedVideo = false;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    startedVideo = true;
  }
  // TTF_Init counts its calls, so each success is paired with one TTF_Quit below.
  bool startedTtf = TTF_Init() == 0;

  DialogWindow dialog{};
  dialog.focus = -1;
  dialog.pressed = -1;
  dialog.proc = proc;
  dialog.font = openDialogFont(tmpl.face, tmpl.pointSize, &dialog.fontFile);
  baseUnits(dialog.font, &dialog.baseX, &dialog.baseY);
  buildItems(&dialog, tmpl);

  // Placed from the owner's client area, as templates without absolute
  // alignment are.
  int ox = 0, oy = 0;
  if (owner) SDL_GetWindowPosition(owner, &ox, &oy);
  int x = ox + tmpl.x * dialog.baseX / 4, y = oy + tmpl.y * dialog.baseY / 8;
  int w = tmpl.width * dialog.baseX / 4, h = tmpl.height * dialog.baseY / 8;
  // The rectangle replaces the owner's position altogether: a 200 wide dialog over 100 to 740
  // starts at 100 + (640 - 200) / 2 = 320.
  if (centreOn) {
    x = centreOn->left + (centreOn->right - centreOn->left - w) / 2;
    y = centreOn->top + (centreOn->bottom - centreOn->top - h) / 2;
  }
  // Hidden until DLG_INITDIALOG has filled the items in. SDL needs a size of at least 1.
  dialog.window = SDL_CreateWindow(tmpl.title, x, y, w > 0 ? w : 1, h > 0 ? h : 1, SDL_WINDOW_HIDDEN);
  intptr_t result = -1;
  if (dialog.window) {
    // A plain framebuffer: a dialog needs no GL renderer behind its surface,
    // and making one would recreate the window and lose the hints set below.
    makeSoftwareSurface(dialog.window);
    setFrameButtons(dialog.window, 0, true);
    dialog.windowId = SDL_GetWindowID(dialog.window);
    // Holds a pointer to the local dialog, so it must be popped before this function returns.
    pushModalFilter(takeEvent, &dialog);
    // A nonzero answer asks for the default focus, the first tab stop, unless the procedure has
    // already set one.
    if (proc && proc(&dialog, DLG_INITDIALOG, 0, param) != 0 && dialog.focus < 0) tabFocus(&dialog, false);
    // SDL may have text input on from the start, and setFocusIndex does nothing when the focus
    // stays at -1, so the state is set outright here.
    SDL_StopTextInput();
    if (dialog.focus >= 0 && itemIsEdit(dialog.items[dialog.focus])) SDL_StartTextInput();
    // The procedure may end the dialog during DLG_INITDIALOG; then it is never shown and the loop
    // is skipped, but its result still counts.
    if (!dialog.ended) {
      SDL_ShowWindow(dialog.window);
      // Again once mapped, for window managers that read the hints late.
      setFrameButtons(dialog.window, 0, true);
      if (owner) SDL_SetWindowModalFor(dialog.window, owner);
      SDL_RaiseWindow(dialog.window);
    }
    dialog.dirty = true;
    uint32_t blinkStart = SDL_GetTicks();
    bool caretShown = true;
    for (int pass = 0; !dialog.ended; ++pass) {
      Message m;
      bool quit = false;
      while (peekMessage(&m)) {
        if (m.type == MSG_QUIT) {
          // Posted again so that the loop outside the dialog sees the quit too.
          postQuitMessage(static_cast<int>(m.wParam));
          quit = true;
          break;
        }
        dispatchMessage(&m);
      }
      if (quit) break;
      while (!dialog.events.empty() && !dialog.ended) {
        SDL_Event e = dialog.events.front();
        dialog.events.pop_front();
        bool before = dialog.dirty;
        handleEvent(&dialog, e);
        // The first change since the last paint restarts the blink, so the caret stays visible
        // while someone types.
        if (dialog.dirty && !before) blinkStart = SDL_GetTicks();
      }
      if (dialog.ended) break;
      if (idleHook) idleHook(&dialog, pass, idleContext);
      if (dialog.ended) break;
      // Even intervals show the caret: at 600 ms 600 / 530 = 1 hides it, at 1100 ms 2 shows it.
      // The unsigned difference survives the tick count wrapping.
      bool caretOn = ((SDL_GetTicks() - blinkStart) / caretBlinkMs) % 2 == 0;
      if (dialog.dirty || caretOn != caretShown) {
        paintDialog(&dialog, caretOn);
        caretShown = caretOn;
        dialog.dirty = false;
      }
      SDL_Delay(idleMs);
    }
    popModalFilter();
    if (dialog.ended) result = dialog.result;
  }
  closeDialogWindow(&dialog);
  if (startedTtf) TTF_Quit();
  if (startedVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return result;
}

// Only marks the dialog. The modal loop sees the mark and dialogBoxParamCentred closes the window,
// so the handle stays usable until the procedure returns.
void endDialog(DialogWindow* dialog, intptr_t result) {
  if (!dialog) return;
  dialog->ended = true;
  dialog->result = result;
}

bool setDlgItemText(DialogWindow* dialog, int id, const char* text) {
  DialogItem* item = findItem(dialog, id);
  if (!item) return false;
  size_t length = text ? std::strlen(text) : 0;
  // Room for the worst case: a half-width katakana is one byte in code page 932 and three in
  // UTF-8. The string is then cut to the length actually written.
  std::string utf8(length * 3 + 1, '\0');
  utf8.resize(cp932ToUtf8(text ? text : "", utf8.data(), utf8.size()));
  item->text = utf8;
  item->caret = itemIsEdit(*item) ? item->text.size() : 0;
  item->composition.clear();
  item->scroll = 0;
  if (itemIsEdit(*item)) editScrollToCaret(dialog, item);
  dialog->dirty = true;
  return true;
}

bool setDlgItemLimit(DialogWindow* dialog, int id, size_t maxBytes) {
  DialogItem* item = findItem(dialog, id);
  if (!item) return false;
  // Only stored; text already in the field is not shortened here.
  item->byteLimit = maxBytes;
  return true;
}

size_t getDlgItemText(DialogWindow* dialog, int id, char* buffer, size_t maxBytes) {
  DialogItem* item = findItem(dialog, id);
  if (!buffer || maxBytes == 0) return 0;
  // Converts back to code page 932. An unknown id reads as empty text.
  return utf8ToCp932(item ? item->text.c_str() : "", buffer, maxBytes);
}

void setFocusToDialog(DialogWindow* dialog) {
  // The next Tab then starts from the first tab stop, or the last with Shift.
  if (dialog) setFocusIndex(dialog, -1);
}

int dialogFocusItem(DialogWindow* dialog) {
  if (!dialog || dialog->focus < 0) return dialogNoItem;
  return dialog->items[dialog->focus].id;
}

SDL_Window* dialogSdlWindow(DialogWindow* dialog) { return dialog ? dialog->window : nullptr; }

// Stays set for later dialogs until replaced; a null hook turns it off.
void dialogSetIdleHook(DialogIdleHook hook, void* context) {
  idleHook = hook;
  idleContext = context;
}

// Empty, not null, when no font could be opened. The pointer lasts no longer than the dialog.
const char* dialogFontFile(DialogWindow* dialog) { return dialog ? dialog->fontFile.c_str() : nullptr; }

// Points into the item's own string, so copy it before the text changes.
const char* dialogItemTextUtf8(DialogWindow* dialog, int id) {
  DialogItem* item = findItem(dialog, id);
  return item ? item->text.c_str() : nullptr;
}

int dialogItemCaret(DialogWindow* dialog, int id) {
  DialogItem* item = findItem(dialog, id);
  // A byte offset into the UTF-8 text, not a count of characters.
  return item ? static_cast<int>(item->caret) : -1;
}

const char* dialogItemComposition(DialogWindow* dialog, int id) {
  DialogItem* item = findItem(dialog, id);
  return item ? item->composition.c_str() : nullptr;
}

int dialogItemScroll(DialogWindow* dialog, int id) {
  DialogItem* item = findItem(dialog, id);
  return item ? item->scroll : -1;
}

// In pixels within the dialog's window. Outputs passed as null are skipped, and an unknown id
// leaves them all untouched.
bool dialogItemRect(DialogWindow* dialog, int id, int* x, int* y, int* width, int* height) {
  DialogItem* item = findItem(dialog, id);
  if (!item) return false;
  if (x) *x = item->box.x;
  if (y) *y = item->box.y;
  if (width) *width = item->box.w;
  if (height) *height = item->box.h;
  return true;
}
