// A page has no X input method and so no compose table to keep.
#include "platform/compose_cache.h"

std::string composeCacheFolder(const ComposeCacheFacts&) { return ""; }
void offerComposeCache(void) {}
