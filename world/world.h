// The game world: the player and his jump, four lanes of clouds, five
// hazards, the ground scroll, the power marker and the score. One set of
// fields for the whole process, written by the tick work and the reset.
#pragma once
#include <cstdint>

#include "world/rect.h"

// Player and control
extern int32_t playerX, playerY;
extern Rect playerFrame;
extern int32_t standing;      // 1 when the last platform pass found a platform
extern int32_t jumpReady;     // 1 while not in a jump
extern int32_t charging;      // 1 from the first charge tick until the jump ends
extern int32_t power;         // 0..14
extern int32_t powerMarkerY;  // 316 at rest
extern int32_t aimRow;        // -1 up, 0 level, +1 down
extern int32_t flightRow;     // aimRow latched at launch
extern int32_t flightDirX;    // +1 right, -1 left
extern float aimCos, aimSin;  // shares of the aim vector, latched at launch
extern int32_t stunTicks;
extern int32_t hitFlag;
extern int32_t gameOver;
extern int32_t score;

// Cloud lanes: 0 huge, 1 large, 2 medium, 3 small; four slots each.
constexpr int laneCount = 4;
constexpr int slotCount = 4;
extern int32_t cloudX[laneCount][slotCount];
extern int32_t cloudY[laneCount][slotCount];

// Hazards
extern int32_t holeActive, holeX, holeY;
extern int32_t cowActive, cowX, cowY, cowRidden;
extern int32_t ballActive, ballX, ballY, ballVY;
extern int32_t crowActive, crowX, crowY, crowVY, crowFrameTicks, crowFramePhase, crowCarry;
extern int32_t kettleActive, kettleX, kettleY, kettleVY, kettleFallPhase;

// Left edge of the 64-pixel window into the ground strip, 0..512.
extern int32_t groundScroll;

// Tick clock, paced by the shell's main loop; zeroed by resetWorld.
extern int32_t clockSlot, slotBase, tickCount, tickCountAtBase, ticksInSlot;
// Animation counters of the tick work; the first three are zeroed by resetWorld.
extern int32_t groundTicks, stunFrameTicks, stunFramePhase, fallCycle, fallFrame;

// One tick's input: the cursor in window pixels relative to the client
// area's top-left corner, and the left button (held, or pressed since the
// previous control tick).
struct TickInput {
  int32_t relX, relY;
  bool button;
};

// Per-lane constants, indexed by lane.
constexpr Rect laneFrame[laneCount] = {
    {170, 240, 360, 360}, {170, 140, 300, 240}, {170, 65, 260, 130}, {170, 1, 240, 60}};
constexpr int32_t laneSpeed[laneCount] = {2, 3, 4, 5};
constexpr int32_t laneWrapX[laneCount] = {-120, -100, -80, -60};  // wraps when x <= this
constexpr int32_t laneRespawnRange[laneCount] = {400, 420, 440, 460};
constexpr int32_t laneCarry[laneCount] = {2, 3, 4, 5};

// Player frames by row; index with rowIndex(row).
constexpr int rowIndex(int32_t row) { return row < 0 ? 0 : (row > 0 ? 2 : 1); }
constexpr Rect aimFrame[3] = {{1, 115, 40, 170}, {1, 1, 40, 55}, {1, 57, 40, 115}};
constexpr Rect chargeFrame[3] = {{55, 115, 95, 170}, {55, 1, 95, 55}, {55, 57, 95, 115}};
constexpr Rect flightFrame[3] = {{105, 115, 145, 170}, {105, 1, 145, 55}, {105, 60, 145, 118}};
constexpr Rect knockBackFrame1 = {10, 300, 55, 350};
constexpr Rect knockBackFrame2 = {10, 350, 55, 400};
constexpr Rect fallingFrame1 = {1, 216, 60, 250};
constexpr Rect fallingFrame2 = {1, 250, 60, 290};

constexpr Rect holeFrame = {410, 250, 460, 290};
constexpr Rect cowFrame = {380, 170, 470, 240};
constexpr Rect cowRiddenFrame = {480, 170, 570, 240};
constexpr Rect ballFrame = {400, 1, 450, 50};
constexpr Rect crowFrame[2] = {{400, 60, 450, 100}, {470, 60, 520, 100}};
constexpr Rect kettleFrame = {400, 120, 450, 170};
constexpr Rect panelFrame = {574, 0, 640, 480};
constexpr Rect markerFrame = {1, 180, 50, 220};

constexpr int32_t parkedX = 640;
constexpr int32_t kettleParkedY = -40;
constexpr int32_t markerRestY = 316;
constexpr int32_t maxPower = 14;

// Random generator: one for the whole game.
void seedRandom(uint32_t seed);
// The seed of the last seedRandom, so that a game can be replayed.
extern uint32_t lastSeed;
int32_t nextRandom(void);  // 0..32767
// Draws made since the program started; lets tests count them.
extern uint64_t randomDrawCount;

// New game: seeds from the calendar time and sets every field to its start.
void resetWorld(void);
// Moves clouds and hazards, composes the frame and presents it.
void stepWorld(void);
// The player's turn in a control tick, with that tick's input.
void controlPlayer(TickInput input);
// Horizontal step of a jump: moves the player, or from x 220 on pushes the world.
void stepHorizontal(float share);
// Finds the platform under the player, carries him, ends the game at the left
// edge or in the hole.
void resolvePlatforms(void);
// Ball, crow and kettle against the player.
void checkHazardHits(void);

// Box tests: touching when X <= P + a, P + b <= X + c, Y <= Q + d, Q + e <= Y + f
// (P, Q the player's position, X, Y the object's).
struct BoxTest {
  int32_t a, b, c, d, e, f;
};
constexpr BoxTest laneBox[laneCount] = {
    {20, 0, 140, 25, 30, 95}, {15, 0, 85, 30, 30, 60}, {18, 0, 55, 35, 30, 40}, {20, 0, 30, 25, 30, 25}};
constexpr BoxTest cowBox = {20, 0, 62, 28, 30, 45};
constexpr BoxTest holeBox = {20, 15, 30, 35, 30, 20};
constexpr BoxTest ballBox = {20, 0, 30, 25, 30, 25};
constexpr BoxTest crowBox = {10, 0, 30, 15, 20, 25};
constexpr BoxTest kettleBox = {20, 0, 30, 25, 30, 25};
bool boxTouches(const BoxTest& box, int32_t p, int32_t q, int32_t x, int32_t y);

// One step of a jump: trunc(2 x power x share), 0 for an undefined share.
int32_t jumpStep(int32_t jumpPower, float share);
