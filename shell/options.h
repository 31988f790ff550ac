// The game's command line. With no options the game is the classic one:
// the classic window, "NB.dat" and the effects in the current folder.
#pragma once
#include <cstdint>
#include <cstdio>

#include "view/view.h"

enum OptionsResult {
  OPTIONS_RUN,        // go on and start the game
  OPTIONS_DONE,       // --help or --version printed: exit 0
  OPTIONS_BAD_USAGE,  // one-line error printed: exit 2
};

// Reads argv into the option variables below; prints --help and --version to
// out and errors (one line, naming the program) to err.
OptionsResult parseOptions(int argc, char** argv, FILE* out, FILE* err);

// --user-folder: run in the per-user folder (shell/user_folder.h) instead of
// the current folder.
extern bool useUserFolder;

// --replay FILE: the recording to show ("best": replays/best.replay); null
// for none.
extern const char* replayOption;
// --scale N: windowScale (view/view.h).
// --fullscreen: start in desktop fullscreen.
extern bool startFullscreen;
// True when --scale or --fullscreen was given.
extern bool windowSizeGiven;
// --ranking URL: the ranking to post to (http://HOST[:PORT]); null for none.
extern const char* rankingOption;

// Points the ranking client at --ranking, else at NUBILO_RANKING (the
// environment's value, null when unset); false after one line on err when
// that value is no ranking address.
bool chooseRanking(const char* environment, FILE* err);

// Sets every option variable back to its default.
void resetOptions(void);
