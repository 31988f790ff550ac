// The game frame composed from a world, back to front, onto the back buffer.
#pragma once

#include "world/world.h"

// Sky, ground strip, lane 0, hole, cow, lanes 1-3, player, ball, crow,
// kettle, panel, marker and score; presentFrame shows it.
void composeFrame(const World& world);
