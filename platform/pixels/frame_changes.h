// Presenting only what changed: the frame is compared with the one shown
// before, and only the client tiles whose source pixels differ are averaged
// again. Every picture is the one a whole frameScale would write.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/pixels/frame_scale.h"
#include "platform/rect.h"

struct SDL_Surface;

typedef struct FrameChanges FrameChanges;

FrameChanges* frameChangesCreate(void);
void frameChangesRelease(FrameChanges* changes);
// The image no longer holds what was written into it (uncovered, remade):
// the next call writes it whole.
void frameChangesForget(FrameChanges* changes);

// As frameScale into the same texels as the call before, writing only the
// client rectangles that differ from what that call left. Answers true when
// the whole image was written; otherwise *changed lists the rectangles
// written (none when nothing changed).
bool frameScaleChanged(FrameChanges* changes, FrameScaler* scaler, uint32_t* texels, int pitch, int width, int height,
                       const SDL_Surface* pixels, const PlatformRect* source, const PlatformRect* dest, bool repeatEdge,
                       std::vector<PlatformRect>* changed);
// The same, told which source pixels may have changed since the call before
// (damageCount rectangles; fewer than none: not known, so the frame is
// compared whole as above). Only the client rectangles that read a pixel
// that did change are averaged again.
bool frameScaleDamaged(FrameChanges* changes, FrameScaler* scaler, uint32_t* texels, int pitch, int width, int height,
                       const SDL_Surface* pixels, const PlatformRect* source, const PlatformRect* dest, bool repeatEdge,
                       const PlatformRect* damage, int damageCount, std::vector<PlatformRect>* changed);
