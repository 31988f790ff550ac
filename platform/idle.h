// Called whenever a message pump finds the queue empty. On the desktop it does
// nothing; in a page it hands the browser its turn when the program has been
// looping without pausing (the title screen), so the page stays alive.
#pragma once

void platformIdle(void);
