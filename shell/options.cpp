/*
 * Turns the command line into global option variables and tells the caller whether to start the
 * game, stop after printing, or stop on an error. One table drives the lookup, the error texts and
 * the help listing. parseOptions finds an argument's row by name, works out its value and passes
 * it to the row's apply function, which checks and stores it. chooseRanking reads what that parse
 * left in rankingOption, so it has to come after parseOptions.
 */
#include "shell/options.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "ranking/ranking.h"

#ifndef NUBILO_VERSION
#define NUBILO_VERSION "unknown"
#endif

static constexpr const char* programName = "nubilo-mini";

bool useUserFolder = false;
bool startFullscreen = false;

bool windowSizeGiven = false;

// Null, or pointing into the matching string below, so neither pointer may be used after that
// string is assigned again.
const char* replayOption = nullptr;
const char* rankingOption = nullptr;
// Our own copies: the caller's argument strings need not outlive the parse.
static std::string replayPath, rankingAddress;

// parseOptions calls this first, so a second parse keeps nothing from the one before.
void resetOptions(void) {
  useUserFolder = false;
  replayOption = nullptr;
  rankingOption = nullptr;
  windowScale = 1;
  startFullscreen = false;
  windowSizeGiven = false;
}

static bool applyReplay(const char* value) {
  // "--replay=" arrives here as an empty string and is refused.
  if (!value || !*value) return false;
  replayPath = value;
  // Taken after the assignment, which may move the string's buffer; when the option is given
  // twice, the last one wins.
  replayOption = replayPath.c_str();
  return true;
}

static bool applyUserFolder(const char*) {
  useUserFolder = true;
  return true;
}

// A whole number 1..6 and nothing else ("2x", " 2" and "+2" are bad values).
static bool applyScale(const char* value) {
  // The order of the tests matters: an empty string fails the first comparison, so value[1] is
  // read only when a character stands before it.
  if (!value || value[0] < '1' || value[0] > '6' || value[1] != '\0') return false;
  windowScale = value[0] - '0';
  // Set for "--scale 1" too, which windowScale alone could not tell from the default.
  windowSizeGiven = true;
  return true;
}

static bool applyFullscreen(const char*) {
  startFullscreen = true;
  windowSizeGiven = true;
  return true;
}

static bool applyRanking(const char* value) {
  std::string host;
  uint16_t port = 0;
  // The host and port are only a check here; chooseRanking later hands the text itself to
  // setRankingAddress.
  if (!parseRankingAddress(value, &host, &port)) return false;
  rankingAddress = value;
  rankingOption = rankingAddress.c_str();
  return true;
}

// An option: its name, the name of its value (null for a flag), one help
// line, and what it does with the value; false means a bad value, and then
// the values it takes are named.
struct OptionEntry {
  const char* name;
  const char* valueName;
  const char* help;
  // Null for --help and --version, which parseOptions recognises by name.
  bool (*apply)(const char* value);
  // Needed in each row whose apply can return false, since the error message prints it.
  const char* takes;
};

// Later options add their rows here and their variables to options.h.
static const OptionEntry optionTable[] = {
    {"--help", nullptr, "show this help and exit (also -h)", nullptr, nullptr},
    {"--version", nullptr, "print the version and exit", nullptr, nullptr},
    {"--user-folder", nullptr, "keep the files in the per-user folder (see Files)", applyUserFolder, nullptr},
    {"--replay", "FILE", "show a recorded game (best: replays/best.replay; or an http:// URL)", applyReplay,
     "a file name or an http:// URL"},
    {"--scale", "N", "a window N times 320x240 (N = 2..6; 1: the classic one)", applyScale, "1, 2, 3, 4, 5 or 6"},
    {"--fullscreen", nullptr, "start fullscreen (F11 or Alt+Enter switches)", applyFullscreen, nullptr},
    {"--ranking", "URL", "post scores to http://HOST[:PORT] (or NUBILO_RANKING)", applyRanking,
     "http://HOST or http://HOST:PORT"},
};

static void printHelp(FILE* out) {
  std::fprintf(out,
               "Usage: %s [OPTION]...\n"
               "Ride the clouds: aim with the mouse, hold the left button to charge a jump,\n"
               "let go to jump. P or Pause pauses, M mutes, Escape or the close box ends it.\n\nOptions:\n",
               programName);
  for (const OptionEntry& option : optionTable) {
    char left[40];
    std::snprintf(left, sizeof left, "%s%s%s", option.name, option.valueName ? " " : "",
                  option.valueName ? option.valueName : "");
    // Names are padded to 22 characters so that the help texts line up.
    std::fprintf(out, "  %-22s %s\n", left, option.help);
  }
  std::fprintf(out,
               "\nSettings in the environment:\n"
               "  NUBILO_DISPLAY_DEPTH   8 or 16 bits per pixel (default 16)\n"
               "  SDL_SOUNDFONTS         General MIDI soundfont file for the music\n"
               "  NUBILO_RANKING         the ranking to post to, as --ranking takes it\n"
               "  NUBILO_TICK_TRACE      file to write each tick's start delay to\n"
               "  NUBILO_START_TRACE     file to write the time to the first title frame to\n"
               "\nFiles: \"NB.dat\" (the best score), \"j.wav\", \"b.wav\" and \"y.wav\" (the sound\n"
               "effects) and \"replays/\" (recorded games) are read from and written to the\n"
               "current folder. With --user-folder that is ${XDG_DATA_HOME:-~/.local/share}/\n"
               "nubilo-mini, made when missing, with the default effects copied in.\n");
}

// Matches whole names only, so an abbreviation such as "--rep" is unknown.
static const OptionEntry* findOption(const char* name) {
  for (const OptionEntry& option : optionTable) {
    if (std::strcmp(option.name, name) == 0) return &option;
  }
  return nullptr;
}

// Every argument is checked before --help or --version answers, so a typo
// next to them is still reported.
OptionsResult parseOptions(int argc, char** argv, FILE* out, FILE* err) {
  // Options are applied as they are met, so after a bad argument the earlier ones remain set.
  resetOptions();
  bool wantHelp = false;
  bool wantVersion = false;
  for (int i = 1; i < argc; ++i) {
    // Both "--name value" and "--name=value".
    char name[64];
    const char* arg = std::strcmp(argv[i], "-h") == 0 ? "--help" : argv[i];
    const char* value = nullptr;
    const char* equals = std::strchr(arg, '=');
    // "--scale=3" gives a length of 7 and the value "3"; only the first '=' splits, so a value may
    // contain more of them.
    size_t nameLength = equals ? static_cast<size_t>(equals - arg) : std::strlen(arg);
    const OptionEntry* option = nullptr;
    // Leaves room for the terminator; a name of 64 characters or more skips the lookup and is
    // reported as unknown.
    if (nameLength < sizeof name) {
      std::memcpy(name, arg, nameLength);
      name[nameLength] = '\0';
      option = findOption(name);
    }
    if (!option) {
      std::fprintf(err, "%s: unknown option '%s' (see %s --help)\n", programName, arg, programName);
      return OPTIONS_BAD_USAGE;
    }
    if (option->valueName) {
      if (equals) {
        value = equals + 1;
      } else if (i + 1 < argc) {
        // The next argument is taken whatever it looks like, so "--replay --help" names a file
        // called "--help"; the increment keeps the loop from reading it again.
        value = argv[++i];
      } else {
        std::fprintf(err, "%s: %s needs a value %s\n", programName, option->name, option->valueName);
        return OPTIONS_BAD_USAGE;
      }
    } else if (equals) {
      std::fprintf(err, "%s: %s takes no value\n", programName, option->name);
      return OPTIONS_BAD_USAGE;
    }
    if (std::strcmp(option->name, "--help") == 0) wantHelp = true;
    if (std::strcmp(option->name, "--version") == 0) wantVersion = true;
    // A flag's apply gets null here.
    if (option->apply && !option->apply(value)) {
      std::fprintf(err, "%s: bad value '%s' for %s (it takes %s)\n", programName, value ? value : "", option->name,
                   option->takes);
      return OPTIONS_BAD_USAGE;
    }
  }
  // Help wins when both were asked for.
  if (wantHelp) {
    printHelp(out);
    return OPTIONS_DONE;
  }
  if (wantVersion) {
    std::fprintf(out, "%s %s\n", programName, NUBILO_VERSION);
    return OPTIONS_DONE;
  }
  return OPTIONS_RUN;
}

bool chooseRanking(const char* environment, FILE* err) {
  // The command line wins over the environment; without either the built-in
  // ranking stays.
  if (rankingOption) return setRankingAddress(rankingOption);
  // An empty variable counts as unset and is no error.
  if (!environment || !*environment) return true;
  if (setRankingAddress(environment)) return true;
  std::fprintf(err, "%s: bad NUBILO_RANKING '%s' (it takes http://HOST or http://HOST:PORT)\n", programName,
               environment);
  return false;
}
