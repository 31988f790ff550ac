// The best score of all runs, kept in "NB.dat" in the current directory:
// 4 bytes, signed 32-bit little-endian.
#pragma once
#include <cstdint>

constexpr const char* bestScoreFile = "NB.dat";

extern int32_t runBest;    // best score of this run
extern int32_t bestScore;  // best score of all runs, kept in "NB.dat"

// Fills bestScore; 0 when the file is missing. A short file gives the bytes
// present, a longer one its first 4. A file that is there but cannot be read
// also gives 0, is said so on standard error, and is never replaced. Also
// removes the temporary files of saves that were cut short.
void loadBestScore(void);
// Writes bestScore unless what the file holds now (another game may have
// saved since) is as high; bestScore then takes the stored value. Other games
// saving at the same time wait on "NB.dat.lock". A symbolic link is followed
// and its target replaced; a file without write permission is left alone.
// The old file is replaced only once the new one is whole.
void saveBestScore(void);
// Runs action(context) under the lock saves take, when "NB.dat" holds
// exactly score then (files that belong with the best score are decided
// there); false when it does not, the lock cannot be had, or action fails.
bool whileBestScoreIs(int32_t score, bool (*action)(void* context), void* context);
