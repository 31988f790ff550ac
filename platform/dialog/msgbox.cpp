// Message boxes as a small window of our own, so Japanese text shows in a
// font we choose; the owner's input is held off through the modal filter.
#include "platform/dialog/msgbox.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/dialog/msgbox_testing.h"
#include "platform/events.h"
#include "platform/font.h"

namespace {

// While set, messageBox records its texts here instead of showing them. The record outlives
// messageBoxScriptEnd and is cleared by the next messageBoxScriptBegin.
bool scripted = false;
int scriptShown = 0;
std::string scriptText, scriptCaption;

constexpr int margin = 12, buttonWidth = 75, buttonHeight = 23, lineGap = 2;

// State shared by boxFilter, which sets the flags, and messageBox's loop, which acts on them. It
// lives on messageBox's stack, so the filter must be popped before that function returns.
struct Box {
  SDL_Window* window;
  uint32_t id;
  SDL_Rect button;
  bool pressed;  // the button is held down with the mouse over it
  bool done;
  bool dirty;
};

// Begins with one line, so empty text gives one empty line. Carriage returns are dropped:
// "a\r\nb\n" gives "a", "b" and "".
std::vector<std::string> splitLines(const char* text) {
  std::vector<std::string> lines(1);
  for (const char* p = text; *p; ++p) {
    if (*p == '\r') continue;
    if (*p == '\n') lines.emplace_back();
    else lines.back() += *p;
  }
  return lines;
}

// The right and bottom edges are outside: a button at x 42, 75 wide, covers 42 to 116.
bool inside(const SDL_Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

// Answers true for the event types listed when they carry the box's window id, even if the box has
// no use for them, and false for the rest. It never closes or paints anything itself; it sets done
// or dirty for the loop in messageBox.
bool boxFilter(const void* event, void* context) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(event);
  Box& box = *static_cast<Box*>(context);
  switch (e.type) {
    case SDL_KEYDOWN:
      if (e.key.windowID != box.id) return false;
      if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER || e.key.keysym.sym == SDLK_ESCAPE ||
          e.key.keysym.sym == SDLK_SPACE)
        box.done = true;
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.windowID != box.id) return false;
      if (e.button.button == SDL_BUTTON_LEFT && inside(box.button, e.button.x, e.button.y)) {
        box.pressed = true;
        box.dirty = true;
      }
      return true;
    case SDL_MOUSEBUTTONUP:
      if (e.button.windowID != box.id) return false;
      // Like a push button: it fires when released over itself.
      if (e.button.button == SDL_BUTTON_LEFT && box.pressed) {
        // Cleared wherever the mouse is released, so dragging off the button before letting go
        // cancels the click.
        box.pressed = false;
        box.dirty = true;
        if (inside(box.button, e.button.x, e.button.y)) box.done = true;
      }
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.windowID != box.id) return false;
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) box.done = true;
      else box.dirty = true;
      return true;
    case SDL_MOUSEMOTION: return e.motion.windowID == box.id;
    case SDL_KEYUP: return e.key.windowID == box.id;
    case SDL_TEXTINPUT: return e.text.windowID == box.id;
    default: return false;
  }
}

void paint(Box& box, PlatformFont* font, const std::vector<std::string>& lines) {
  // A plain X11 surface: an accelerated one would remake the window.
  const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  // A copy is needed because SDL frees the old hint string when the hint is set; afterwards hint
  // is tested for null but not read. Null puts back the unset state.
  std::string saved = hint ? hint : "";
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* s = SDL_GetWindowSurface(box.window);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, hint ? saved.c_str() : nullptr);
  // Leaves dirty set, so the loop tries again on its next pass.
  if (!s) return;
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 240, 240, 240));
  int lineHeight = fontCellHeight(font) + lineGap;
  for (size_t i = 0; i < lines.size(); ++i)
    if (!lines[i].empty())
      fontDrawText(font, s, margin, margin + static_cast<int>(i) * lineHeight, lines[i].c_str(), 0x000000, 0, false);
  SDL_Rect b = box.button;
  SDL_FillRect(s, &b, SDL_MapRGB(s->format, 0, 120, 215));
  // One pixel smaller on each side, which leaves the blue fill below visible as a border.
  SDL_Rect inner = {b.x + 1, b.y + 1, b.w - 2, b.h - 2};
  SDL_FillRect(s, &inner, box.pressed ? SDL_MapRGB(s->format, 204, 228, 247) : SDL_MapRGB(s->format, 225, 225, 225));
  int w = 0, h = 0;
  if (fontTextSize(font, "OK", &w, &h))
    fontDrawText(font, s, b.x + (b.w - w) / 2, b.y + (b.h - h) / 2, "OK", 0x000000, 0, false);
  SDL_UpdateWindowSurface(box.window);
  box.dirty = false;
}

// A real window only where a display is in use: with no video running, or a
// driver that shows nothing, the text could never be read or dismissed.
bool canShowWindow(SDL_Window* owner) {
  if (!owner && !SDL_WasInit(SDL_INIT_VIDEO)) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && SDL_strcmp(driver, "dummy") != 0 && SDL_strcmp(driver, "offscreen") != 0;
}

}  // namespace

// Blocks until the box is dismissed or a quit message arrives, unless the text is recorded for a
// script or printed to stderr. Null text counts as empty and a null caption as "Error".
void messageBox(SDL_Window* owner, const char* text, const char* caption) {
  if (!text) text = "";
  if (!caption) caption = "Error";
  // Tested before the display, so a script gets its record without any video driver.
  if (scripted) {
    ++scriptShown;
    scriptText = text;
    scriptCaption = caption;
    return;
  }
  if (!canShowWindow(owner)) {
    if (*caption) std::fprintf(stderr, "%s: %s\n", caption, text);
    else std::fprintf(stderr, "%s\n", text);
    return;
  }

  PlatformFont* font = createFontPoints(dialogFontPattern, 9);
  std::vector<std::string> lines = splitLines(text);
  int textWidth = 0, lineHeight = fontCellHeight(font) + lineGap;
  for (const std::string& line : lines) {
    int w = 0;
    if (!line.empty() && fontTextSize(font, line.c_str(), &w, nullptr) && w > textWidth) textWidth = w;
  }
  // Never narrower than 75 + 24 + 60 = 159 pixels; text 200 wide makes the box 224.
  int width = SDL_max(textWidth + 2 * margin, buttonWidth + 2 * margin + 60);
  int textHeight = font ? static_cast<int>(lines.size()) * lineHeight : 0;
  // Three lines of height 14 give 12 + 42 + 12 + 23 + 12 = 101. Without a font the text takes no
  // height.
  int height = margin + textHeight + margin + buttonHeight + margin;

  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (owner) {
    int ox, oy, ow, oh;
    SDL_GetWindowPosition(owner, &ox, &oy);
    SDL_GetWindowSize(owner, &ow, &oh);
    x = ox + (ow - width) / 2;
    y = oy + (oh - height) / 2;
    // A box larger than its owner could otherwise start beyond the left or top edge of the screen.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
  }
  Box box = {};
  box.window = SDL_CreateWindow(caption, x, y, width, height, SDL_WINDOW_SHOWN | SDL_WINDOW_SKIP_TASKBAR);
  if (!box.window) {
    // The text still reaches stderr when no window can be made.
    std::fprintf(stderr, "%s\n", text);
    releaseFont(font);
    return;
  }
  if (owner) SDL_SetWindowModalFor(box.window, owner);
  SDL_RaiseWindow(box.window);
  box.id = SDL_GetWindowID(box.window);
  box.button = SDL_Rect{(width - buttonWidth) / 2, height - margin - buttonHeight, buttonWidth, buttonHeight};
  box.dirty = true;

  // The id and button rectangle must be set by now, since boxFilter compares events with them.
  pushModalFilter(boxFilter, &box);
  bool quit = false;
  int quitCode = 0;
  while (!box.done) {
    Message m;
    while (!box.done && peekMessage(&m)) {
      if (m.type == MSG_QUIT) {
        // The quit is only remembered here and posted again once the filter is popped and the
        // window gone, so that the loop which called messageBox also sees it.
        quit = true;
        quitCode = static_cast<int>(m.wParam);
        box.done = true;
      } else {
        dispatchMessage(&m);
      }
    }
    // Skips a last paint and delay once the box is dismissed.
    if (box.done) break;
    if (box.dirty) paint(box, font, lines);
    // Gives up the processor between passes, as peekMessage is polled in a loop.
    SDL_Delay(10);
  }
  popModalFilter();
  SDL_DestroyWindow(box.window);
  releaseFont(font);
  if (quit) postQuitMessage(quitCode);
}

void messageBoxScriptBegin(void) {
  scripted = true;
  scriptShown = 0;
  scriptText.clear();
  scriptCaption.clear();
}

void messageBoxScriptEnd(void) { scripted = false; }

int messageBoxScriptShown(void) { return scriptShown; }

// The pointer holds until the next recorded message or messageBoxScriptBegin changes the string.
const char* messageBoxScriptText(void) { return scriptText.c_str(); }

const char* messageBoxScriptCaption(void) { return scriptCaption.c_str(); }
