// Single-line edit controls: caret, typing, input method composition,
// deleting, caret keys, paste and horizontal scrolling.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "encoding/text.h"
#include "platform/dialog/dialog_internal.h"

namespace {

constexpr int borderWidth = 2;
constexpr int textMargin = 1;

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t previousChar(const std::string& s, size_t at) {
  if (at == 0) return 0;
  --at;
  while (at > 0 && continuation(static_cast<unsigned char>(s[at]))) --at;
  return at;
}

size_t nextChar(const std::string& s, size_t at) {
  if (at >= s.size()) return s.size();
  ++at;
  while (at < s.size() && continuation(static_cast<unsigned char>(s[at]))) ++at;
  return at;
}

// Byte offset of the first `chars` characters of s.
size_t charsToBytes(const std::string& s, int chars) {
  size_t at = 0;
  for (int i = 0; i < chars && at < s.size(); ++i) at = nextChar(s, at);
  return at;
}

// Keeps what a single line can show: the text up to the first line break,
// without other control characters or malformed bytes.
std::string singleLine(const char* utf8) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8); *p;) {
    unsigned char c = *p;
    if (c == '\r' || c == '\n') break;
    size_t n = c < 0x80                   ? 1
               : (c >= 0xC2 && c <= 0xDF) ? 2
               : (c >= 0xE0 && c <= 0xEF) ? 3
               : (c >= 0xF0 && c <= 0xF4) ? 4
                                          : 0;
    bool whole = n > 0;
    for (size_t k = 1; whole && k < n; ++k) whole = continuation(p[k]);
    if (!whole) {
      ++p;
      continue;
    }
    if (c >= 0x20 && c != 0x7F) out.append(reinterpret_cast<const char*>(p), n);
    p += n;
  }
  return out;
}

// Code page 932 bytes of UTF-8 text; characters without a form there count none.
size_t cp932Bytes(const std::string& utf8) {
  std::string out(utf8.size() * 2 + 1, '\0');
  return utf8ToCp932(utf8.c_str(), out.data(), out.size());
}

// What of `add` fits a field of limit code page 932 bytes already holding
// `used`: whole characters from the start, each with a code page 932 form.
std::string fitCp932(const std::string& add, size_t used, size_t limit) {
  std::string kept;
  for (size_t at = 0; at < add.size();) {
    size_t next = nextChar(add, at);
    std::string one = add.substr(at, next - at);
    size_t n = cp932Bytes(one);
    if (n == 0) {
      at = next;
      continue;
    }
    if (used + n > limit) break;
    used += n;
    kept += one;
    at = next;
  }
  return kept;
}

void changed(DialogWindow* dialog, DialogItem* item) {
  editScrollToCaret(dialog, item);
  dialog->dirty = true;
}

}  // namespace

int textWidth(DialogWindow* dialog, const std::string& utf8) {
  int w = 0, h = 0;
  if (!dialog->font || utf8.empty() || TTF_SizeUTF8(dialog->font, utf8.c_str(), &w, &h) != 0) return 0;
  return w;
}

SDL_Rect editTextArea(const DialogItem& item) {
  int inset = (item.style & controlStyleBorder) ? borderWidth : 0;
  return SDL_Rect{item.box.x + inset + textMargin, item.box.y + inset,
                  std::max(0, item.box.w - 2 * (inset + textMargin)), std::max(0, item.box.h - 2 * inset)};
}

// Caret position from the start of the text, composition included.
int editCaretPixel(DialogWindow* dialog, const DialogItem& item) {
  std::string before = item.text.substr(0, item.caret);
  before += item.composition.substr(0, charsToBytes(item.composition, item.compositionCursor));
  return textWidth(dialog, before);
}

void editScrollToCaret(DialogWindow* dialog, DialogItem* item) {
  int area = editTextArea(*item).w - 1;  // room for the caret itself
  int caret = editCaretPixel(dialog, *item);
  std::string shown = item->text.substr(0, item->caret) + item->composition + item->text.substr(item->caret);
  int total = textWidth(dialog, shown);
  if (caret - item->scroll > area) item->scroll = caret - area;
  if (caret < item->scroll) item->scroll = std::max(0, caret - area / 3);
  // Never leave empty room on the right while text is hidden on the left.
  if (total - item->scroll < area) item->scroll = std::max(0, std::min(item->scroll, total - area));
}

void editInsert(DialogWindow* dialog, DialogItem* item, const char* utf8) {
  item->composition.clear();
  item->compositionCursor = 0;
  if (!utf8 || editReadOnly(*item)) {
    changed(dialog, item);
    return;
  }
  std::string add = singleLine(utf8);
  // A field with a byte limit refuses what would pass it, as it is typed or
  // pasted, rather than cutting it when it is read.
  if (item->byteLimit > 0) add = fitCp932(add, cp932Bytes(item->text), item->byteLimit);
  size_t room = item->text.size() < editMaxBytes ? editMaxBytes - item->text.size() : 0;
  if (add.size() > room) {
    size_t cut = room;
    while (cut > 0 && continuation(static_cast<unsigned char>(add[cut]))) --cut;
    add.resize(cut);
  }
  item->text.insert(item->caret, add);
  item->caret += add.size();
  changed(dialog, item);
}

void editSetComposition(DialogWindow* dialog, DialogItem* item, const char* utf8, int cursor) {
  if (editReadOnly(*item)) return;
  item->composition = utf8 ? singleLine(utf8) : std::string();
  item->compositionCursor = std::max(0, cursor);
  changed(dialog, item);
}

void editBackspace(DialogWindow* dialog, DialogItem* item) {
  if (editReadOnly(*item) || item->caret == 0) return;
  size_t from = previousChar(item->text, item->caret);
  item->text.erase(from, item->caret - from);
  item->caret = from;
  changed(dialog, item);
}

void editDelete(DialogWindow* dialog, DialogItem* item) {
  if (editReadOnly(*item) || item->caret >= item->text.size()) return;
  item->text.erase(item->caret, nextChar(item->text, item->caret) - item->caret);
  changed(dialog, item);
}

void editMoveLeft(DialogWindow* dialog, DialogItem* item) {
  item->caret = previousChar(item->text, item->caret);
  changed(dialog, item);
}

void editMoveRight(DialogWindow* dialog, DialogItem* item) {
  item->caret = nextChar(item->text, item->caret);
  changed(dialog, item);
}

void editMoveHome(DialogWindow* dialog, DialogItem* item) {
  item->caret = 0;
  changed(dialog, item);
}

void editMoveEnd(DialogWindow* dialog, DialogItem* item) {
  item->caret = item->text.size();
  changed(dialog, item);
}

void editPaste(DialogWindow* dialog, DialogItem* item) {
  if (editReadOnly(*item) || !SDL_HasClipboardText()) return;
  char* text = SDL_GetClipboardText();
  if (text) editInsert(dialog, item, text);
  SDL_free(text);
}

// Puts the caret on the character boundary nearest to window pixel x.
void editClickAt(DialogWindow* dialog, DialogItem* item, int x) {
  int target = x - editTextArea(*item).x + item->scroll;
  size_t best = 0;
  int bestDistance = std::abs(target);
  for (size_t at = nextChar(item->text, 0); at <= item->text.size(); at = nextChar(item->text, at)) {
    int d = std::abs(textWidth(dialog, item->text.substr(0, at)) - target);
    if (d < bestDistance) {
      best = at;
      bestDistance = d;
    }
    if (at == item->text.size()) break;
  }
  item->caret = best;
  changed(dialog, item);
}
