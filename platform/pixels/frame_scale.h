// Scaling a frame into a 32-bit client image by area averaging: each client
// pixel is the average of the frame pixels it covers, the ones at its edges
// weighted by how much of them it covers. Shrinking keeps thin strokes and
// turns fine dithers into the colour they stand for; whole multiples come out
// as exact blocks; other enlargements are sharp blocks with one blended pixel
// where a block boundary falls inside a client pixel.
#pragma once
#include <cstdint>

#include "platform/rect.h"

struct SDL_Surface;

typedef struct FrameScaler FrameScaler;

// Holds the colour table and the per-size plans between frames.
FrameScaler* frameScalerCreate(void);
void frameScalerRelease(FrameScaler* scaler);

// Writes the whole width x height image of 0x00RRGGBB texels (pitch bytes a
// row): the source rectangle of pixels averaged into dest, black around it.
// dest may hang off the image; source must lie inside pixels. With
// repeatEdge the source's last column and row are no part of the picture:
// the ones before them stand in for them.
void frameScale(FrameScaler* scaler, uint32_t* texels, int pitch, int width, int height, const SDL_Surface* pixels,
                const PlatformRect* source, const PlatformRect* dest, bool repeatEdge = false);
