// The opaque runs of a colour-keyed surface: for every row, the spans of
// pixels that are not the key. A keyed blit then copies whole spans instead
// of testing every pixel, with the very pixels SDL's keyed blit would write.
#pragma once
#include <cstdint>
#include <vector>

struct SDL_Surface;

struct KeyRuns {
  std::vector<uint32_t> rowFirst;  // each row's first span in spans, and one past the last row
  std::vector<uint16_t> spans;     // start and end (exclusive) column of each span
};

// Only 8- and 16-bit surfaces that need no locking have runs; false otherwise.
bool keyRunsSupported(const SDL_Surface* surface);
void keyRunsBuild(KeyRuns* runs, const SDL_Surface* surface, uint32_t key);
// Copies the opaque pixels of the source rectangle (sx, sy, w, h) onto dst at
// (dx, dy). Both surfaces have one format and the rectangles lie inside them.
void keyRunsBlit(const KeyRuns* runs, const SDL_Surface* src, int sx, int sy, int w, int h, SDL_Surface* dst, int dx,
                 int dy);
