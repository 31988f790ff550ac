// The one sound-effect call. Kept alone in this file so the simulator and the
// tests can replace it at link time.
#include "audio/effects.h"

#include "platform/audio.h"

void playEffect(const char* fileName) { audioPlayEffect(fileName); }
