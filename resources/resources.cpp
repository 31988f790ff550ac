/*
 * Scans the table in order up to the entry with a null type, so the first match wins.
 */
#include "resources/resources.h"

#include <strings.h>

bool findResource(const char* type, const char* name, ResourceData* out) {
  if (!type || !name) return false;
  for (const ResourceEntry* e = resourceTable; e->type; ++e) {
    if (strcasecmp(e->type, type) == 0 && strcasecmp(e->name, name) == 0) {
      if (out) *out = {e->data, e->size};
      return true;
    }
  }
  return false;
}
