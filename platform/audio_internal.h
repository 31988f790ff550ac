// What the parts of the sound output share behind platform/audio.h.
#pragma once
#include <atomic>

constexpr int audioStartSoundChannel = 0;  // the one reserved channel

extern std::atomic<bool> audioDeviceIsOpen;
// The open device's sample rate; 0 while closed.
extern int audioRate;

// Frees the effects read so far (their samples are in the device's format).
void audioFreeEffects(void);

// Closes the device but keeps what was made for it; the next audioOpenDevice
// opens it again at the same rate (SDL converts if the hardware has another).
void audioPauseDevice(void);
// Silences the channels of a device just opened when the sound is muted.
void audioApplyMute(void);
