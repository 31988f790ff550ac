// The start sound and the looping game music.
#pragma once

bool initMusic(void);
bool loadMusic(void);
void stopGameMusic(void);
void startGameMusic(void);
bool releaseSegments(void);
bool releaseMusic(void);
