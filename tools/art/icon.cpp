// Icon 1 (the boy peeking over a cloud) and group icon 147 that names it.
#include "tools/art/art.h"

Canvas iconArt() {
  Canvas c = makeCanvas(32, 32, Key);
  Canvas head = boyHeadArt();
  // peeking over the cloud: the cloud hides his chin
  blit(c, head, (32 - head.width) / 2, 4, 1, Key);
  blit(c, cloudArt(32, 16, 5), 0, 15, 1, Key);
  return c;
}

Bytes iconFile() { return iconImage(iconArt(), Key); }

Bytes groupIconFile() {
  Bytes image = iconFile();
  return image.empty() ? Bytes{} : groupIcon(1, static_cast<uint32_t>(image.size()));
}
