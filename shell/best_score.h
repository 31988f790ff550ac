// The best score of all runs, kept in "NB.dat" in the current directory:
// 4 bytes, signed 32-bit little-endian.
#pragma once

constexpr const char* bestScoreFile = "NB.dat";

// Fills bestScore; 0 when the file is missing. A short file gives the bytes
// present, a longer one its first 4.
void loadBestScore(void);
// Writes bestScore. The old file is replaced only once the new one is whole.
void saveBestScore(void);
