// Fonts found through fontconfig by pattern, as a font mapper would.
#pragma once
#include <cstddef>
#include <cstdint>

struct SDL_Surface;
struct SDL_Rect;

typedef struct PlatformFont PlatformFont;

// The score numbers: a bold Times-like serif.
constexpr const char* scoreFontPattern = "Liberation Serif,Times New Roman,serif:bold";
// Dialogs and message boxes: the Japanese proportional Gothic.
constexpr const char* dialogFontPattern = "IPAPGothic,IPAGothic,sans-serif:lang=ja";

// Path of the best installed font file for a fontconfig pattern such as
// "IPAPGothic:lang=ja"; false when fontconfig finds nothing usable.
bool findFontFile(const char* pattern, char* path, size_t pathSize);
// Opens a font whose text cells are cellHeight pixels high and whose average
// character is charWidth pixels wide (0: the face's own width); the glyphs are
// rasterised narrower or wider, not stretched afterwards. Null when no usable
// font is installed.
PlatformFont* createFont(const char* pattern, int cellHeight, int charWidth);
// Opens a font of a size in points at 96 dots per inch, as dialogs set theirs.
PlatformFont* createFontPoints(const char* pattern, int points);
void releaseFont(PlatformFont* font);

int fontCellHeight(PlatformFont* font);
// Size of a UTF-8 text's cell; false for a null font or an empty text.
bool fontTextSize(PlatformFont* font, const char* text, int* width, int* height);
// Draws UTF-8 text with its cell's top-left at (x, y), clipped to the target.
// Opaque fills the whole cell with the background colour (0xRRGGBB).
// written, when given, receives the target pixels written (empty for none).
bool fontDrawText(PlatformFont* font, SDL_Surface* target, int x, int y, const char* text, uint32_t textRgb,
                  uint32_t backgroundRgb, bool opaque, SDL_Rect* written = nullptr);
