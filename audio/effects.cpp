// The one sound-effect call. Kept alone in this file so the simulator and the
// tests can replace it at link time.
#include "audio/effects.h"

void playEffect(const char* fileName) {
  (void)fileName;
}
