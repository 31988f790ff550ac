// Reading binary dialog templates (the classic form: a DLGTEMPLATE-style
// header, then each control's item on a 4-byte boundary, strings in UTF-16).
#pragma once
#include <cstddef>
#include <cstdint>

// Style bits the dialog manager looks at.
constexpr uint32_t dialogStyleSetFont = 0x40u;
constexpr uint32_t controlStyleTabStop = 0x00010000u;
constexpr uint32_t controlStyleBorder = 0x00800000u;
constexpr uint32_t buttonStyleDefault = 0x1u;
constexpr uint32_t editStyleReadOnly = 0x800u;

// Predefined control classes, by their atoms.
constexpr uint16_t classButton = 0x80;
constexpr uint16_t classEdit = 0x81;
constexpr uint16_t classStatic = 0x82;

constexpr int dialogMaxItems = 32;

struct DialogItemTemplate {
  uint32_t style, exStyle;
  int16_t x, y, width, height;  // dialog units
  uint16_t id;                  // 0xFFFF: no id
  uint16_t classAtom;           // 0 for a class this manager does not know
  char text[256];               // UTF-8
};

struct DialogTemplate {
  uint32_t style, exStyle;
  int16_t x, y, width, height;
  char title[256];  // UTF-8
  uint16_t pointSize;
  char face[64];  // UTF-8
  int itemCount;
  DialogItemTemplate items[dialogMaxItems];
};

// False when the data is cut short or holds more items than dialogMaxItems.
bool parseDialogTemplate(const unsigned char* data, size_t size, DialogTemplate* out);
