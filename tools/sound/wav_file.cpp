/*
 * Builds the whole RIFF image in memory, header before samples, then writes it in one go, with
 * each header number stored low byte first.
 */
#include "wav_file.h"

#include <cstdio>

namespace {

void putTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

}  // namespace

void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}

void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

bool writePcmWav(const char* path, const std::vector<uint8_t>& data, int channels, int rate, int bits) {
  int blockAlign = channels * bits / 8;
  std::vector<uint8_t> f;
  putTag(f, "RIFF");
  // This size leaves out the tag and the size field themselves, 8 of the 44 header bytes: 100
  // sample bytes give 136.
  put32(f, static_cast<uint32_t>(36 + data.size()));
  putTag(f, "WAVE");
  putTag(f, "fmt ");
  put32(f, 16);
  put16(f, 1);  // PCM
  put16(f, static_cast<uint32_t>(channels));
  put32(f, static_cast<uint32_t>(rate));
  put32(f, static_cast<uint32_t>(rate * blockAlign));
  put16(f, static_cast<uint32_t>(blockAlign));
  put16(f, static_cast<uint32_t>(bits));
  putTag(f, "data");
  put32(f, static_cast<uint32_t>(data.size()));
  f.insert(f.end(), data.begin(), data.end());
  FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  bool ok = std::fwrite(f.data(), 1, f.size(), out) == f.size();
  // Closing comes first so that a short write still releases the file; buffered bytes may fail
  // only at this flush.
  return std::fclose(out) == 0 && ok;
}
