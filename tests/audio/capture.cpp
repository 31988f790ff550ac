/*
 * Points SDL's audio at a file or at a driver that does not exist, then reads the captured samples
 * back and measures them. The environment must be set before SDL's audio starts, and the capture
 * read after the device is closed. Frame n is the pair of samples at 2 * n and 2 * n + 1, and
 * functions taking a range from..to clip its end to the capture.
 */
#include "capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/audio.h"

void useDiskAudio(const std::string& path, int delayMs) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  // The other branch clears a delay that an earlier call in the same process left set.
  if (delayMs >= 0) setenv("SDL_DISKAUDIODELAY", std::to_string(delayMs).c_str(), 1);
  else unsetenv("SDL_DISKAUDIODELAY");
}

void useNoAudioDevice(void) { setenv("SDL_AUDIODRIVER", "no-such-driver", 1); }

std::string capturePath(const char* suffix) {
  const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(t->test_suite_name()) + "." + t->name();
  // Names of parameterised tests contain slashes, which would turn into folders in the path.
  for (char& c : name)
    if (c == '/') c = '_';
  // The process id keeps two builds' suites from writing the same file.
  return testing::TempDir() + "nubilo-" + name + "-" + std::to_string(getpid()) + suffix;
}

std::vector<int16_t> readCapture(const std::string& path) {
  std::vector<int16_t> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  int16_t buf[8192];
  size_t n;
  while ((n = std::fread(buf, sizeof buf[0], 8192, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  std::remove(path.c_str());  // captures run to tens of megabytes
  // The device may write a buffer or two of silence before the mixer counts
  // anything; drop them so frame numbers match audioMixedFrames().
  size_t counted = static_cast<size_t>(audioMixedFrames());
  // With 50000 frames in the file and 48976 counted, the first 1024 frames, 2048 samples, are
  // dropped. A capture no longer than the count is left whole.
  if (out.size() / 2 > counted) out.erase(out.begin(), out.begin() + 2 * (out.size() / 2 - counted));
  return out;
}

bool waitForMixedFrames(uint64_t frames) {
  auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (audioMixedFrames() < frames) {
    if (std::chrono::steady_clock::now() > guard) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

size_t frameCount(const std::vector<int16_t>& s) { return s.size() / 2; }

// Taken over both channels together as a fraction of full scale: samples all at 16384 give 0.5. An
// empty range gives 0 instead of dividing by zero.
double rmsOf(const std::vector<int16_t>& s, size_t from, size_t to) {
  to = std::min(to, frameCount(s));
  if (to <= from) return 0;
  double sum = 0;
  for (size_t i = 2 * from; i < 2 * to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(2 * (to - from))) / 32768.0;
}

int peakOf(const std::vector<int16_t>& s, size_t from, size_t to) {
  to = std::min(to, frameCount(s));
  int p = 0;
  // Worked out in int because a sample of -32768 gives 32768, which int16_t cannot hold.
  for (size_t i = 2 * from; i < 2 * to; ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
  return p;
}

static bool loud(const std::vector<int16_t>& s, size_t frame, int threshold) {
  return std::abs(static_cast<int>(s[2 * frame])) > threshold || std::abs(static_cast<int>(s[2 * frame + 1])) > threshold;
}

long firstLoudFrame(const std::vector<int16_t>& s, size_t from, size_t to, int threshold) {
  to = std::min(to, frameCount(s));
  for (size_t i = from; i < to; ++i)
    if (loud(s, i, threshold)) return static_cast<long>(i);
  return -1;
}

long lastLoudFrame(const std::vector<int16_t>& s, size_t from, size_t to, int threshold) {
  to = std::min(to, frameCount(s));
  // i stays one past the frame tested, since an unsigned index could not count below a from of 0.
  for (size_t i = to; i > from; --i)
    if (loud(s, i - 1, threshold)) return static_cast<long>(i - 1);
  return -1;
}

double bestCorrelation(const std::vector<int16_t>& s, size_t a, size_t b, size_t frames, int maxLag, int* lag) {
  auto mono = [&](size_t f) { return (static_cast<double>(s[2 * f]) + s[2 * f + 1]) / 2.0; };
  double best = -1;
  *lag = 0;
  // Both windows must lie inside the capture at every shift; otherwise the result is -1 with a lag
  // of 0.
  if (b < static_cast<size_t>(maxLag) || b + maxLag + frames > frameCount(s) || a + frames > frameCount(s)) return best;
  for (int l = -maxLag; l <= maxLag; ++l) {
    double xy = 0, xx = 0, yy = 0;
    for (size_t i = 0; i < frames; ++i) {
      // A negative l wraps in size_t arithmetic, yet the sum comes out as b - |l| because b is at
      // least maxLag.
      double x = mono(a + i), y = mono(b + l + i);
      xy += x * y;
      xx += x * x;
      yy += y * y;
    }
    // Dividing by both energies makes loudness drop out: a copy at half volume still scores 1.
    // Silence on either side scores 0.
    double c = (xx > 0 && yy > 0) ? xy / std::sqrt(xx * yy) : 0;
    // Strictly greater, so among equal scores the lowest lag is kept.
    if (c > best) {
      best = c;
      *lag = l;
    }
  }
  return best;
}
