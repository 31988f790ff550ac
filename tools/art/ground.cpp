#include "tools/art/art.h"
Canvas drawGround() { return makeCanvas(640, 119, GroundBlue); }
