/*
 * Gathers facts about the user and the environment, derives a folder path from them alone, then
 * creates that folder and exports its path. The deriving step touches neither disk nor
 * environment. An empty path, or a folder that cannot be made, leaves the environment unchanged.
 */
#include "platform/compose_cache.h"

#include <sys/single_threaded.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

bool isFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the folder and those above it; true when it is there.
bool makeFolders(const std::string& path, mode_t mode) {
  // Searching from 1 skips the root slash: /a/b/c makes /a, then /a/b here, and /a/b/c below.
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    if (mkdir(path.substr(0, at).c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  // EEXIST also comes back for a plain file, hence the folder check.
  return (mkdir(path.c_str(), mode) == 0 || errno == EEXIST) && isFolder(path);
}

}  // namespace

std::string composeCacheFolder(const ComposeCacheFacts& facts) {
  // Tests the pointer, so a variable set to empty text still counts as set.
  if (!facts.mayCache || facts.composeCache || facts.homeCacheFolderExists) return "";
  // Only an absolute XDG_CACHE_HOME counts; a relative one is to be ignored.
  if (facts.xdgCacheHome && facts.xdgCacheHome[0] == '/')
    return std::string(facts.xdgCacheHome) + "/nubilo-mini/compose";
  if (facts.home && facts.home[0] == '/') return std::string(facts.home) + "/.cache/nubilo-mini/compose";
  return "";
}

void offerComposeCache(void) {
  const char* display = std::getenv("DISPLAY");
  if (!__libc_single_threaded || !display || !*display) return;
  ComposeCacheFacts facts;
  facts.mayCache = geteuid() != 0 && getuid() == geteuid() && getgid() == getegid();
  facts.composeCache = std::getenv("XCOMPOSECACHE");
  facts.home = std::getenv("HOME");
  facts.xdgCacheHome = std::getenv("XDG_CACHE_HOME");
  facts.homeCacheFolderExists = facts.home && isFolder(std::string(facts.home) + "/.compose-cache");
  const std::string folder = composeCacheFolder(facts);
  if (folder.empty() || !makeFolders(folder, 0700)) return;
  // setenv copies the text, so the local string may go.
  setenv("XCOMPOSECACHE", folder.c_str(), 0);
}
