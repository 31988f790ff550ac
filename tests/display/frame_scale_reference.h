// The former averaging scaler, the reference for the current one.
#pragma once
#include <cstdint>

#include "platform/rect.h"

struct SDL_Surface;

namespace frameScaleReference {

struct FrameScaler;
FrameScaler* frameScalerCreate(void);
void frameScalerRelease(FrameScaler* scaler);
void frameScale(FrameScaler* scaler, uint32_t* texels, int pitch, int width, int height, const SDL_Surface* pixels,
                const PlatformRect* source, const PlatformRect* dest, bool repeatEdge = false);

}  // namespace frameScaleReference
