// Fire-and-forget sound effects by file name, looked for in the current directory.
#pragma once

void playEffect(const char* fileName);
