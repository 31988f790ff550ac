/*
 * Runs one worker thread per job that looks for a finished rendering of the music and makes one if
 * there is none. The worker goes through the soundfonts in order and reports through setState;
 * callers poll the state, or wait on the condition variable, and fetch the descriptor once it is
 * ready. State, descriptor and layout are shared under the job's lock, while the MIDI bytes and
 * rate are set before the thread starts and only read afterwards. Releasing the job stops and
 * joins the worker before anything is freed.
 */
#include "platform/music_cache.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/soundfonts.h"
#include "platform/temporary.h"

struct MusicCacheJob {
  std::vector<unsigned char> midi;
  int rate = 0;
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::condition_variable changed;
  MusicCacheState state = musicCacheChecking;
  int fd = -1;
  MusicRendering rendering{};
  std::thread worker;
};

namespace {

// State, descriptor and layout change under one lock, so nobody sees musicCacheReady without its
// file.
void setState(MusicCacheJob* job, MusicCacheState state, int fd, const MusicRendering* rendering) {
  std::lock_guard<std::mutex> hold(job->lock);
  job->state = state;
  job->fd = fd;
  if (rendering) job->rendering = *rendering;
  job->changed.notify_all();
}

// Ends in musicCacheReady or musicCacheMissing, a stopped job in the latter unless its file was
// already there. The lowered priority is this thread's alone and lasts for the later soundfonts
// too.
void work(MusicCacheJob* job) {
  // What a rendering killed part way left behind goes first.
  std::string folder = musicCacheFolder();
  if (!folder.empty()) removeAbandonedTemporariesEnding(folder, ".wav");
  for (const std::string& font : soundfontCandidates()) {
    if (!usableSoundfont(font, false)) continue;
    std::string path = musicRenderingPath(font.c_str(), job->midi.data(), job->midi.size(), job->rate);
    if (path.empty()) break;
    MusicRendering r;
    int fd = musicRenderingOpen(path.c_str(), job->rate, &r);
    if (fd >= 0) return setState(job, musicCacheReady, fd, &r);
    setState(job, musicCacheRendering, -1, nullptr);
    // Making it is no hurry: it gives way to the game's own threads.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
    if (musicRenderFile(font.c_str(), job->midi.data(), job->midi.size(), job->rate, path.c_str(), &job->stop,
                        nullptr)) {
      // A new file passes the same full check as one found in the folder.
      fd = musicRenderingOpen(path.c_str(), job->rate, &r);
      if (fd >= 0) return setState(job, musicCacheReady, fd, &r);
    }
    // The soundfont the live synthesizer would take next gets its own.
    if (job->stop.load()) break;
  }
  setState(job, musicCacheMissing, -1, nullptr);
}

}  // namespace

MusicCacheJob* musicCacheStart(const unsigned char* midi, size_t size, int rate) {
  auto* job = new MusicCacheJob;
  job->midi.assign(midi, midi + size);
  job->rate = rate;
  job->worker = std::thread(work, job);
  return job;
}

MusicCacheState musicCacheState(MusicCacheJob* job) {
  if (!job) return musicCacheMissing;
  std::lock_guard<std::mutex> hold(job->lock);
  return job->state;
}

MusicCacheState musicCacheWait(MusicCacheJob* job, MusicCacheState than, int ms) {
  if (!job) return musicCacheMissing;
  std::unique_lock<std::mutex> hold(job->lock);
  // The predicate covers spurious wake-ups and returns at once if the state already differs.
  job->changed.wait_for(hold, std::chrono::milliseconds(ms), [&] { return job->state != than; });
  return job->state;
}

int musicCacheFile(MusicCacheJob* job, MusicRendering* out) {
  if (!job) return -1;
  std::lock_guard<std::mutex> hold(job->lock);
  if (job->state != musicCacheReady) return -1;
  *out = job->rendering;
  return job->fd;
}

void musicCacheRelease(MusicCacheJob* job) {
  if (!job) return;
  // The worker uses the job until it returns, so it is joined before the descriptor is closed and
  // the job deleted. Readers must be done with the descriptor by now.
  job->stop.store(true);
  if (job->worker.joinable()) job->worker.join();
  if (job->fd >= 0) close(job->fd);
  delete job;
}
