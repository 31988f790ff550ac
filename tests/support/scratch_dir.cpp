/*
 * Creates a uniquely named folder, optionally makes it the working folder, and undoes both; the
 * destructor calls leaveScratchDir too.
 */
#include "tests/support/scratch_dir.h"

#include <unistd.h>

#include <cstdlib>

bool makeScratchDir(ScratchDir* dir, const char* prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
  // mkdtemp replaces the Xs in the string itself, so pattern then holds the real path.
  if (!mkdtemp(pattern.data())) return false;
  dir->path = pattern;
  return true;
}

bool enterScratchDir(ScratchDir* dir, const char* prefix) {
  if (!makeScratchDir(dir, prefix)) return false;
  dir->previous = std::filesystem::current_path();
  std::error_code e;
  std::filesystem::current_path(dir->path, e);
  dir->entered = !e;
  return !e;
}

bool leaveScratchDir(ScratchDir* dir) {
  std::error_code e;
  if (dir->entered) {
    std::filesystem::current_path(dir->previous, e);
    // The path is kept here, so a later call can try again.
    if (e) return false;
    dir->entered = false;
  }
  if (dir->path.empty()) return true;
  std::filesystem::remove_all(dir->path, e);
  dir->path.clear();
  return !e;
}

ScratchDir::~ScratchDir() { leaveScratchDir(this); }
