// nubilo-sim: replays a game from its inputs without a window, sound or
// pauses, and prints the world state after every tick; with --games, many
// games from blocks of input, one after the other in this one process.
#include <sys/types.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/outside_file.h"
#include "tools/sim/sim.h"
#include "world/replay_format.h"
#include "world/world.h"

static int fail(const std::string& message) {
  releaseSnapshotDisplay();
  std::fflush(stdout);
  std::fprintf(stderr, "nubilo-sim: %s\n", message.c_str());
  return 2;
}

namespace {

struct Reader {
  FILE* in;
  const char* name;  // null for standard input
  long lineNumber;
  char* line = nullptr;
  size_t capacity = 0;
  ~Reader() { std::free(line); }
  // The next line's length, or -1 at the end (or on a read error).
  ssize_t next(void) {
    ssize_t length = getline(&line, &capacity, in);
    if (length >= 0) ++lineNumber;
    return length;
  }
  std::string where(void) const { return name ? std::string(name) + ": " : std::string(); }
};

bool isBlank(const char* line, ssize_t length) {
  return length == 0 || (length == 1 && line[0] == '\n') || (length == 2 && line[0] == '\r' && line[1] == '\n');
}

// One game from its start, tick by tick, as long as the input lasts and the
// game goes on; with `block`, the input ends at an empty line, and the rest of
// a block after the game's end is read past. Answers the failure, or "".
std::string playGame(Reader* reader, uint32_t seed, int32_t startScore, const SimOptions& options, bool block) {
  // Each game a world of its own, as in a process of its own.
  World world;
  resetWorld(world, seed);
  world.score = startScore;
  writeHeader(stdout);
  bool snapped = false;
  ssize_t length;
  while ((length = reader->next()) >= 0) {
    if (block && isBlank(reader->line, length)) return "";
    if (world.gameOver) continue;  // only the rest of a block gets here
    TickInput input;
    if (std::memchr(reader->line, '\0', static_cast<size_t>(length)) != nullptr ||
        !parseInputLine(reader->line, &input))
      return reader->where() + malformedInputMessage(reader->lineNumber);
    const TickResult result = stepTick(world, input);
    // The fall without its pauses; the row shows where it ended.
    if (result.gameOver) {
      for (int32_t frame = 0; frame < fallFrameCount; ++frame) stepFallFrame(world, frame);
    }
    writeRow(stdout, world, result.effects);
    if (options.snapshot && !snapped && world.tickCount == options.snapshotTick) {
      if (!saveSnapshot(options.snapshotFile, world, options.clientWidth, options.clientHeight))
        return std::string("cannot write snapshot ") + options.snapshotFile + ": " + std::strerror(errno);
      snapped = true;
    }
    if (world.gameOver && !block) break;
  }
  // A folder or a closed stream is no input, not an empty one.
  if (length < 0 && std::ferror(reader->in))
    return std::string("cannot read ") + (reader->name ? reader->name : "standard input") + ": " +
           std::strerror(errno);
  if (options.snapshot && !snapped)
    return "the game ended before tick " + std::to_string(options.snapshotTick) + "; no snapshot written";
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  SimOptions options;
  std::string error;
  if (!parseOptions(argc, argv, &options, &error)) {
    return fail(error + " (usage: nubilo-sim {--seed N [--score S] | --replay FILE} [--snapshot T FILE [--client WxH]]"
                        " | --games N --seed-base B [--score S])");
  }
  // Without a snapshot no display is made, and every drawing is skipped.
  if (options.snapshot && !openSnapshotDisplay(argv, &error)) return fail(error);

  // The input comes from standard input, or from the recording after its header.
  Reader reader{stdin, nullptr, 0};
  if (options.replayFile) {
    reader.in = openOutsideStream(options.replayFile, replayFileMax, &error);
    reader.name = options.replayFile;
    if (!reader.in) return fail(error);
    if (!readReplayHeader(reader.in, &options.seed, &options.startScore, &error)) {
      std::fclose(reader.in);
      return fail(std::string(options.replayFile) + ": " + error);
    }
    reader.lineNumber = 1;
  }

  static char outBuffer[1 << 16];
  std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
  if (options.games > 0) {
    for (int64_t i = 0; i < options.games && error.empty(); ++i) {
      uint32_t seed = options.seedBase + static_cast<uint32_t>(i);
      char line[24] = "# seed ";
      char* end = std::to_chars(line + 7, line + sizeof line - 1, seed).ptr;
      *end++ = '\n';
      std::fwrite(line, 1, static_cast<size_t>(end - line), stdout);
      error = playGame(&reader, seed, options.startScore, options, true);
    }
  } else {
    error = playGame(&reader, options.seed, options.startScore, options, false);
  }
  if (reader.in != stdin) std::fclose(reader.in);
  if (!error.empty()) return fail(error);
  releaseSnapshotDisplay();
  if (std::fflush(stdout) != 0) return 1;
  return 0;
}
