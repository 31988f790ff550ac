// The game frame composed the plain way, as a reference for the game's own
// composer: a fill, SDL's nearest-pixel stretch, SDL's colour-keyed blits
// (from keyed copies, so the game's sheets keep their own state) and the
// text as it is drawn, onto a surface of the back buffer's format.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <cstdio>

#include "display/surfaces.h"
#include "platform/font.h"
#include "platform/video.h"
#include "view/game_window.h"
#include "world/world.h"

// Builds a complete reference frame from a world state, so that a test can compare it with the
// back buffer. Call make once the display and its sheets exist, and again after they are restored
// or remade, since it works on copies taken at that moment. Each compose then repaints the whole
// frame, so nothing carries over from the last one. There is no destructor: the caller ends with
// free.
struct PlainCompose {
  SDL_Surface *frame = nullptr, *sprites = nullptr, *ground = nullptr;

  void make(void) {
    free();
    const SDL_Surface* back = videoPixelsToRead(backBuffer);
    frame = SDL_ConvertSurface(const_cast<SDL_Surface*>(back), back->format, 0);
    const SDL_Surface* sheet = videoPixelsToRead(spriteSheet);
    sprites = SDL_ConvertSurface(const_cast<SDL_Surface*>(sheet), sheet->format, 0);
    // The key is a raw pixel value, not an RGB colour, so it depends on the display depth.
    SDL_SetColorKey(sprites, SDL_TRUE, videoDisplayDepth() == 8 ? 252 : 31);
    const SDL_Surface* band = videoPixelsToRead(groundSheet);
    ground = SDL_ConvertSurface(const_cast<SDL_Surface*>(band), band->format, 0);
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceBlendMode(ground, SDL_BLENDMODE_NONE);
    SDL_SetSurfaceBlendMode(sprites, SDL_BLENDMODE_NONE);
  }
  void free(void) {
    SDL_FreeSurface(frame);
    SDL_FreeSurface(sprites);
    SDL_FreeSurface(ground);
    // Nulled so that make, which frees first, can run on a new or already freed struct.
    frame = sprites = ground = nullptr;
  }
  void sprite(int32_t x, int32_t y, Rect f) {
    // 64-bit sizes keep x + w and y + h from overflowing in the test below.
    int64_t w = int64_t{f.right} - f.left, h = int64_t{f.bottom} - f.top;
    if (x >= 640 || y >= 480 || x + w <= 0 || y + h <= 0) return;
    Rect d = {x, y, x + (f.right - f.left), y + (f.bottom - f.top)};
    // Source and target are cut by the same amount: at x = -20 a frame starting at column 0 is
    // read from column 20 and drawn at 0.
    if (d.left < 0) f.left -= d.left, d.left = 0;
    if (d.right > 640) f.right -= d.right - 640, d.right = 640;
    if (d.top < 0) f.top -= d.top, d.top = 0;
    if (d.bottom > 480) f.bottom -= d.bottom - 480, d.bottom = 480;
    if (d.left >= d.right || d.top >= d.bottom) return;
    SDL_Rect s = {f.left, f.top, f.right - f.left, f.bottom - f.top}, t = {d.left, d.top, 0, 0};
    SDL_BlitSurface(sprites, &s, frame, &t);
  }
  void compose(const World& world) {
    SDL_FillRect(frame, nullptr, SDL_MapRGB(frame->format, 64, 192, 255));
    // Each of the 64 source columns becomes 10 pixels wide.
    SDL_Rect s = {world.groundScroll, 0, 64, 119}, d = {0, 360, 640, 120};
    SDL_SoftStretch(ground, &s, frame, &d);
    auto lane = [&](int l) {
      for (int slot = 0; slot < slotCount; ++slot) sprite(world.cloudX[l][slot], world.cloudY[l][slot], laneFrame[l]);
    };
    // Paint order matters: later pictures cover earlier ones.
    lane(0);
    if (world.holeActive) sprite(world.holeX, world.holeY, holeFrame);
    if (world.cowActive) sprite(world.cowX, world.cowY, world.cowRidden == 1 ? cowRiddenFrame : cowFrame);
    lane(1);
    lane(2);
    lane(3);
    sprite(world.playerX, world.playerY, world.playerFrame);
    if (world.ballActive) sprite(world.ballX, world.ballY, ballFrame);
    if (world.crowActive) sprite(world.crowX, world.crowY, crowFrame[world.crowFramePhase == 1 ? 1 : 0]);
    if (world.kettleActive) sprite(world.kettleX, world.kettleY, kettleFrame);
    sprite(0, 0, panelFrame);
    sprite(1, world.powerMarkerY, markerFrame);
    char digits[16];
    // Padded to four places, so 42 is drawn after two spaces.
    std::snprintf(digits, sizeof digits, "%4d", static_cast<int>(world.score));
    fontDrawText(scoreFont, frame, 10, 390, digits, 0xFF0000, 0x00FF00, true);
  }
};
