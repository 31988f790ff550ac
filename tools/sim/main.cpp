// nubilo-sim: replays a game from its inputs without a window, sound or
// pauses, and prints the world state after every tick.
#include <sys/types.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/surfaces.h"
#include "platform/clock.h"
#include "platform/font.h"
#include "shell/app.h"
#include "shell/replay_format.h"
#include "shell/tick.h"
#include "tools/sim/sim.h"
#include "world/world.h"

// Both skip while nothing was made.
static void releaseSnapshotDisplay(void) {
  releaseFont(scoreFont);
  scoreFont = nullptr;
  releaseDisplay();
}

static int fail(const std::string& message) {
  releaseSnapshotDisplay();
  std::fflush(stdout);
  std::fprintf(stderr, "nubilo-sim: %s\n", message.c_str());
  return 2;
}

int main(int argc, char** argv) {
  SimOptions options;
  std::string error;
  if (!parseOptions(argc, argv, &options, &error)) {
    return fail(error + " (usage: nubilo-sim {--seed N [--score S] | --replay FILE} [--snapshot T FILE])");
  }

  // The input comes from standard input, or from the recording after its header.
  FILE* in = stdin;
  long lineNumber = 0;
  if (options.replayFile) {
    in = std::fopen(options.replayFile, "re");
    if (!in) return fail(std::string("cannot open ") + options.replayFile + ": " + std::strerror(errno));
    if (!readReplayHeader(in, &options.seed, &options.startScore, &error)) {
      std::fclose(in);
      return fail(std::string(options.replayFile) + ": " + error);
    }
    lineNumber = 1;
  }

  // Virtual time: the fall's pauses cost nothing.
  clockScriptBegin(0);

  // Without a snapshot no display is made, and every drawing is skipped.
  if (options.snapshot) {
    if (!initDisplay(nullptr, 640, 480) || !loadBitmaps(640, 480)) {
      return fail("cannot create the headless display for --snapshot");
    }
    // The face the game's start-up picks; without one the score is not drawn.
    scoreFont = createFont(scoreFontPattern, 30, 10);
  }

  resetWorld();
  seedRandom(options.seed);
  score = options.startScore;

  static char outBuffer[1 << 16];
  std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  writeHeader(stdout);

  bool snapped = false;
  char* line = nullptr;
  size_t capacity = 0;
  ssize_t length;
  while ((length = getline(&line, &capacity, in)) >= 0) {
    ++lineNumber;
    if (std::memchr(line, '\0', static_cast<size_t>(length)) != nullptr ||
        !parseInputLine(line, &simInput)) {
      std::free(line);
      return fail((options.replayFile ? std::string(options.replayFile) + ": " : std::string()) +
                  malformedInputMessage(lineNumber));
    }
    tickEffects.clear();
    runTick();
    writeRow(stdout);
    if (options.snapshot && !snapped && tickCount == options.snapshotTick) {
      if (!saveBackBuffer(options.snapshotFile)) {
        std::free(line);
        return fail(std::string("cannot write snapshot ") + options.snapshotFile);
      }
      snapped = true;
    }
    if (gameOver) break;
  }
  int readError = errno;
  std::free(line);
  // A folder or a closed stream is no input, not an empty one.
  const bool readFailed = length < 0 && std::ferror(in);
  if (in != stdin) std::fclose(in);
  if (readFailed) {
    return fail(std::string("cannot read ") + (options.replayFile ? options.replayFile : "standard input") + ": " +
                std::strerror(readError));
  }
  releaseSnapshotDisplay();
  if (options.snapshot && !snapped) {
    return fail("the game ended before tick " + std::to_string(options.snapshotTick) +
                "; no snapshot written");
  }
  if (std::fflush(stdout) != 0) return 1;
  return 0;
}
