#include "tools/art/art.h"
Canvas drawTitle() { return makeCanvas(640, 480, TitleSky); }
