// A fresh, empty working folder for one test, as the game runs in its own.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

struct ScratchDir {
  std::string path;
  std::filesystem::path previous;
};

// Makes /tmp/<prefix>-XXXXXX and changes into it; false when it cannot.
inline bool enterScratchDir(ScratchDir* dir, const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  if (!mkdtemp(pattern.data())) return false;
  dir->path = pattern;
  dir->previous = std::filesystem::current_path();
  std::error_code e;
  std::filesystem::current_path(dir->path, e);
  return !e;
}

// Changes back and removes the folder with everything in it.
inline bool leaveScratchDir(ScratchDir* dir) {
  std::error_code e;
  std::filesystem::current_path(dir->previous, e);
  if (e) return false;
  std::filesystem::remove_all(dir->path, e);
  return !e;
}
