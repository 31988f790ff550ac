// Holding a running game still (P, Pause, and with --user-folder the window
// losing the focus or being minimised) and muting every sound (M). Without
// these keys or --user-folder the game runs as ever.
#pragma once

// A game is running between START (or a recording's start) and its game
// over; only a running game can be paused.
void setGameRunning(bool running);
bool gameRunning(void);

bool gamePaused(void);
// P and Pause: pauses a running game, or resumes a paused one.
void togglePause(void);
// The window lost the focus or was minimised: pauses a running game, with
// --user-folder only (the installed game); the player resumes with P.
void pauseForLostFocus(void);
// M: all sound off, or on again.
void toggleMute(void);
bool soundMuted(void);
