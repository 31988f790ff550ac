// What tests do to the display's surfaces.
#pragma once
#include "platform/video.h"

// Bits per pixel of an off-screen surface (0 for none).
int videoSurfaceDepth(VideoSurface* surface);

// Marks one surface, or every surface, lost.
void videoMarkLost(VideoSurface* surface);
void videoMarkAllLost(void);
