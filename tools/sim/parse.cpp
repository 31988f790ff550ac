// Command-line options of the simulator.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "world/replay_format.h"
#include "tools/sim/sim.h"

// Walks the arguments once, left to right, each option taking its values by advancing i, and then
// checks which options may appear together. Values go into options as they are parsed, so a false
// return can leave it partly filled, with the reason in error. A repeated option overwrites the
// earlier value.
bool parseOptions(int argc, char** argv, SimOptions* options, std::string* error) {
  // Presence is tracked apart from the values, since a score of 0 given explicitly looks the same
  // as the default.
  bool haveSeed = false, haveScore = false, haveBase = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option in last place fails its own test and falls through to the final else, which
    // reports it as incomplete.
    const bool hasValue = i + 1 < argc;
    if (arg == "--seed" && hasValue) {
      if (!parseSeed(argv[++i], &options->seed)) {
        *error = std::string("bad seed: ") + argv[i];
        return false;
      }
      haveSeed = true;
    } else if (arg == "--score" && hasValue) {
      int64_t v = 0;
      if (!parseInt64(argv[++i], INT32_MIN, INT32_MAX, &v)) {
        *error = std::string("bad score: ") + argv[i];
        return false;
      }
      options->startScore = static_cast<int32_t>(v);
      haveScore = true;
    } else if (arg == "--games" && hasValue) {
      // The minimum of 1 leaves 0 to mean that --games was not given.
      if (!parseInt64(argv[++i], 1, INT32_MAX, &options->games)) {
        *error = std::string("bad number of games: ") + argv[i];
        return false;
      }
    } else if (arg == "--seed-base" && hasValue) {
      if (!parseSeed(argv[++i], &options->seedBase)) {
        *error = std::string("bad seed base: ") + argv[i];
        return false;
      }
      haveBase = true;
    } else if (arg == "--replay" && hasValue) {
      // Points into argv without copying, so argv must outlive options.
      options->replayFile = argv[++i];
    } else if (arg == "--snapshot" && i + 2 < argc) {
      int64_t t = 0;
      if (!parseInt64(argv[++i], 1, INT32_MAX, &t)) {
        *error = std::string("bad snapshot tick: ") + argv[i];
        return false;
      }
      options->snapshot = true;
      options->snapshotTick = t;
      options->snapshotFile = argv[++i];
    } else if (arg == "--client" && hasValue) {
      // WxH, each 1..16384.
      const std::string size = argv[++i];
      const size_t x = size.find('x');
      int64_t w = 0, h = 0;
      // "640x480" splits into "640" and "480". The npos test comes first, because npos + 1 wraps
      // to 0 and would pass the whole text as the height.
      if (x == std::string::npos || !parseInt64(size.substr(0, x).c_str(), 1, 16384, &w) ||
          !parseInt64(size.substr(x + 1).c_str(), 1, 16384, &h)) {
        *error = "bad client size: " + size;
        return false;
      }
      options->clientWidth = static_cast<int32_t>(w);
      options->clientHeight = static_cast<int32_t>(h);
    } else {
      *error = "unknown or incomplete argument: " + arg;
      return false;
    }
  }
  if (options->clientWidth && !options->snapshot) {
    *error = "--client goes with --snapshot";
    return false;
  }
  // Many games: block i of the input with seed B + i, each as --seed would play it.
  if (options->games > 0 || haveBase) {
    if (options->games == 0 || !haveBase) {
      *error = "--games N and --seed-base B go together";
      return false;
    }
    // --score is not refused here, so it can accompany --games.
    if (haveSeed || options->replayFile || options->snapshot) {
      *error = "--games takes neither --seed, --replay nor --snapshot";
      return false;
    }
    // Returns before the --seed requirement below, which would otherwise reject every run with
    // --games.
    return true;
  }
  // A recording brings its own seed and score.
  if (options->replayFile && (haveSeed || haveScore)) {
    *error = "--replay takes the seed and score from the file; give neither --seed nor --score";
    return false;
  }
  if (!haveSeed && !options->replayFile) {
    *error = "missing --seed N";
    return false;
  }
  return true;
}
