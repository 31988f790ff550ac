// Built-in resources: every picture, sound and template is compiled into the
// executable and looked up here by type and name, without regard to case.
#pragma once
#include <cstddef>

struct ResourceEntry {
  const char* type;  // "BITMAP", "ICON", "GROUP_ICON", "DIALOG", "WAVE", "MIDI"
  const char* name;  // upper case as stored; numbered resources as "#147"
  const unsigned char* data;
  size_t size;
};

// Null-terminated table generated at build time.
extern const ResourceEntry resourceTable[];

// Every resource carries the language Japanese (Japan).
constexpr unsigned short resourceLanguage = 0x0411;

struct ResourceData {
  const unsigned char* data;
  size_t size;
};

// Finds a resource; false (and *out untouched) when there is none of that type and name.
bool findResource(const char* type, const char* name, ResourceData* out);
