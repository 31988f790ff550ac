// The game window: an SDL window with a renderer, placed by its outer size.
#pragma once
#include <cstdint>

#include "platform/rect.h"

struct SDL_Surface;
struct SDL_Window;

typedef struct PlatformWindow PlatformWindow;

// Creates a visible window at screen (x, y) whose outer size, frame included,
// is width x height (the client area is what the window manager's frame leaves;
// without one it is the whole size). The icon is an ICO file or one icon
// image (DIB or PNG); null or unreadable data leaves the default. Null when
// the window cannot be made, also when SDL found no display and fell back on
// a driver that shows nothing (unless SDL_VIDEODRIVER asked for one).
PlatformWindow* createWindow(const char* title, int32_t x, int32_t y, int32_t width, int32_t height,
                             const unsigned char* iconData, uint32_t iconSize);
// The same with the client area's size given instead: its outer top-left is
// (x, y), moved up or left only as far as needed to fit the screen. Null also
// when that client area is larger than the screen (windowTooBigForScreen).
PlatformWindow* createWindowForClient(const char* title, int32_t x, int32_t y, int32_t clientWidth,
                                      int32_t clientHeight, const unsigned char* iconData, uint32_t iconSize);
// The size of the screen windows open on; false when there is no display to
// show them (the window that follows then fails as well).
bool windowScreenSize(int32_t* width, int32_t* height);
// True when the last window asked for did not fit the screen, whose size it gives.
bool windowTooBigForScreen(int32_t* screenWidth, int32_t* screenHeight);
// Sends MSG_DESTROY to the window procedure, then closes the window.
void destroyWindow(PlatformWindow* window);
// Client rectangle: 0, 0, client width, client height.
PlatformRect windowClientRect(PlatformWindow* window);
// Screen position of the client area's top-left corner.
PlatformPoint windowClientToScreen(PlatformWindow* window, PlatformPoint p);
uint32_t windowSdlId(PlatformWindow* window);
// The title in the window's caption.
void windowSetTitle(PlatformWindow* window, const char* title);
SDL_Window* windowSdl(PlatformWindow* window);

// True once createWindow could not start the window system or make a window,
// so that a display asked for later knows there is nothing to show it on.
bool windowSystemFailed(void);

// Shows the source rectangle of a surface scaled into dest (client pixels)
// through the window's renderer; the rest of the client area is black.
// With repeatEdge the source's last column and row are shown as the ones
// before them (see frameScale). damage, when given (damageCount 0 or more),
// lists the only pixels of the surface that changed since its last present
// into this window; otherwise the frame is compared with the one shown.
bool windowPresent(PlatformWindow* window, SDL_Surface* pixels, const PlatformRect* source, const PlatformRect* dest,
                   bool repeatEdge = false, const PlatformRect* damage = nullptr, int damageCount = -1);
// The window's picture is gone or its surface was remade (uncovered, shown
// again, resized): the next present writes the whole client area, not just
// what changed.
void windowPictureLost(void);
// Drops the window's streaming texture; the next present makes a new one.
void windowDropTexture(PlatformWindow* window);

// Desktop fullscreen on or off. Leaving it gives the window back its place
// and client size from before.
bool windowSetFullscreen(PlatformWindow* window, bool on);
bool windowIsFullscreen(PlatformWindow* window);
