// A fresh, empty folder of one test's own (tests run in parallel, several
// worktrees too), removed with everything in it when the test is done.
#pragma once
#include <filesystem>
#include <string>

struct ScratchDir {
  std::string path;                // empty until made
  std::filesystem::path previous;  // the working folder before enterScratchDir
  bool entered = false;
  ScratchDir() = default;
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir();  // leaves and removes it if that was not done yet
};

// Makes $TMPDIR/<prefix>-XXXXXX (/tmp without TMPDIR); false when it cannot.
bool makeScratchDir(ScratchDir* dir, const char* prefix);
// Makes one and changes into it.
bool enterScratchDir(ScratchDir* dir, const char* prefix);
// Changes back (when entered) and removes the folder with everything in it.
bool leaveScratchDir(ScratchDir* dir);
