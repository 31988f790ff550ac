// Off-screen pixel surfaces in the display's own format and the blits between
// them, standing in for the DirectDraw objects the game draws with. The depth
// the display reports comes from NUBILO_DISPLAY_DEPTH: 16 (RGB565) unless set,
// 8 for palette indices into the 20 static system colours, any other whole
// number from 1 to 32 reported as it is (the game refuses those); anything
// else counts as not set.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/font.h"
#include "platform/pixels/damage.h"
#include "platform/rect.h"
#include "platform/window.h"

struct SDL_Surface;

typedef struct VideoDisplay VideoDisplay;
typedef struct VideoSurface VideoSurface;

// Bits per pixel of the display, read afresh on every call.
int videoDisplayDepth(void);

// The display object for a window, or a headless one for a null window.
// Null when a window was asked for and the window system could not start.
VideoDisplay* videoCreateDisplay(PlatformWindow* window);
void videoReleaseDisplay(VideoDisplay* display);

// The visible surface: blits onto it present into the window's client area,
// with the destination in screen pixels. Null for a headless display.
VideoSurface* videoCreatePrimary(VideoDisplay* display);
// An off-screen surface in the display's format (black at first).
VideoSurface* videoCreateSurface(VideoDisplay* display, int32_t width, int32_t height);
void videoReleaseSurface(VideoSurface* surface);

enum : uint32_t {
  VIDEO_BLT_KEYSRC = 1,  // leave destination pixels under the source's key value
  // Onto the primary: the source's last column and row are no part of the
  // picture; the ones before them are shown in their place.
  VIDEO_BLT_REPEAT_EDGE = 2,
};

// Copies src (srcRect) onto dst (dstRect), stretched when the sizes differ.
// Refused (false, nothing drawn) when a rectangle is empty or inverted, leaves
// its surface, or either surface is lost.
bool videoBlt(VideoSurface* dst, const PlatformRect* dstRect, VideoSurface* src, const PlatformRect* srcRect,
              uint32_t flags);
// As videoBlt onto an off-screen surface, writing only the pixels of dstRect
// inside clip: what the whole blit would write there. False also where the
// part cannot be told apart (keyed or converting stretches).
bool videoBltPart(VideoSurface* dst, const PlatformRect* dstRect, VideoSurface* src, const PlatformRect* srcRect,
                  uint32_t flags, const PlatformRect* clip);
// Fills a rectangle with the display's nearest colour; clipped to the surface.
bool videoFill(VideoSurface* dst, const PlatformRect* rect, uint8_t r, uint8_t g, uint8_t b);
// Source key for VIDEO_BLT_KEYSRC, as a raw pixel value of the surface's format.
bool videoSetColorKey(VideoSurface* surface, uint32_t key);
// Copies the top-left width x height of a packed DIB (header, palette, rows)
// onto the surface at (0, 0), converting colours; the copy stops at the
// bitmap's own edges. False only when the bitmap cannot be read; like a GDI
// blit, the copy itself is not checked (a lost surface just receives nothing).
bool videoCopyBitmap(VideoSurface* dst, const unsigned char* dib, size_t size, int32_t width, int32_t height);
// Text with its cell's top-left at (x, y) on an opaque background cell.
bool videoDrawText(VideoSurface* dst, PlatformFont* font, int32_t x, int32_t y, const char* text, uint8_t textR,
                   uint8_t textG, uint8_t textB, uint8_t backR, uint8_t backG, uint8_t backB);

// Pixels of an off-screen surface for reading (null while lost or for the
// primary), as they are after every operation so far; ask again after the
// next one (a fill is written only when the surface is next used).
SDL_Surface* videoPixels(VideoSurface* surface);
// The same pixels, for reading only: unlike videoPixels this does not count
// as a change of the picture.
const SDL_Surface* videoPixelsToRead(VideoSurface* surface);
// Changes (to a number no surface had before) whenever the surface's pixels
// may have changed: every drawing, loss, restore or videoPixels.
uint64_t videoSurfaceSerial(VideoSurface* surface);
// What was written on the surface since it was last presented, and the same
// set by one who knows better (a whole frame drawn again that changed only
// some rectangles of it); the next drawing adds to it.
void videoDamage(VideoSurface* surface, DamageList* damage);
void videoSetDamage(VideoSurface* surface, const DamageList& damage);
// Writes an off-screen surface's picture as 24-bit RGB: BMP for a path ending
// in ".bmp" (any case), PNG otherwise. False (errno set) when it could not
// write it whole; a regular file is replaced only by a whole picture.
bool videoSaveFile(VideoSurface* surface, const char* path);
// The same for the picture averaged into width x height as a window of that
// client size shows it (platform/pixels/frame_scale.h); with repeatEdge the
// last column and row stand in for themselves as there.
bool videoSaveScaled(VideoSurface* surface, const char* path, int32_t width, int32_t height, bool repeatEdge);
// Colour of one pixel as the display shows it; false outside the surface.
bool videoReadPixel(VideoSurface* surface, int32_t x, int32_t y, uint8_t* r, uint8_t* g, uint8_t* b);

// Lost surfaces refuse every blit until restored; a lost surface's pixels are
// gone, except where the surface was made with videoKeepPixelsWhenLost.
bool videoIsLost(VideoSurface* surface);
// Makes the surface usable again in the display's current format.
bool videoRestore(VideoSurface* surface);
void videoKeepPixelsWhenLost(VideoSurface* surface);
// For the event layer on SDL_RENDER_TARGETS_RESET / SDL_RENDER_DEVICE_RESET:
// the window textures are remade and every surface reports lost.
void videoRenderReset(void);
