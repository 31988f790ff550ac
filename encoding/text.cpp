#include "encoding/text.h"

#include <iconv.h>

#include <cstring>

namespace {

// One converter per direction for the whole run, opened on first use.
iconv_t toCp932 = reinterpret_cast<iconv_t>(-1);
iconv_t fromCp932 = reinterpret_cast<iconv_t>(-1);

bool ready(iconv_t* cd, const char* to, const char* from) {
  if (*cd == reinterpret_cast<iconv_t>(-1)) *cd = iconv_open(to, from);
  return *cd != reinterpret_cast<iconv_t>(-1);
}

// Length of the whole UTF-8 character at p; 0 when the bytes there do not
// make one (that byte alone is then dropped).
size_t utf8Length(const unsigned char* p, size_t left) {
  unsigned char c = p[0];
  size_t n = c < 0x80                   ? 1
             : (c >= 0xC2 && c <= 0xDF) ? 2
             : (c >= 0xE0 && c <= 0xEF) ? 3
             : (c >= 0xF0 && c <= 0xF4) ? 4
                                        : 0;
  if (n == 0 || n > left) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((p[k] & 0xC0) != 0x80) return 0;
  return n;
}

// Length of the whole code page 932 character at p; 0 when the bytes there do not make one.
size_t cp932Length(const unsigned char* p, size_t left) {
  unsigned char c = p[0];
  if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) return 1;
  if (!((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) || left < 2) return 0;
  unsigned char t = p[1];
  return (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC) ? 2 : 0;
}

// Converts character by character so that one bad character costs only itself
// and the output is cut on a character boundary.
size_t convert(iconv_t cd, size_t (*charLength)(const unsigned char*, size_t), const char* src, char* dst,
               size_t dstSize) {
  if (!dst || dstSize == 0) return 0;
  size_t written = 0;
  if (src) {
    size_t left = std::strlen(src);
    while (left > 0) {
      size_t n = charLength(reinterpret_cast<const unsigned char*>(src), left);
      if (n == 0) {
        ++src;
        --left;
        continue;
      }
      char one[8];
      char* in = const_cast<char*>(src);
      size_t inLeft = n;
      char* out = one;
      size_t outLeft = sizeof one;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      bool ok = iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
      size_t outLen = sizeof one - outLeft;
      src += n;
      left -= n;
      if (!ok || outLen == 0) continue;
      if (written + outLen > dstSize - 1) break;
      std::memcpy(dst + written, one, outLen);
      written += outLen;
    }
  }
  dst[written] = '\0';
  return written;
}

}  // namespace

size_t utf8ToCp932(const char* src, char* dst, size_t dstSize) {
  if (!ready(&toCp932, "CP932", "UTF-8")) {
    if (dst && dstSize) dst[0] = '\0';
    return 0;
  }
  return convert(toCp932, utf8Length, src, dst, dstSize);
}

size_t cp932ToUtf8(const char* src, char* dst, size_t dstSize) {
  if (!ready(&fromCp932, "UTF-8", "CP932")) {
    if (dst && dstSize) dst[0] = '\0';
    return 0;
  }
  return convert(fromCp932, cp932Length, src, dst, dstSize);
}

bool cp932ToUtf8Strict(const char* src, size_t length, char* dst, size_t dstSize, size_t* written) {
  if (!dst || dstSize == 0 || !written || !ready(&fromCp932, "UTF-8", "CP932")) return false;
  size_t at = 0;
  dst[0] = '\0';
  *written = 0;
  while (length > 0) {
    size_t n = src[0] == '\0' ? 0 : cp932Length(reinterpret_cast<const unsigned char*>(src), length);
    if (n == 0) return false;
    char* in = const_cast<char*>(src);
    size_t inLeft = n;
    char* out = dst + at;
    size_t outLeft = dstSize - 1 - at;
    iconv(fromCp932, nullptr, nullptr, nullptr, nullptr);
    if (iconv(fromCp932, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return false;
    at = static_cast<size_t>(out - dst);
    src += n;
    length -= n;
  }
  dst[at] = '\0';
  *written = at;
  return true;
}
