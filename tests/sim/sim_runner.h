// Runs nubilo-sim as a separate process with given arguments and input.
#pragma once
#include <string>
#include <vector>

struct SimRun {
  int exitCode = -1;
  std::string out, err;
};

SimRun runSim(const std::vector<std::string>& args, const std::string& input);
// Later runs start this program instead (null: nubilo-sim again).
void useSimProgram(const char* path);
// The same with standard input opened from a path (null: closed).
SimRun runSimReading(const std::vector<std::string>& args, const char* inPath);
std::vector<std::string> splitLines(const std::string& text);
std::vector<std::string> splitFields(const std::string& line);
// A scratch directory for this test program, made on first use.
std::string scratchDir(void);
