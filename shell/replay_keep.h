// Which recordings the replays folder keeps: the newest ones, and also the
// best-scoring ones, so that a run of short games does not push good ones out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t replaysKeptNewest = 20;
constexpr size_t replaysKeptBest = 10;

// The score a recording's name gives (YYYYMMDD-HHMMSS-SCORE[.N].replay).
int64_t recordingNameScore(const std::string& name);
// Of recordings ordered oldest first, those to remove: all but the newest
// replaysKeptNewest and the replaysKeptBest highest scores (of equal scores
// the newer stays).
std::vector<std::string> recordingsToRemove(const std::vector<std::string>& oldestFirst);
