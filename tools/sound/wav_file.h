// Writing PCM samples as a RIFF WAVE file, shared by the sound tools.
#pragma once
#include <cstdint>
#include <vector>

// Appends v little-endian in 2 or 4 bytes.
void put16(std::vector<uint8_t>& b, uint32_t v);
void put32(std::vector<uint8_t>& b, uint32_t v);

// data holds the samples already packed (8-bit unsigned or 16-bit
// little-endian, channels interleaved).
bool writePcmWav(const char* path, const std::vector<uint8_t>& data, int channels, int rate, int bits);
