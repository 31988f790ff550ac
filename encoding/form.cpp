/*
 * Escapes form values one byte at a time and decodes whole texts, keeping no state. Neither
 * function writes a terminator, so callers must use the returned length.
 */
#include "encoding/form.h"

namespace {

const char hexDigits[] = "0123456789ABCDEF";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

size_t formEncodeByte(unsigned char c, char out[3]) {
  bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
               c == '_' || c == '~';
  if (plain) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  out[0] = '%';
  out[1] = hexDigits[c >> 4];
  out[2] = hexDigits[c & 15];
  return 3;
}

size_t formDecode(const char* text, size_t length, char* out) {
  size_t written = 0;
  for (size_t i = 0; i < length; ++i) {
    // Both digits must lie within length, so a cut "%4" at the end stays as it is. "%41" gives 4
    // << 4 | 1 = 0x41, 'A'.
    int high = text[i] == '%' && i + 2 < length ? hexValue(text[i + 1]) : -1;
    int low = high >= 0 ? hexValue(text[i + 2]) : -1;
    if (low >= 0) {
      out[written++] = static_cast<char>(high << 4 | low);
      i += 2;
    } else {
      out[written++] = text[i];
    }
  }
  return written;
}
