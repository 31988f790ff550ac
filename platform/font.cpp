// Fonts through SDL_ttf (found by font_file.cpp). Widths are met by rasterising at a
// different horizontal than vertical resolution, so narrowed glyphs stay sharp.
#include "platform/font.h"

#include <SDL.h>

#include <SDL_ttf.h>
#include <string>

#include <cstdio>
#include <cstring>

// Owns both font and glyphs until releaseFont; glyphs stays null until fontDrawText first renders
// something.
struct PlatformFont {
  TTF_Font* font;
  // The height SDL_ttf reports for the size finally loaded, which can be less than createFont was
  // asked for.
  int cellHeight;
  // The last text rendered, kept: the score is drawn again far more often than it changes.
  SDL_Surface* glyphs = nullptr;
  // With the two colours and the opaque flag, the key glyphs was rendered for; it counts only
  // while glyphs is not null.
  std::string glyphsText;
  uint32_t glyphsTextRgb = 0, glyphsBackRgb = 0;
  bool glyphsOpaque = false;
};

namespace {

// TTF_Init counts its calls, so a library already running is not started again.
bool ttfReady(void) {
  if (TTF_WasInit()) return true;
  return TTF_Init() == 0;
}

TTF_Font* openFile(const char* pattern, int points, unsigned hdpi, unsigned vdpi) {
  char path[1024];
  if (!findFontFile(pattern, path, sizeof path) || !ttfReady()) return nullptr;
  return TTF_OpenFontDPI(path, points, hdpi, vdpi);
}

// The digit 0 stands for the character width that createFont fits; an answer of 0 means it could
// not be measured, and the width is then left alone.
int digitAdvance(TTF_Font* font) {
  int advance = 0;
  if (TTF_GlyphMetrics32(font, '0', nullptr, nullptr, nullptr, nullptr, &advance) != 0) return 0;
  return advance;
}

}  // namespace

PlatformFont* createFont(const char* pattern, int cellHeight, int charWidth) {
  if (cellHeight <= 0 || charWidth < 0) return nullptr;
  TTF_Font* font = openFile(pattern, cellHeight, 72, 72);
  if (!font) return nullptr;
  // At 72 dpi a point is a pixel; the vertical resolution then fits the cell.
  unsigned vdpi = 72;
  for (int tries = 0; tries < 8; ++tries) {
    int h = TTF_FontHeight(font);
    if (h == cellHeight || h <= 0) break;
    // Scales the resolution by the height still wanted, rounding down when the cell is too tall:
    // at 72 dpi and cellHeight 20, h 23 gives 62 and h 18 gives 80.
    unsigned next = static_cast<unsigned>(vdpi * cellHeight / static_cast<double>(h) + (h > cellHeight ? 0 : 0.5));
    // Rounding can land on the same resolution, as with cellHeight 200 and h 199; one step keeps
    // the search moving.
    if (next == vdpi) next += h > cellHeight ? -1 : 1;
    vdpi = next;
    TTF_SetFontSizeDPI(font, cellHeight, 72, vdpi);
  }
  while (TTF_FontHeight(font) > cellHeight && vdpi > 1) TTF_SetFontSizeDPI(font, cellHeight, 72, --vdpi);
  // Equal resolutions keep the face's own proportions: the result when charWidth is 0, the
  // starting point otherwise.
  unsigned hdpi = vdpi;
  TTF_SetFontSizeDPI(font, cellHeight, hdpi, vdpi);
  if (charWidth > 0) {
    int advance = digitAdvance(font);
    if (advance > 0) {
      // The advance grows roughly with hdpi, so one division lands near the goal: 62 dpi, advance
      // 12 and charWidth 8 give 41. Single steps then make up for rounding.
      hdpi = static_cast<unsigned>(hdpi * charWidth / static_cast<double>(advance) + 0.5);
      for (int tries = 0; tries < 8 && hdpi > 1; ++tries) {
        TTF_SetFontSizeDPI(font, cellHeight, hdpi, vdpi);
        int a = digitAdvance(font);
        if (a == charWidth) break;
        hdpi += a > charWidth ? -1 : 1;
      }
    }
  }
  PlatformFont* f = new PlatformFont;
  f->font = font;
  f->cellHeight = TTF_FontHeight(font);
  return f;
}

// The cell height follows from the face here instead of being fitted; at 96 dpi, 12 points make an
// em of 16 pixels.
PlatformFont* createFontPoints(const char* pattern, int points) {
  if (points <= 0) return nullptr;
  TTF_Font* font = openFile(pattern, points, 96, 96);
  if (!font) return nullptr;
  PlatformFont* f = new PlatformFont;
  f->font = font;
  f->cellHeight = TTF_FontHeight(font);
  return f;
}

void releaseFont(PlatformFont* font) {
  if (!font) return;
  if (font->font) TTF_CloseFont(font->font);
  if (font->glyphs) SDL_FreeSurface(font->glyphs);
  delete font;
}

int fontCellHeight(PlatformFont* font) { return font ? font->cellHeight : 0; }

bool fontTextSize(PlatformFont* font, const char* text, int* width, int* height) {
  if (!font || !text || !*text) return false;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font->font, text, &w, &h) != 0) return false;
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

bool fontDrawText(PlatformFont* font, SDL_Surface* target, int x, int y, const char* text, uint32_t textRgb,
                  uint32_t backgroundRgb, bool opaque, SDL_Rect* written) {
  if (written) *written = SDL_Rect{0, 0, 0, 0};
  if (!font || !target || !text || !*text) return false;
  SDL_Color fg = {static_cast<Uint8>(textRgb >> 16), static_cast<Uint8>(textRgb >> 8), static_cast<Uint8>(textRgb),
                  255};
  SDL_Color bg = {static_cast<Uint8>(backgroundRgb >> 16), static_cast<Uint8>(backgroundRgb >> 8),
                  static_cast<Uint8>(backgroundRgb), 255};
  // Shaded text comes as one opaque cell; blended text carries its own alpha.
  SDL_Surface*& glyphs = font->glyphs;
  if (!glyphs || font->glyphsText != text || font->glyphsTextRgb != textRgb || font->glyphsBackRgb != backgroundRgb ||
      font->glyphsOpaque != opaque) {
    if (glyphs) SDL_FreeSurface(glyphs);
    // glyphs refers to the font's own field, so a failed rendering leaves null there and the next
    // call tries again, whatever the key says.
    glyphs = opaque ? TTF_RenderUTF8_Shaded(font->font, text, fg, bg) : TTF_RenderUTF8_Blended(font->font, text, fg);
    if (!glyphs) return false;
    font->glyphsText = text;
    font->glyphsTextRgb = textRgb;
    font->glyphsBackRgb = backgroundRgb;
    font->glyphsOpaque = opaque;
  }
  SDL_SetSurfaceBlendMode(glyphs, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // SDL takes only x and y from this rectangle; the size comes from glyphs.
  SDL_Rect d = {x, y, 0, 0};
  bool ok = SDL_BlitSurface(glyphs, nullptr, target, &d) == 0;
  // The blit leaves d as the part of the target it wrote.
  if (written && ok) *written = d;
  return ok;
}
