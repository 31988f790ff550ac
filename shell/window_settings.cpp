/*
 * Turns a small text file in the current folder into the window's scale and fullscreen flag, and
 * writes them back. chooseWindowSize has to run before the window is created, because windowScale
 * decides its size; rememberWindowSize later saves windowScale with the mode it is handed. A
 * missing or damaged file leads to a scale worked out from the screen. Both functions do nothing
 * unless useUserFolder is set.
 */
#include "shell/window_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/temporary.h"
#include "platform/window.h"
#include "shell/options.h"
#include "view/view.h"

namespace {

// "scale 2" and "fullscreen 1" with their line ends take 21 bytes, so this leaves ample room while
// bounding what is read.
constexpr size_t settingsMaxBytes = 256;

// "key value\n" lines, each key once, nothing else.
bool parseSettings(const std::string& text, WindowSettings* out) {
  // The two lines may come in either order, but both are needed; a repeated key matches neither
  // branch and fails.
  bool haveScale = false, haveFullscreen = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;  // a torn last line
    std::string line = text.substr(at, end - at);
    at = end + 1;
    // The exact length rules out "scale 10" and trailing blanks, and the digit range rules out 0
    // and 7.
    if (line.size() == 7 && line.compare(0, 6, "scale ") == 0 && line[6] >= '1' && line[6] <= '6' && !haveScale) {
      out->scale = line[6] - '0';
      haveScale = true;
    } else if (line.size() == 12 && line.compare(0, 11, "fullscreen ") == 0 && (line[11] == '0' || line[11] == '1') &&
               !haveFullscreen) {
      out->fullscreen = line[11] == '1';
      haveFullscreen = true;
    } else {
      return false;
    }
  }
  return haveScale && haveFullscreen;
}

}  // namespace

SettingsRead loadWindowSettings(WindowSettings* settings, FILE* err) {
  // Non-blocking, so that a FIFO put there cannot hold start-up.
  int fd = open(settingsFile, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // Only a file that does not exist passes quietly; other failures to open it are reported as
  // damage.
  if (fd < 0 && errno == ENOENT) return SETTINGS_MISSING;
  std::string text;
  const char* problem = nullptr;
  struct stat st;
  if (fd < 0) {
    problem = std::strerror(errno);
  } else if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = "not a regular file";
  } else {
    // One byte over the limit, so that a single read can already show the file is too long.
    char buffer[settingsMaxBytes + 1];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 && text.size() <= settingsMaxBytes) text.append(buffer, n);
    if (n < 0) problem = std::strerror(errno);
    else if (text.size() > settingsMaxBytes) problem = "too long";
  }
  if (fd >= 0) close(fd);
  // Parsed into a local, so a file that fails halfway leaves the caller's settings as they were.
  // From here on the name hides the read function.
  WindowSettings read = {1, false};
  if (!problem && !parseSettings(text, &read)) problem = "not \"scale N\" and \"fullscreen 0|1\"";
  if (problem) {
    std::fprintf(err, "nubilo-mini: the settings file %s is damaged (%s); using the defaults\n", settingsFile, problem);
    return SETTINGS_DAMAGED;
  }
  *settings = read;
  return SETTINGS_READ;
}

bool saveWindowSettings(const WindowSettings& settings) {
  char text[64];
  int length = std::snprintf(text, sizeof text, "scale %d\nfullscreen %d\n", static_cast<int>(settings.scale),
                             settings.fullscreen ? 1 : 0);
  std::string temp;
  int fd = createTemporary(settingsFile, &temp);  // locked until renamed or removed
  if (fd < 0) return false;
  bool ok = write(fd, text, static_cast<size_t>(length)) == length;
  // Flushed before the rename, so the old settings are replaced only by contents that were written
  // in full.
  ok = fsync(fd) == 0 && ok;
  if (ok) ok = rename(temp.c_str(), settingsFile) == 0;
  if (!ok) unlink(temp.c_str());
  ok = close(fd) == 0 && ok;
  return ok;
}

// On a 1920x1080 screen the height decides: scale 4 needs 3840 <= 3240 and fails, scale 3 needs
// 2880 and fits. A screen too small for scale 1 still gets 1.
int32_t scaleThatFits(int32_t screenWidth, int32_t screenHeight) {
  int32_t scale = 6;
  // Three quarters of the screen, in whole pixels: 4 * window <= 3 * screen.
  while (scale > 1 && (4 * 320 * scale > 3 * static_cast<int64_t>(screenWidth) ||
                       4 * 240 * scale > 3 * static_cast<int64_t>(screenHeight)))
    --scale;
  return scale;
}

void chooseWindowSize(FILE* err) {
  if (!useUserFolder) return;
  WindowSettings saved = {1, false};
  // Read before the command line is considered, so a damaged file is reported even when its values
  // would not be used.
  SettingsRead read = loadWindowSettings(&saved, err);
  if (windowSizeGiven) return;  // the command line wins
  int32_t screenWidth = 0, screenHeight = 0;
  bool screenKnown = windowScreenSize(&screenWidth, &screenHeight);
  if (read == SETTINGS_READ) {
    // A window left on a larger screen than this one still opens, at the
    // largest scale this screen holds.
    int32_t scale = saved.scale;
    while (screenKnown && scale > 1 && (320 * scale > screenWidth || 240 * scale > screenHeight)) --scale;
    // A saved scale of 6 needs 1920x1440, so a 1920x1080 screen brings it down to 4 (1280x960).
    // The whole screen counts here, not three quarters.
    windowScale = scale;
    startFullscreen = saved.fullscreen;
  } else {
    windowScale = screenKnown ? scaleThatFits(screenWidth, screenHeight) : 1;
    startFullscreen = false;
  }
}

void rememberWindowSize(bool fullscreen) {
  if (useUserFolder) saveWindowSettings(WindowSettings{windowScale, fullscreen});
}
