// The start sound and the looping game music.
#include "audio/music.h"

bool initMusic(void) { return false; }
bool loadMusic(void) { return false; }
void stopGameMusic(void) {}
void startGameMusic(void) {}
bool releaseSegments(void) { return true; }
bool releaseMusic(void) { return true; }
