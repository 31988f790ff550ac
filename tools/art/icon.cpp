#include "tools/art/art.h"
Canvas iconArt() { return makeCanvas(32, 32, White); }
Bytes iconFile() { return {}; }
Bytes groupIconFile() { return {}; }
