// Every field of the world as the process began with it, so that many games
// in one process each start as a game in a process of its own would.
#pragma once

void saveFreshWorld(void);
void restoreFreshWorld(void);
