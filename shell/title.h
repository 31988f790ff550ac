// The title screen as the shell shows it: with this run's scores, the
// start-up trace and the recording of the game it starts.
#pragma once
#include "frontend/title_screen.h"

// The links as they stand now (the scores read at the call).
TitleLinks shellTitleLinks(void);
// titleScreen with them.
int showTitleScreen(void);
