// Fonts found through fontconfig by pattern, as a font mapper would.
#pragma once
#include <cstddef>

typedef struct PlatformFont PlatformFont;

// Path of the best installed font file for a fontconfig pattern such as
// "IPAPGothic:lang=ja"; false when fontconfig finds nothing usable.
bool findFontFile(const char* pattern, char* path, size_t pathSize);
// Opens a font whose text cells are cellHeight pixels high and whose average
// character is charWidth pixels wide (0: the face's own width). Null when no
// usable font is installed.
PlatformFont* createFont(const char* pattern, int cellHeight, int charWidth);
void releaseFont(PlatformFont* font);
