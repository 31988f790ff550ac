// Writes code page 932 as two C++ tables, asking iconv about every character:
// cp932ToUnicode[code] (one byte as 0x00XX, two as lead << 8 | trail) and
// unicodeToCp932[code point] for the Basic Multilingual Plane, 0 where there
// is none (U+0000 is byte 0 both ways).
// With a second file, also the bytes each code point takes in code page 932
// for the browser build's form (0 where it has no form, 1 or 2), two bits a
// code point, as base64 in a script: cp932Sizes.
// Usage: nubilo-cp932-table OUT.cpp [OUT.js]
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// One character through the converter; the output bytes, empty when it has none.
std::vector<unsigned char> convertOne(iconv_t cd, const unsigned char* in, size_t inSize) {
  unsigned char out[8];
  char* src = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
  char* dst = reinterpret_cast<char*>(out);
  size_t inLeft = inSize, outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return {};
  return std::vector<unsigned char>(out, out + (sizeof out - outLeft));
}

void writeTable(FILE* f, const char* name, const std::vector<uint16_t>& t) {
  std::fprintf(f, "extern const uint16_t %s[65536] = {\n", name);
  for (size_t i = 0; i < t.size(); ++i) std::fprintf(f, "%u%s", t[i], i % 16 == 15 ? ",\n" : ",");
  std::fprintf(f, "};\n");
}

bool writeSizes(const char* path, const std::vector<uint16_t>& toCp932) {
  std::vector<unsigned char> packed(65536 / 4, 0);
  for (unsigned cp = 0; cp < 65536; ++cp) {
    unsigned size = cp == 0 ? 1 : toCp932[cp] == 0 ? 0 : toCp932[cp] < 0x100 ? 1 : 2;
    packed[cp / 4] |= static_cast<unsigned char>(size << (cp % 4 * 2));
  }
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < packed.size(); i += 3) {
    unsigned v = packed[i] << 16 | (i + 1 < packed.size() ? packed[i + 1] << 8 : 0) |
                 (i + 2 < packed.size() ? packed[i + 2] : 0);
    text += digits[v >> 18 & 63];
    text += digits[v >> 12 & 63];
    text += i + 1 < packed.size() ? digits[v >> 6 & 63] : '=';
    text += i + 2 < packed.size() ? digits[v & 63] : '=';
  }
  FILE* f = std::fopen(path, "w");
  if (!f) return false;
  std::fprintf(f, "// Made by nubilo-cp932-table: code page 932 bytes of each BMP code point, 2 bits each.\n"
                  "var cp932Sizes = '%s';\n", text.c_str());
  return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: nubilo-cp932-table OUT.cpp [OUT.js]\n");
    return 2;
  }
  iconv_t decode = iconv_open("UTF-16LE", "CP932");
  iconv_t encode = iconv_open("CP932", "UTF-16LE");
  if (decode == reinterpret_cast<iconv_t>(-1) || encode == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "nubilo-cp932-table: the C library has no CP932 converter\n");
    return 1;
  }
  std::vector<uint16_t> toUnicode(65536, 0), toCp932(65536, 0);
  for (unsigned code = 1; code < 65536; ++code) {
    unsigned char in[2] = {static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code)};
    std::vector<unsigned char> u = code < 0x100 ? convertOne(decode, in + 1, 1) : convertOne(decode, in, 2);
    if (code >= 0x100 && in[0] < 0x80) continue;  // not a lead byte
    if (u.size() == 2) toUnicode[code] = static_cast<uint16_t>(u[0] | u[1] << 8);
  }
  for (unsigned cp = 1; cp < 65536; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    unsigned char in[2] = {static_cast<unsigned char>(cp), static_cast<unsigned char>(cp >> 8)};
    std::vector<unsigned char> c = convertOne(encode, in, 2);
    if (c.size() == 1) toCp932[cp] = c[0];
    else if (c.size() == 2) toCp932[cp] = static_cast<uint16_t>(c[0] << 8 | c[1]);
  }
  if (argc == 3 && !writeSizes(argv[2], toCp932)) return 1;
  FILE* f = std::fopen(argv[1], "w");
  if (!f) return 1;
  std::fprintf(f, "// Made by nubilo-cp932-table from the C library's CP932 converter.\n#include <cstdint>\n");
  writeTable(f, "cp932ToUnicode", toUnicode);
  writeTable(f, "unicodeToCp932", toCp932);
  return std::fclose(f) == 0 ? 0 : 1;
}
