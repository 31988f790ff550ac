// The per-user working folder an installed game runs in (--user-folder):
// "NB.dat" and the sound effects live there instead of the current folder.
#pragma once
#include <cstdio>
#include <string>

// $XDG_DATA_HOME/nubilo-mini, or $HOME/.local/share/nubilo-mini when
// XDG_DATA_HOME is unset, empty or not absolute. Empty when HOME is needed
// but unset or empty.
std::string userFolderPath(const char* xdgDataHome, const char* home);

// Where the default effects of a game at `exePath` are: ../share/nubilo-mini
// beside an installed binary, or sounds/ beside one in the build tree. Empty
// when neither exists.
std::string defaultEffectsFolder(const std::string& exePath);

// Makes `folder` (with its parents) when missing, copies each default effect
// from `defaults` that is missing there (never replacing one the player has),
// and makes it the current folder. False, after one line on err, when the
// folder cannot be made or entered; a missing default is only reported.
bool enterUserFolder(const std::string& folder, const std::string& defaults, FILE* err);

// The above for this process: its environment and its own executable.
bool enterUserFolderFromEnvironment(FILE* err);

// Removes copies of default effects in the current folder that a killed
// game left under their temporary names (start-up).
void removeAbandonedEffectCopies(void);
