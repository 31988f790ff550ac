// Helpers for audio tests: SDL's disk driver writes the mixed output
// (16-bit stereo) to a file, which is read back and measured in frames.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Output goes to `path`. delayMs: the disk driver's pause per buffer; -1 keeps
// its own real-time pace, small values let it run ahead of the clock.
void useDiskAudio(const std::string& path, int delayMs);
void useNoAudioDevice(void);
// A fresh path under the test temp folder, named after the running test and process.
std::string capturePath(const char* suffix);

// Interleaved left/right samples, read (and the file removed) once the device
// is closed; frame n is the one that audioMixedFrames() counted as n.
std::vector<int16_t> readCapture(const std::string& path);
// Waits (bounded by a generous wall-clock guard) until the mixer has mixed `frames`.
bool waitForMixedFrames(uint64_t frames);

size_t frameCount(const std::vector<int16_t>& s);
double rmsOf(const std::vector<int16_t>& s, size_t from, size_t to);
int peakOf(const std::vector<int16_t>& s, size_t from, size_t to);
// First / last frame in [from, to) where either side exceeds `threshold`; -1 if none.
long firstLoudFrame(const std::vector<int16_t>& s, size_t from, size_t to, int threshold);
long lastLoudFrame(const std::vector<int16_t>& s, size_t from, size_t to, int threshold);
// Normalised correlation of `frames` frames at a against b shifted by up to
// maxLag frames either way; the best value, with its shift in *lag.
double bestCorrelation(const std::vector<int16_t>& s, size_t a, size_t b, size_t frames, int maxLag, int* lag);

// Mixer buffer size, in frames: requests take effect on these boundaries.
constexpr uint64_t mixBuffer = 1024;
