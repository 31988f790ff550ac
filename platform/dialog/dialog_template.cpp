/*
 * Turns the bytes of a binary dialog template into a fixed-size DialogTemplate with UTF-8 texts.
 * One Reader walks the data strictly forwards: header, menu and class names, title, optional font,
 * then the items, each field's position depending on the length of those before it. Reads past the
 * end clear a flag instead of stopping the walk, and parseDialogTemplate tests that flag after the
 * header and after each item.
 */
#include "platform/dialog/dialog_template.h"

#include <strings.h>

#include <cstring>

namespace {

// A cursor over the data. Once ok is false it stays so, which lets callers read several fields and
// check once.
struct Reader {
  const unsigned char* data;
  size_t size;
  size_t at;
  bool ok;
};

uint16_t word(Reader* r) {
  if (r->at + 2 > r->size) {
    r->ok = false;
    return 0;
  }
  uint16_t v = static_cast<uint16_t>(r->data[r->at] | (r->data[r->at + 1] << 8));
  r->at += 2;
  return v;
}

uint32_t dword(Reader* r) {
  // Read in a statement of its own, because C++ does not fix the order in which the operands of |
  // are evaluated.
  uint32_t lo = word(r);
  return lo | (static_cast<uint32_t>(word(r)) << 16);
}

// Counts from the start of the data: 50 becomes 52, and 52 stays.
void align4(Reader* r) { r->at = (r->at + 3) & ~static_cast<size_t>(3); }

void putUtf8(char* out, size_t size, size_t* at, uint32_t cp) {
  char bytes[4];
  size_t n;
  if (cp < 0x80) {
    bytes[0] = static_cast<char>(cp);
    n = 1;
  } else if (cp < 0x800) {
    bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 2;
  } else if (cp < 0x10000) {
    bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 3;
  } else {
    bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
    bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 4;
  }
  // Stores a character whole or not at all, and keeps one byte free for the terminator.
  if (*at + n >= size) return;
  std::memcpy(out + *at, bytes, n);
  *at += n;
}

// A zero-terminated UTF-16LE string into UTF-8 (cut to fit out).
void string(Reader* r, char* out, size_t size) {
  size_t at = 0;
  for (;;) {
    // Reading goes on when out is full, so the reader still ends up behind the terminator.
    uint32_t u = word(r);
    if (!r->ok || u == 0) break;
    if (u >= 0xD800 && u < 0xDC00) {
      uint32_t low = word(r);
      if (!r->ok) break;
      // A surrogate pair: 0xD83D, 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      if (low >= 0xDC00 && low < 0xE000) u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
      else u = 0xFFFD;
    } else if (u >= 0xDC00 && u < 0xE000) {
      u = 0xFFFD;
    }
    putUtf8(out, size, &at, u);
  }
  if (out) out[at] = '\0';
}

// A string or an ordinal (0xFFFF then a word); answers the ordinal, or 0 for a string.
uint16_t nameOrOrdinal(Reader* r, char* out, size_t size) {
  if (r->at + 2 <= r->size && r->data[r->at] == 0xFF && r->data[r->at + 1] == 0xFF) {
    r->at += 2;
    if (out) out[0] = '\0';
    return word(r);
  }
  string(r, out, size);
  return 0;
}

}  // namespace

bool parseDialogTemplate(const unsigned char* data, size_t size, DialogTemplate* out) {
  if (!data || !out) return false;
  Reader r{data, size, 0, true};
  std::memset(out, 0, sizeof *out);
  out->style = dword(&r);
  out->exStyle = dword(&r);
  int count = word(&r);
  out->x = static_cast<int16_t>(word(&r));
  out->y = static_cast<int16_t>(word(&r));
  out->width = static_cast<int16_t>(word(&r));
  out->height = static_cast<int16_t>(word(&r));
  char ignored[256];
  // Both names are read just to step over them, as their length varies.
  nameOrOrdinal(&r, ignored, sizeof ignored);  // menu
  nameOrOrdinal(&r, ignored, sizeof ignored);  // window class
  string(&r, out->title, sizeof out->title);
  if (out->style & dialogStyleSetFont) {
    out->pointSize = word(&r);
    string(&r, out->face, sizeof out->face);
  }
  // Must precede the loop, since items has room for dialogMaxItems entries only.
  if (!r.ok || count > dialogMaxItems) return false;
  for (int i = 0; i < count; ++i) {
    DialogItemTemplate* item = &out->items[i];
    align4(&r);
    item->style = dword(&r);
    item->exStyle = dword(&r);
    item->x = static_cast<int16_t>(word(&r));
    item->y = static_cast<int16_t>(word(&r));
    item->width = static_cast<int16_t>(word(&r));
    item->height = static_cast<int16_t>(word(&r));
    item->id = word(&r);
    char className[64];
    uint16_t atom = nameOrOrdinal(&r, className, sizeof className);
    if (atom == 0) {
      if (strcasecmp(className, "BUTTON") == 0) atom = classButton;
      else if (strcasecmp(className, "EDIT") == 0) atom = classEdit;
      else if (strcasecmp(className, "STATIC") == 0) atom = classStatic;
    }
    item->classAtom = (atom == classButton || atom == classEdit || atom == classStatic) ? atom : 0;
    nameOrOrdinal(&r, item->text, sizeof item->text);
    uint16_t extra = word(&r);  // creation data, its size word included
    // A size of 6 means 4 more bytes to skip; 0 or 2 means none.
    if (extra > 2) r.at += extra - 2u;
    // The skip above is not bounds-checked, and after the last item no further read would notice
    // it.
    if (!r.ok || r.at > size) return false;
  }
  // Set last, so itemCount is still 0 when an item turns out to be cut short.
  out->itemCount = count;
  return true;
}
