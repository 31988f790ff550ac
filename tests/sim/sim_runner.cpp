/*
 * Starts the simulator as a child process, waits for it to end and hands back its exit code with
 * all it wrote. The input and both outputs pass through files in one scratch folder per test
 * process, and these are overwritten by the next run, so runs must follow one another and never
 * overlap. The program to start is shared state: a test that changes it has to set it back, or
 * later runs start the wrong one. The split helpers then cut the output into rows and fields.
 */
#include "tests/sim/sim_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/scratch_dir.h"

extern char** environ;

// One folder per test process, since CTest runs the tests in parallel.
std::string scratchDir(void) {
  static ScratchDir dir;
  if (dir.path.empty()) makeScratchDir(&dir, "nubilo-sim-test");
  return dir.path;
}

// The simulator the runs start; NUBILO_SIM_PATH unless a test picks another.
static std::string program = NUBILO_SIM_PATH;

void useSimProgram(const char* path) { program = path ? path : NUBILO_SIM_PATH; }

static std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

SimRun runSim(const std::vector<std::string>& args, const std::string& input) {
  const std::string inPath = scratchDir() + "/in.txt";
  // The stream closes at the end of the statement, so the input is complete before the child opens
  // it.
  std::ofstream(inPath, std::ios::binary) << input;
  return runSimReading(args, inPath.c_str());
}

SimRun runSimReading(const std::vector<std::string>& args, const char* inPath) {
  SimRun run;
  const std::string dir = scratchDir();
  const std::string outPath = dir + "/out.txt", errPath = dir + "/err.txt";

  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargs;
  // These pointers lead into the strings of argv, which must not grow or change until the spawn is
  // done.
  for (std::string& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A null path closes descriptor 0, which makes reading fail; that differs from empty input,
  // which simply ends.
  if (inPath) posix_spawn_file_actions_addopen(&actions, 0, inPath, O_RDONLY, 0);
  else posix_spawn_file_actions_addclose(&actions, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, cargs[0], &actions, nullptr, cargs.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The exit code stays -1 here, and also below when a signal ended the child, so neither passes
  // for an exit with 0 or 2.
  if (spawned != 0) return run;
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.out = readAll(outPath);
  run.err = readAll(errPath);
  return run;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Splits at single blanks: two in a row give an empty field, and an empty line gives one empty
// field. For the last field the length is far too large, and substr stops at the end of the line.
std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t space = line.find(' ', start);
    fields.push_back(line.substr(start, space - start));
    if (space == std::string::npos) return fields;
    start = space + 1;
  }
}
