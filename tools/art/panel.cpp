#include "tools/art/art.h"
bool drawPanel(Canvas&) { return true; }
