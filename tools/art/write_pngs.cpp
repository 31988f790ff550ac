// nubilo-art-png OUTDIR: the sheets as PNG files for looking at, plus a
// rough game frame composed from them.
#include <cstdio>
#include <string>

#include "tools/art/art.h"
#include "tools/art/png_file.h"
#include "tools/art/preview.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nubilo-art-png OUTDIR\n");
    return 2;
  }
  std::string dir = argv[1];
  Canvas kyara;
  bool ok = drawSpriteSheet(kyara);
  Canvas title = drawTitle(), ground = drawGround();
  struct {
    const char* file;
    Canvas canvas;
  } outputs[] = {
      {"kyara.png", kyara}, {"title.png", title}, {"back.png", ground},
      {"frame.png", composeGameFrame(kyara, ground)}, {"icon.png", iconPreview()},
  };
  for (auto& o : outputs)
    if (!writePngFile(dir + "/" + o.file, o.canvas)) {
      std::fprintf(stderr, "nubilo-art-png: cannot write %s/%s\n", dir.c_str(), o.file);
      return 1;
    }
  return ok ? 0 : 1;
}
