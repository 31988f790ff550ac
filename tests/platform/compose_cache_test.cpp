// Where Xlib is asked to keep its compiled compose table: the game's cache
// folder, only where Xlib would keep none and could keep one.
#include <gtest/gtest.h>

#include <string>

#include "platform/compose_cache.h"

TEST(ComposeCache, NamesTheGamesFolderOnlyWhereXlibKeepsNoneAndMay) {
  const struct {
    const char* what;
    ComposeCacheFacts facts;
    const char* folder;
  } cases[] = {
      {"an ordinary user", {true, nullptr, "/home/p", nullptr, false}, "/home/p/.cache/nubilo-mini/compose"},
      {"XDG_CACHE_HOME", {true, nullptr, "/home/p", "/var/c", false}, "/var/c/nubilo-mini/compose"},
      {"a relative XDG_CACHE_HOME", {true, nullptr, "/home/p", "c", false}, "/home/p/.cache/nubilo-mini/compose"},
      {"the user's own XCOMPOSECACHE", {true, "/x", "/home/p", nullptr, false}, ""},
      {"an empty XCOMPOSECACHE is the user's too", {true, "", "/home/p", nullptr, false}, ""},
      {"~/.compose-cache there", {true, nullptr, "/home/p", nullptr, true}, ""},
      {"root, or set-user", {false, nullptr, "/root", nullptr, false}, ""},
      {"no home", {true, nullptr, nullptr, nullptr, false}, ""},
      {"a relative home", {true, nullptr, "p", nullptr, false}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(composeCacheFolder(c.facts), c.folder) << c.what;
}
