// Code page 932 by the tables made from the C library's converter at build
// time (tools/cp932): the browser's C library has no such converter.
#include "encoding/text.h"

#include <cstdint>
#include <cstring>

extern const uint16_t cp932ToUnicode[65536];
extern const uint16_t unicodeToCp932[65536];

namespace {

// A whole UTF-8 character at p as a code point; its length in *n (0: broken,
// that byte alone is dropped). Characters past the BMP have no code page 932 form.
uint32_t utf8Char(const unsigned char* p, size_t left, size_t* n) {
  unsigned char c = p[0];
  size_t len = c < 0x80                   ? 1
               : (c >= 0xC2 && c <= 0xDF) ? 2
               : (c >= 0xE0 && c <= 0xEF) ? 3
               : (c >= 0xF0 && c <= 0xF4) ? 4
                                          : 0;
  *n = 0;
  if (len == 0 || len > left) return 0;
  uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
  for (size_t k = 1; k < len; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (p[k] & 0x3F);
  }
  // Over-long forms and surrogates are no characters.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return *n = len, 0xFFFFFFFFu;
  *n = len;
  return cp;
}

// A whole code page 932 character at p; its length in *n (0: none there).
uint32_t cp932Char(const unsigned char* p, size_t left, size_t* n) {
  unsigned char c = p[0];
  *n = 0;
  if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) {
    *n = 1;
    return c;
  }
  if (!((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) || left < 2) return 0;
  unsigned char t = p[1];
  if (!((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC))) return 0;
  *n = 2;
  return static_cast<uint32_t>(c) << 8 | t;
}

// The character as UTF-8 into out; its length.
size_t putUtf8(uint32_t cp, char* out) {
  if (cp < 0x80) return out[0] = static_cast<char>(cp), 1;
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | cp >> 6);
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | cp >> 12);
  out[1] = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
  out[2] = static_cast<char>(0x80 | (cp & 0x3F));
  return 3;
}

// One code page 932 character as Unicode; false when it has none.
bool decodeCp932(uint32_t code, uint32_t* cp) {
  if (code == 0) return *cp = 0, true;
  uint16_t u = cp932ToUnicode[code];
  if (u == 0) return false;
  *cp = u;
  return true;
}

bool appendOut(char* dst, size_t dstSize, size_t* written, const char* bytes, size_t n) {
  if (*written + n > dstSize - 1) return false;
  std::memcpy(dst + *written, bytes, n);
  *written += n;
  return true;
}

}  // namespace

size_t utf8ToCp932(const char* src, char* dst, size_t dstSize) {
  if (!dst || dstSize == 0) return 0;
  size_t written = 0, left = src ? std::strlen(src) : 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(src);
  while (left > 0) {
    size_t n = 0;
    uint32_t cp = utf8Char(p, left, &n);
    if (n == 0) n = 1, cp = 0xFFFFFFFFu;
    p += n;
    left -= n;
    uint16_t code = cp < 0x10000 ? unicodeToCp932[cp] : 0;
    if (code == 0) continue;
    char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code)};
    bool ok =
        code < 0x100 ? appendOut(dst, dstSize, &written, bytes + 1, 1) : appendOut(dst, dstSize, &written, bytes, 2);
    if (!ok) break;
  }
  dst[written] = '\0';
  return written;
}

size_t cp932ToUtf8(const char* src, char* dst, size_t dstSize) {
  if (!dst || dstSize == 0) return 0;
  size_t written = 0, left = src ? std::strlen(src) : 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(src);
  while (left > 0) {
    size_t n = 0;
    uint32_t code = cp932Char(p, left, &n), cp = 0;
    if (n == 0) {
      ++p;
      --left;
      continue;
    }
    p += n;
    left -= n;
    if (!decodeCp932(code, &cp)) continue;
    char out[4];
    if (!appendOut(dst, dstSize, &written, out, putUtf8(cp, out))) break;
  }
  dst[written] = '\0';
  return written;
}

bool cp932ToUtf8Strict(const char* src, size_t length, char* dst, size_t dstSize, size_t* written) {
  if (!dst || dstSize == 0 || !written) return false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(src);
  size_t at = 0;
  dst[0] = '\0';
  *written = 0;
  while (length > 0) {
    size_t n = 0;
    uint32_t code = p[0] == 0 ? 0 : cp932Char(p, length, &n), cp = 0;
    if (n == 0 || !decodeCp932(code, &cp)) return false;
    char out[4];
    if (!appendOut(dst, dstSize, &at, out, putUtf8(cp, out))) return false;
    p += n;
    length -= n;
  }
  dst[at] = '\0';
  *written = at;
  return true;
}
