// An X server of the test's own, and programs run on it: nothing another test
// does can move its pointer or close its windows.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

struct PrivateX {
  pid_t server = -1;
  std::string display;   // ":N"
  bool pointed = false;  // DISPLAY was pointed at it; previous is put back
  bool hadPrevious = false;
  std::string previous;
};

// Starts Xvfb on a free display with one screen of width x height x 24 (it
// does not reset when its last client leaves); false when it does not come up.
bool startPrivateX(int width, int height, PrivateX* x);
// Points this process's DISPLAY at it, for tests that open windows themselves.
void usePrivateX(PrivateX* x);
// Ends the server this test started and puts DISPLAY back.
void stopPrivateX(PrivateX* x);

// Starts a program in dir on the server, with extra "NAME=value" settings;
// its output goes to dir/out.txt and dir/err.txt. -1 when it cannot start.
pid_t startOn(const PrivateX& x, const std::string& dir, const std::vector<std::string>& argv,
              const std::vector<std::string>& settings);
// Runs a shell command with DISPLAY set to the server; its standard output,
// and its exit code in *code.
std::string runOn(const PrivateX& x, const std::string& command, int* code = nullptr);
// Waits for the child to end (or to stop itself, with untraced); false on timeout.
bool waitFor(pid_t pid, int* status, bool untraced, double seconds);
// The id of the visible window of process pid, waiting up to seconds; 0 if none.
unsigned long windowOf(const PrivateX& x, pid_t pid, double seconds);
