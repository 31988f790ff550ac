// nubilo-art OUTDIR: writes the built-in bitmaps and the icon as the game
// embeds them (kyara.bmp, title.bmp, back.bmp, icon1.ico, group147.bin).
#include <cstdio>
#include <string>

#include "tools/art/art.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nubilo-art OUTDIR\n");
    return 2;
  }
  std::string dir = argv[1];
  Canvas kyara;
  if (!drawSpriteSheet(kyara)) return 1;
  struct {
    const char* file;
    Bytes bytes;
  } outputs[] = {
      {"kyara.bmp", packedDib(kyara)},   {"title.bmp", packedDib(drawTitle())},
      {"back.bmp", packedDib(drawGround())}, {"icon1.ico", iconFile()},
      {"group147.bin", groupIconFile()},
  };
  for (auto& o : outputs)
    if (o.bytes.empty() || !writeFile(dir + "/" + o.file, o.bytes)) {
      std::fprintf(stderr, "nubilo-art: cannot write %s/%s\n", dir.c_str(), o.file);
      return 1;
    }
  return 0;
}
