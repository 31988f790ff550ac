// nubilo-icons OUTDIR: the desktop icons, OUTDIR/SIZE.png for each hicolor size.
#include <cstdio>
#include <string>

#include "tools/art/art.h"
#include "tools/art/png_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: nubilo-icons OUTDIR\n");
    return 2;
  }
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    std::string path = std::string(argv[1]) + "/" + std::to_string(size) + ".png";
    // Pixels of index Key come out transparent. The first failure ends the run with 1, and the
    // smaller icons written before it stay in OUTDIR.
    if (!writePngFile(path, desktopIcon(size), Key)) {
      std::fprintf(stderr, "nubilo-icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
