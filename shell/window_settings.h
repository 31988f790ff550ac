// How an installed game (--user-folder) opens: at the size the player left it,
// kept in a small settings file in the user folder; on its first start at the
// largest --scale that fits three quarters of the screen.
#pragma once
#include <cstdint>
#include <cstdio>

constexpr const char* settingsFile = "settings";

struct WindowSettings {
  int32_t scale;    // 1..6, as --scale
  bool fullscreen;  // as --fullscreen
};

enum SettingsRead { SETTINGS_MISSING, SETTINGS_READ, SETTINGS_DAMAGED };

// Reads the settings file in the current folder: "scale N" and "fullscreen
// 0|1", a line each. A file that is there but is no regular file, cannot be
// read or holds anything else is damaged: one line on err.
SettingsRead loadWindowSettings(WindowSettings* settings, FILE* err);
// Writes the file whole through a temporary beside it renamed over it;
// false when it cannot (nothing is said: the game plays on).
bool saveWindowSettings(const WindowSettings& settings);

// The largest whole scale (1..6) whose window fits in three quarters of a
// screen of this size.
int32_t scaleThatFits(int32_t screenWidth, int32_t screenHeight);

// At start-up with --user-folder: sets windowScale and startFullscreen from
// the file, or from the screen on a first start (or after a damaged file),
// unless --scale or --fullscreen was given. Only with --user-folder.
void chooseWindowSize(FILE* err);
// Keeps the size the game is shown at now (after start-up and each switch of
// fullscreen). Only with --user-folder.
void rememberWindowSize(bool fullscreen);
