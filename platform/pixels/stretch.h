// Nearest-pixel stretching between surfaces of one format, picking the same
// pixels as SDL's own stretcher, but copying a row that repeats the row above
// and widening whole-number stretches (the ground band's ten times) by runs.
#pragma once

struct SDL_Surface;
struct SDL_Rect;

// Both rectangles lie inside their surfaces; surfaces of 1 or 2 bytes a pixel
// that need no locking. False (nothing drawn) for anything else.
bool stretchNearest(const SDL_Surface* src, const SDL_Rect* from, SDL_Surface* dst, const SDL_Rect* to);

// The last stretch from one source kept whole, so the same stretch again (the
// ground band between two scroll steps) is a copy of rows. The owner marks it
// stale whenever the source's pixels change.
struct StretchCache;
StretchCache* stretchCacheCreate(void);
void stretchCacheRelease(StretchCache* cache);
void stretchCacheStale(StretchCache* cache);
// As stretchNearest, through the cache; with part (inside to) only the
// destination pixels inside it are written.
bool stretchCached(StretchCache* cache, const SDL_Surface* src, const SDL_Rect* from, SDL_Surface* dst,
                   const SDL_Rect* to, const SDL_Rect* part = nullptr);
