// Painting a dialog into its window surface, in the classic 3-D look.
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <vector>

#include "platform/dialog/dialog_internal.h"

namespace {

// SDL_ttf takes an SDL_Color, so text has its own constant; the colours below are packed as
// 0xRRGGBB for fill to take apart, e.g. 0xD4D0C8 is red 0xD4, green 0xD0, blue 0xC8.
const SDL_Color black{0, 0, 0, 255};
constexpr uint32_t faceRgb = 0xD4D0C8;
constexpr uint32_t lightRgb = 0xFFFFFF;
constexpr uint32_t shadowRgb = 0x808080;
constexpr uint32_t darkRgb = 0x404040;
constexpr uint32_t windowRgb = 0xFFFFFF;

// The surface being painted, set by paintDialog and cleared again at its end. The helpers below
// use it without a null check, so they may run only inside paintDialog.
SDL_Surface* target = nullptr;

void fill(int x, int y, int w, int h, uint32_t rgb) {
  SDL_Rect r{x, y, w, h};
  SDL_FillRect(target, &r, SDL_MapRGB(target->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
}

// Top-left and bottom-right lines of a 1-pixel frame.
void frame(const SDL_Rect& r, uint32_t topLeft, uint32_t bottomRight) {
  fill(r.x, r.y, r.w, 1, topLeft);
  fill(r.x, r.y, 1, r.h, topLeft);
  // Drawn after the top and left lines, so the bottom-left and top-right corner pixels take the
  // bottomRight colour.
  fill(r.x, r.y + r.h - 1, r.w, 1, bottomRight);
  fill(r.x + r.w - 1, r.y, 1, r.h, bottomRight);
}

// Without any installed font the dialog still draws its frames and works.
int fontHeight(DialogWindow* dialog) { return dialog->font ? TTF_FontHeight(dialog->font) : 0; }

SDL_Rect inset(const SDL_Rect& r, int by) { return SDL_Rect{r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by}; }

// Draws one run of text with its top-left at x, y, which may lie left of clip when an edit is
// scrolled; the clip rectangle cuts off what falls outside.
void text(DialogWindow* dialog, const std::string& utf8, int x, int y, const SDL_Rect& clip, bool underline) {
  if (!dialog->font || utf8.empty()) return;
  TTF_SetFontStyle(dialog->font, underline ? TTF_STYLE_UNDERLINE : TTF_STYLE_NORMAL);
  SDL_Surface* s = TTF_RenderUTF8_Blended(dialog->font, utf8.c_str(), black);
  // textWidth measures with this same font, so the underline must not stay set after the run is
  // rendered.
  TTF_SetFontStyle(dialog->font, TTF_STYLE_NORMAL);
  if (!s) return;
  SDL_SetClipRect(target, &clip);
  SDL_Rect at{x, y, s->w, s->h};
  SDL_BlitSurface(s, nullptr, target, &at);
  // Null restores clipping to the whole surface; otherwise later fills would be confined to this
  // control.
  SDL_SetClipRect(target, nullptr);
  SDL_FreeSurface(s);
}

// Dotted focus rectangle.
void focusFrame(const SDL_Rect& r) {
  for (int x = r.x; x < r.x + r.w; x += 2) {
    fill(x, r.y, 1, 1, 0);
    fill(x, r.y + r.h - 1, 1, 1, 0);
  }
  for (int y = r.y; y < r.y + r.h; y += 2) {
    fill(r.x, y, 1, 1, 0);
    fill(r.x + r.w - 1, y, 1, 1, 0);
  }
}

// Expects 1 <= at < s.size() and at on the first byte of a character; wrapLines skips continuation
// bytes before asking. In "ab cd" the one break is at 3, after the space.
bool breakable(const std::string& s, size_t at) {
  // Between two characters of which one is beyond ASCII (Japanese text has
  // no spaces), or after a space.
  unsigned char before = static_cast<unsigned char>(s[at - 1]);
  unsigned char after = static_cast<unsigned char>(s[at]);
  return before == ' ' || before >= 0x80 || after >= 0xC0;
}

// Splits a label into lines at its line breaks, and wraps each line to width.
std::vector<std::string> wrapLines(DialogWindow* dialog, const std::string& label, int width) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The <= lets an empty label, or one ending in a line break, still yield a last empty line:
  // "a\n" gives "a" and "".
  while (start <= label.size()) {
    size_t end = label.find('\n', start);
    std::string line = label.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Each pass moves the longest breakable prefix that fits into lines. Cut is above zero
    // whenever the loop goes on, so line keeps shrinking. Without a font textWidth is 0 and
    // nothing wraps.
    while (textWidth(dialog, line) > width) {
      size_t cut = 0;
      for (size_t at = 1; at < line.size(); ++at) {
        if ((static_cast<unsigned char>(line[at]) & 0xC0) == 0x80 || !breakable(line, at)) continue;
        if (textWidth(dialog, line.substr(0, at)) > width) break;
        cut = at;
      }
      if (cut == 0) break;  // one word wider than the control: clipped
      lines.push_back(line.substr(0, cut));
      // Cut already lies behind the space that allowed the break, so this drops one further space,
      // as in a double one, to keep it from indenting the next line.
      line = line.substr(line[cut] == ' ' ? cut + 1 : cut);
    }
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

void paintStatic(DialogWindow* dialog, const DialogItem& item) {
  int lineHeight = fontHeight(dialog);
  int y = item.box.y;
  for (const std::string& line : wrapLines(dialog, item.text, item.box.w)) {
    text(dialog, line, item.box.x, y, item.box, false);
    y += lineHeight;
  }
}

void paintButton(DialogWindow* dialog, const DialogItem& item, bool marked, bool focused, bool down) {
  SDL_Rect r = item.box;
  fill(r.x, r.y, r.w, r.h, faceRgb);
  if (marked) {
    // The black frame takes the outermost pixel and the button's own edges move in by one, so a
    // marked button keeps its outer size.
    frame(r, 0, 0);
    r = inset(r, 1);
  }
  if (down) {
    frame(r, shadowRgb, shadowRgb);
  } else {
    frame(r, lightRgb, darkRgb);
    frame(inset(r, 1), faceRgb, shadowRgb);
  }
  int w = textWidth(dialog, item.text), h = fontHeight(dialog);
  // A pressed button moves its text one pixel right and down: text 20 wide in a face 75 wide
  // starts at 27, pressed at 28.
  int shift = down ? 1 : 0;
  text(dialog, item.text, r.x + (r.w - w) / 2 + shift, r.y + (r.h - h) / 2 + shift, inset(r, 2), false);
  if (focused) focusFrame(inset(r, 3));
}

void paintEdit(DialogWindow* dialog, const DialogItem& item, bool focused, bool caretOn) {
  SDL_Rect r = item.box;
  fill(r.x, r.y, r.w, r.h, editReadOnly(item) ? faceRgb : windowRgb);
  if (item.style & controlStyleBorder) {
    frame(r, shadowRgb, lightRgb);
    frame(inset(r, 1), darkRgb, faceRgb);
  }
  SDL_Rect area = editTextArea(item);
  int h = fontHeight(dialog);
  int y = area.y + (area.h - h) / 2;
  int x = area.x - item.scroll;
  // The caret is a byte offset on a character boundary, so both halves are valid UTF-8. The
  // uncommitted composition is drawn between them, underlined, and pushes the rest to the right.
  std::string before = item.text.substr(0, item.caret), after = item.text.substr(item.caret);
  text(dialog, before, x, y, area, false);
  int compX = x + textWidth(dialog, before);
  text(dialog, item.composition, compX, y, area, true);
  text(dialog, after, compX + textWidth(dialog, item.composition), y, area, false);
  if (focused && caretOn) {
    int cx = area.x + editCaretPixel(dialog, item) - item.scroll;
    // fill knows nothing of the text area, so the caret is tested against it here. With area.x 3,
    // scroll 40 and a caret pixel of 100 it is drawn at 63.
    if (cx >= area.x && cx < area.x + area.w) fill(cx, y, 1, h, 0);
  }
}

}  // namespace

// Repaints the whole dialog in item order, so a later control covers an earlier one where they
// overlap. The surface is fetched anew for each paint because SDL invalidates it when the window
// is resized.
void paintDialog(DialogWindow* dialog, bool caretOn) {
  target = SDL_GetWindowSurface(dialog->window);
  if (!target) return;
  fill(0, 0, target->w, target->h, faceRgb);
  const DialogItem* focused = dialog->focus >= 0 ? &dialog->items[dialog->focus] : nullptr;
  // The focused push button stands in for the default one while it has the focus.
  bool focusOnButton = focused && itemIsButton(*focused);
  for (size_t i = 0; i < dialog->items.size(); ++i) {
    const DialogItem& item = dialog->items[i];
    bool hasFocus = static_cast<int>(i) == dialog->focus;
    if (itemIsButton(item)) {
      // With the focus on a Cancel button, Cancel gets the black frame and the default OK loses
      // it; with the focus in an edit, OK has it.
      bool marked = focusOnButton ? hasFocus : (item.style & 0xF) == buttonStyleDefault;
      paintButton(dialog, item, marked, hasFocus, static_cast<int>(i) == dialog->pressed);
    } else if (itemIsEdit(item)) {
      paintEdit(dialog, item, hasFocus, caretOn);
    } else if (item.classAtom == classStatic) {
      paintStatic(dialog, item);
    }
  }
  SDL_UpdateWindowSurface(dialog->window);
  target = nullptr;
}
