// What tests do to the display's surfaces.
#pragma once
#include "platform/video.h"

// Marks one surface, or every surface, lost.
void videoMarkLost(VideoSurface* surface);
void videoMarkAllLost(void);
