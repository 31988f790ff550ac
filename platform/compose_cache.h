// SDL's video start opens the X input method, and Xlib's own input method
// then reads the locale's compose table (about 50 M instructions, a third of
// the game's start) unless it finds a compiled copy younger than a day in
// the folder XCOMPOSECACHE names, else in ~/.compose-cache, when that folder
// exists; for root it keeps none. Neither folder is there by default, so the
// game names a folder of its own cache for Xlib to keep the copy in. The
// table and everything typed through it stay the same.
#pragma once
#include <string>

struct ComposeCacheFacts {
  bool mayCache;               // not root, and not set-user or set-group
  const char* composeCache;    // XCOMPOSECACHE, or null
  const char* home;            // HOME, or null
  const char* xdgCacheHome;    // XDG_CACHE_HOME, or null
  bool homeCacheFolderExists;  // ~/.compose-cache is a folder
};

// The folder for XCOMPOSECACHE, or "" where Xlib keeps a copy already, or
// cannot keep one for this user: ${XDG_CACHE_HOME:-$HOME/.cache}/nubilo-mini/compose.
std::string composeCacheFolder(const ComposeCacheFacts& facts);
// Makes that folder (owned by the user, closed to others, as Xlib wants) and
// names it in XCOMPOSECACHE; only while the program has one thread, since
// changing the environment is not safe beside other threads.
void offerComposeCache(void);
