// The game world as one value: the player and his jump, four lanes of
// clouds, five hazards, the ground scroll, the power marker, the score, the
// counters the rules keep and the random generator. The functions below are
// the rules; they draw nothing and play nothing, and touch only the World
// they are given.
#pragma once
#include <cstdint>

#include "world/rect.h"

// Cloud lanes: 0 huge, 1 large, 2 medium, 3 small; four slots each.
constexpr int laneCount = 4;
constexpr int slotCount = 4;

// A World{} is the world before the first game: everything 0 except standing
// and jumpReady.
struct World {
  // Player and control
  int32_t playerX = 0, playerY = 0;
  Rect playerFrame = {0, 0, 0, 0};
  int32_t standing = 1;                // 1 when the last platform pass found a platform
  int32_t jumpReady = 1;               // 1 while not in a jump
  int32_t charging = 0;                // 1 from the first charge tick until the jump ends
  int32_t power = 0;                   // 0..14
  int32_t powerMarkerY = 0;            // 316 at rest
  int32_t aimRow = 0;                  // -1 up, 0 level, +1 down
  int32_t flightRow = 0;               // aimRow latched at launch
  int32_t flightDirX = 0;              // +1 right, -1 left
  float aimCos = 0.0f, aimSin = 0.0f;  // shares of the aim vector, latched at launch
  int32_t stunTicks = 0;
  int32_t hitFlag = 0;
  int32_t gameOver = 0;
  int32_t score = 0;

  int32_t cloudX[laneCount][slotCount] = {};
  int32_t cloudY[laneCount][slotCount] = {};

  // Hazards
  int32_t holeActive = 0, holeX = 0, holeY = 0;
  int32_t cowActive = 0, cowX = 0, cowY = 0, cowRidden = 0;
  int32_t ballActive = 0, ballX = 0, ballY = 0, ballVY = 0;
  int32_t crowActive = 0, crowX = 0, crowY = 0, crowVY = 0, crowFrameTicks = 0, crowFramePhase = 0, crowCarry = 0;
  int32_t kettleActive = 0, kettleX = 0, kettleY = 0, kettleVY = 0, kettleFallPhase = 0;

  // Left edge of the 64-pixel window into the ground strip, 0..512.
  int32_t groundScroll = 0;

  // Ticks of this game; the shell's pacing counts them.
  int32_t tickCount = 0;
  // Animation counters of the tick work; the first three are zeroed by resetWorld.
  int32_t groundTicks = 0, stunFrameTicks = 0, stunFramePhase = 0, fallCycle = 0, fallFrame = 0;

  // The random generator, the seed it was last given (so that a game can be
  // replayed) and the draws made from it (so that tests can count them).
  uint32_t randomState = 0;
  uint32_t lastSeed = 0;
  uint64_t randomDrawCount = 0;
};

// One tick's input: the cursor in window pixels relative to the client
// area's top-left corner, and the left button (held, or pressed since the
// press was last taken).
struct TickInput {
  int32_t relX, relY;
  bool button;
};

// The sound effects a tick asks for; the shell plays them in this order
// (the hazard pass comes before the jump).
enum TickEffect : uint8_t { effectBall = 1, effectKettle = 2, effectJump = 4 };

struct TickResult {
  uint8_t effects = 0;       // TickEffect bits
  bool controlTick = false;  // the player's turn ran and used the input (and its press)
  bool gameOver = false;     // the fall follows, and no frame of this tick is shown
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
// The game-over fall: 30 cycles of two frames, 10 ms apart.
constexpr int32_t fallFrameCount = 60;

// The world's random generator: one per game.
void seedRandom(World& world, uint32_t seed);
int32_t nextRandom(World& world);  // 0..32767

// New game, as START makes it: seeds the generator and sets the fields of a
// game's start. The fields it leaves alone (flightDirX, crowCarry, the
// hazards' speeds, the fall counters) carry over from the game before, as
// they always have. Kept on purpose: docs/behaviour.md, "Reset leaves speeds".
void resetWorld(World& world, uint32_t seed);
// One tick: the tick count, the spawn schedule, the hazard pass, a stunned or
// control tick (the only one that reads the input), and unless the game is
// over, the ground advance and the world step.
TickResult stepTick(World& world, const TickInput& input);
// Frame `frame` (0..fallFrameCount-1) of the game-over fall: the player drops
// 10 pixels and the world steps on.
void stepFallFrame(World& world, int32_t frame);

// The pieces of a tick.
void runSpawnSchedule(World& world);
// Ball, crow and kettle against the player; answers the effects.
uint8_t checkHazardHits(World& world);
void runStunnedTick(World& world);
// The player's turn in a control tick, with that tick's input; answers the effects.
uint8_t controlPlayer(World& world, TickInput input);
// Horizontal step of a jump: moves the player, or from x 220 on pushes the world.
void stepHorizontal(World& world, float share);
// Finds the platform under the player, carries him, ends the game at the left
// edge or in the hole.
void resolvePlatforms(World& world);
// Clouds and hazards move by themselves.
void stepWorld(World& world);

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
