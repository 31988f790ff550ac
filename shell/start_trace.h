// With NUBILO_START_TRACE naming a file, the game writes one line there once
// the title screen's first frame is shown: the microseconds since the game's
// code began to run, and then each step of start-up with its own time.
#pragma once

// Marks the end of one start-up step (a static name).
void traceStartStep(const char* step);
// The first title frame is on screen: writes the line, once per run.
void traceFirstTitleFrame(void);
