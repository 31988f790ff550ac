// What the parts of the sound output share behind platform/audio.h.
#pragma once
#include <atomic>

constexpr int audioStartSoundChannel = 0;  // the one reserved channel

extern std::atomic<bool> audioDeviceIsOpen;
// The open device's sample rate; 0 while closed.
extern int audioRate;

// Frees the effects read so far (their samples are in the device's format).
void audioFreeEffects(void);
