// Runs nubilo-sim as a separate process with given arguments and input.
#pragma once
#include <string>
#include <vector>

struct SimRun {
  int exitCode = -1;
  std::string out, err;
};

SimRun runSim(const std::vector<std::string>& args, const std::string& input);
std::vector<std::string> splitLines(const std::string& text);
std::vector<std::string> splitFields(const std::string& line);
// A scratch directory for this test program, made on first use.
std::string scratchDir(void);
