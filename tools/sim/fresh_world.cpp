/*
 * Copies the world's fields into one flat byte buffer and back again, so a later game can start
 * from the saved state. Both directions walk the same list in eachField, so its order alone fixes
 * where each field lies in the buffer. saveFreshWorld has to run before restoreFreshWorld.
 */
#include "tools/sim/fresh_world.h"

#include <cstring>
#include <vector>

#include "world/world.h"

namespace {

std::vector<unsigned char> fresh;

// Every field of world/world.h; a field left out here would carry one game's
// end into the next (the simulator's tests compare against separate runs).
template <typename Visit>
void eachField(Visit visit) {
  visit(playerX), visit(playerY), visit(playerFrame), visit(standing), visit(jumpReady), visit(charging);
  visit(power), visit(powerMarkerY), visit(aimRow), visit(flightRow), visit(flightDirX), visit(aimCos);
  visit(aimSin), visit(stunTicks), visit(hitFlag), visit(gameOver), visit(score);
  visit(cloudX), visit(cloudY);
  visit(holeActive), visit(holeX), visit(holeY), visit(cowActive), visit(cowX), visit(cowY), visit(cowRidden);
  visit(ballActive), visit(ballX), visit(ballY), visit(ballVY);
  visit(crowActive), visit(crowX), visit(crowY), visit(crowVY), visit(crowFrameTicks), visit(crowFramePhase);
  visit(crowCarry), visit(kettleActive), visit(kettleX), visit(kettleY), visit(kettleVY), visit(kettleFallPhase);
  visit(groundScroll), visit(clockSlot), visit(slotBase), visit(tickCount), visit(tickCountAtBase);
  visit(ticksInSlot), visit(groundTicks), visit(stunFrameTicks), visit(stunFramePhase), visit(fallCycle);
  visit(fallFrame), visit(lastSeed), visit(randomDrawCount);
}

}  // namespace

void saveFreshWorld(void) {
  // Without this a second save would append behind the first, and restoring would still read the
  // older bytes.
  fresh.clear();
  eachField([](const auto& field) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&field);
    fresh.insert(fresh.end(), bytes, bytes + sizeof field);
  });
}

void restoreFreshWorld(void) {
  size_t at = 0;
  eachField([&at](auto& field) {
    // Raw bytes are enough only while the fields are trivially copyable. The offset grows by the
    // same sizeof that saving appended.
    std::memcpy(&field, fresh.data() + at, sizeof field);
    at += sizeof field;
  });
}
