// Builds a binary dialog template (the classic, non-extended form) from a text
// description. Usage: nubilo-make-dialog IN.dlg OUT.bin
//
// Layout written: style, extended style, item count, x, y, width, height; menu
// and class as empty strings; the caption; with DS_SETFONT the point size and
// face. Then per control, each starting on a 4-byte boundary: style, extended
// style, x, y, width, height, id; the class as 0xFFFF and its atom; the text;
// an empty creation-data count. All strings are zero-terminated UTF-16LE and
// all numbers little-endian.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct StyleName {
  const char* name;
  uint32_t value;
};

const StyleName styleNames[] = {
    {"WS_POPUP", 0x80000000u},   {"WS_CHILD", 0x40000000u},     {"WS_VISIBLE", 0x10000000u},
    {"WS_CAPTION", 0x00C00000u}, {"WS_BORDER", 0x00800000u},    {"WS_SYSMENU", 0x00080000u},
    {"WS_GROUP", 0x00020000u},   {"WS_TABSTOP", 0x00010000u},   {"DS_SETFONT", 0x40u},
    {"DS_MODALFRAME", 0x80u},    {"BS_PUSHBUTTON", 0x0u},       {"BS_DEFPUSHBUTTON", 0x1u},
    {"ES_AUTOHSCROLL", 0x80u},   {"ES_READONLY", 0x800u},       {"SS_LEFT", 0x0u},
};
constexpr uint32_t dsSetFont = 0x40u;
constexpr uint32_t childVisible = 0x40000000u | 0x10000000u;

struct ClassAtom {
  const char* name;
  uint16_t atom;
};
const ClassAtom classAtoms[] = {{"BUTTON", 0x80}, {"EDIT", 0x81}, {"STATIC", 0x82}};

std::string source;
int lineNo = 0;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s:%d: %s\n", source.c_str(), lineNo, what.c_str());
  std::exit(1);
}

// Splits a line into words; a double-quoted word keeps its spaces and turns
// \n, \" and \\ into what they stand for. Quoted words are marked with a
// leading '"' so an empty text survives.
std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
    } else if (line[i] == '#') {
      break;
    } else if (line[i] == '"') {
      std::string w = "\"";
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
          char c = line[++i];
          w += c == 'n' ? '\n' : c;
        } else {
          w += line[i];
        }
      }
      if (i >= line.size()) fail("unterminated text");
      ++i;
      words.push_back(w);
    } else {
      size_t j = i;
      while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
      words.push_back(line.substr(i, j - i));
      i = j;
    }
  }
  return words;
}

std::string text(const std::string& word) {
  if (word.empty() || word[0] != '"') fail("expected a quoted text, got '" + word + "'");
  return word.substr(1);
}

long number(const std::string& word, long lo, long hi) {
  char* end = nullptr;
  long v = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || *end || v < lo || v > hi) fail("bad number '" + word + "'");
  return v;
}

uint32_t styleBits(const std::vector<std::string>& words, size_t from) {
  uint32_t bits = 0;
  for (size_t i = from; i < words.size(); ++i) {
    bool known = false;
    for (const StyleName& s : styleNames) {
      if (words[i] == s.name) {
        bits |= s.value;
        known = true;
      }
    }
    if (!known) fail("unknown style '" + words[i] + "'");
  }
  return bits;
}

void put16(std::vector<unsigned char>& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}

void put32(std::vector<unsigned char>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// UTF-8 in, zero-terminated UTF-16LE out (surrogate pairs beyond the BMP).
void putString(std::vector<unsigned char>& out, const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) fail("text is not UTF-8");
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      unsigned char cc = s[i + k];
      if ((cc & 0xC0) != 0x80) fail("text is not UTF-8");
      cp = (cp << 6) | (cc & 0x3F);
    }
    i += extra + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      put16(out, 0xD800 | (cp >> 10));
      put16(out, 0xDC00 | (cp & 0x3FF));
    } else {
      put16(out, cp);
    }
  }
  put16(out, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: nubilo-make-dialog IN.dlg OUT.bin\n");
    return 2;
  }
  source = argv[1];
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "nubilo-make-dialog: cannot read '%s'\n", argv[1]);
    return 1;
  }
  long box[4] = {0, 0, 0, 0};
  bool haveBox = false;
  uint32_t style = 0;
  std::string caption, face;
  long points = 0;
  std::vector<unsigned char> items;
  int count = 0;
  std::string line;
  while (std::getline(in, line)) {
    ++lineNo;
    std::vector<std::string> w = splitWords(line);
    if (w.empty()) continue;
    if (w[0] == "dialog" && w.size() == 5) {
      for (int k = 0; k < 4; ++k) box[k] = number(w[k + 1], -32768, 32767);
      haveBox = true;
    } else if (w[0] == "style") {
      style = styleBits(w, 1);
    } else if (w[0] == "caption" && w.size() == 2) {
      caption = text(w[1]);
    } else if (w[0] == "font" && w.size() == 3) {
      points = number(w[1], 1, 72);
      face = text(w[2]);
    } else if (w[0] == "control" && w.size() >= 8) {
      long id = number(w[1], -1, 65535);
      uint16_t atom = 0;
      for (const ClassAtom& c : classAtoms)
        if (w[2] == c.name) atom = c.atom;
      if (!atom) fail("unknown class '" + w[2] + "'");
      while (items.size() % 4) items.push_back(0);
      put32(items, childVisible | styleBits(w, 8));
      put32(items, 0);
      for (int k = 0; k < 4; ++k) put16(items, static_cast<uint16_t>(number(w[3 + k], -32768, 32767)));
      put16(items, id < 0 ? 0xFFFF : static_cast<uint16_t>(id));
      put16(items, 0xFFFF);
      put16(items, atom);
      putString(items, text(w[7]));
      put16(items, 0);
      ++count;
    } else {
      fail("cannot read line");
    }
  }
  if (!haveBox) fail("no dialog line");
  std::vector<unsigned char> out;
  put32(out, style);
  put32(out, 0);
  put16(out, count);
  for (long v : box) put16(out, static_cast<uint16_t>(v));
  put16(out, 0);  // no menu
  put16(out, 0);  // the standard dialog class
  putString(out, caption);
  if (style & dsSetFont) {
    put16(out, points);
    putString(out, face);
  }
  if (count) {
    while (out.size() % 4) out.push_back(0);
    out.insert(out.end(), items.begin(), items.end());
  }
  FILE* f = std::fopen(argv[2], "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "nubilo-make-dialog: cannot write '%s'\n", argv[2]);
    return 1;
  }
  return 0;
}
