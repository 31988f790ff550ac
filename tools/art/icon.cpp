// Icon 1 (the boy peeking over a cloud) and group icon 147 that names it.
#include "tools/art/art.h"

namespace {

// The boy peeking over a cloud, drawn at `size` pixels: the cloud hides his chin.
Canvas drawIcon(int size) {
  Canvas c = makeCanvas(size, size, Key);
  // Below 32 pixels his face would be a few dots: a bigger head reads better.
  float scale = size / 32.0f * (size < 32 ? 1.3f : 1.0f);
  Canvas head = boyHeadArt(scale);
  blit(c, head, (size - head.width) / 2, size < 32 ? 0 : size * 4 / 32, 1, Key);
  blit(c, cloudArt(size, size / 2, 5), 0, size * 15 / 32, 1, Key);
  return c;
}

}  // namespace

Canvas iconArt() { return drawIcon(32); }

Canvas desktopIcon(int size) {
  if (size % 32 == 0) {
    Canvas c = makeCanvas(size, size, Key);
    blit(c, iconArt(), 0, 0, size / 32, Key);
    return c;
  }
  return drawIcon(size);
}

Bytes iconFile() { return iconImage(iconArt(), Key); }

Bytes groupIconFile() {
  Bytes image = iconFile();
  return image.empty() ? Bytes{} : groupIcon(1, static_cast<uint32_t>(image.size()));
}
