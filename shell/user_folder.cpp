/*
 * Works out a per-user folder from environment values, creates it, makes it the current folder and
 * copies in the sound effects it lacks. Once the chdir has succeeded, the bare names in
 * effectFiles refer to that folder, so the copying and the later clean-up depend on it. Failing to
 * enter the folder ends the attempt with false, while an effect that cannot be copied is only
 * reported.
 */
#include "shell/user_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/temporary.h"

static constexpr const char* folderName = "nubilo-mini";
static const char* const effectFiles[] = {"j.wav", "b.wav", "y.wav"};

std::string userFolderPath(const char* xdgDataHome, const char* home) {
  // Relative values are invalid under the XDG base directory rules.
  if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/" + folderName;
  // An empty HOME would otherwise give a path starting at the root, /.local/share.
  if (!home || !home[0]) return "";
  return std::string(home) + "/.local/share/" + folderName;
}

static bool isFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string defaultEffectsFolder(const std::string& exePath) {
  size_t slash = exePath.rfind('/');
  if (slash == std::string::npos) return "";
  std::string dir = exePath.substr(0, slash);
  // For /usr/bin/game this tries /usr/bin/../share/nubilo-mini, then /usr/bin/sounds; the first
  // that is a folder wins.
  for (std::string candidate : {dir + "/../share/" + folderName, dir + "/sounds"}) {
    if (isFolder(candidate)) return candidate;
  }
  return "";
}

// mkdir -p; parents made here are private, as the XDG rules ask.
static bool makeFolders(const std::string& path) {
  // The search starts at 1 to pass over the leading slash: for /a/b/c the loop makes /a and /a/b,
  // and the mkdir after it makes the last part.
  for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    std::string parent = path.substr(0, at);
    if (mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
  // mkdir reports EEXIST for a plain file too, so only this check tells that the path is a folder.
  return isFolder(path);
}

// The first part of path that is there but is no folder (a file where a
// folder should be), or "".
static std::string firstNonFolder(const std::string& path) {
  for (size_t at = 1; at <= path.size(); ++at) {
    // The end of the string counts as a separator: for /a/b the parts tested are /a and then /a/b.
    if (at < path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    struct stat st;
    if (stat(part.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) return part;
  }
  return "";
}

static bool copyAll(int from, int to) {
  char buffer[16384];
  for (;;) {
    ssize_t n = read(from, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than asked for, so each round goes on from done until the whole
    // block is out.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(to, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
  }
}

// Copied under a temporary name and linked into place: link never replaces
// an existing file, and an interrupted copy never leaves a torn effect behind
// under the real name.
static bool copyIfMissing(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  std::string temp;
  int out = createTemporary(to, &temp);  // locked while it exists
  // The data is flushed before link gives it the real name, so that name is not given to contents
  // still waiting to be written.
  bool ok = out >= 0 && copyAll(in, out) && fsync(out) == 0;
  close(in);
  // EEXIST means the effect turned up after the caller looked for it; that file is kept and the
  // copy counts as done.
  if (ok && link(temp.c_str(), to.c_str()) != 0 && errno != EEXIST) ok = false;
  if (out >= 0) {
    // Removed on success as well: the linked name then keeps the data alive by itself.
    unlink(temp.c_str());
    ok = close(out) == 0 && ok;
  }
  return ok;
}

bool enterUserFolder(const std::string& folder, const std::string& defaults, FILE* err) {
  if (folder.empty()) {
    std::fprintf(err, "%s: no per-user folder: neither XDG_DATA_HOME nor HOME is set\n", folderName);
    return false;
  }
  if (!makeFolders(folder) || chdir(folder.c_str()) != 0) {
    std::string file = firstNonFolder(folder);
    if (!file.empty())
      std::fprintf(err, "%s: cannot use the folder %s: %s is a file, not a folder\n", folderName, folder.c_str(),
                   file.c_str());
    else std::fprintf(err, "%s: cannot use the folder %s: %s\n", folderName, folder.c_str(), std::strerror(errno));
    return false;
  }
  std::string missing;
  for (const char* name : effectFiles) {
    struct stat st;
    // lstat does not follow links, so even a dangling link counts as the player's own and is left
    // alone.
    if (lstat(name, &st) == 0) continue;  // the player's own, or a copy from before
    if (defaults.empty() || !copyIfMissing(defaults + "/" + name, name)) missing += std::string(" ") + name;
  }
  if (!missing.empty()) {
    std::fprintf(err, "%s: cannot copy the default sound effects%s from %s\n", folderName, missing.c_str(),
                 defaults.empty() ? "the installed game (not found)" : defaults.c_str());
  }
  return true;
}

void removeAbandonedEffectCopies(void) {
  removeAbandonedTemporaries(".", {effectFiles[0], effectFiles[1], effectFiles[2]});
}

bool enterUserFolderFromEnvironment(FILE* err) {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  // readlink adds no terminator, so the length it returned bounds the string. If it fails, the
  // path is empty, no defaults folder is found and the absent effects are reported.
  std::string exePath = n > 0 ? std::string(exe, static_cast<size_t>(n)) : "";
  return enterUserFolder(userFolderPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")),
                         defaultEffectsFolder(exePath), err);
}
