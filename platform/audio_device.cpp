// The output device: SDL's audio subsystem on its own and the mixer, opened
// on a thread aside because some sound servers hang in the open call.
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/audio_internal.h"
#include "platform/quiet_alsa.h"

std::atomic<bool> audioDeviceIsOpen{false};
int audioRate = 0;

namespace {

constexpr int requestedRate = 44100;
constexpr int bufferFrames = 1024;
constexpr int mixChannels = 8;

struct OpenJob {
  // 0 running, 1 opened, 2 failed, 3 given up by the caller
  std::atomic<int> state{0};
};

std::atomic<bool> openInFlight{false};
// The rate a reopened device must have again: what was made for the first
// (converted effects, the rendering, the synthesizer) stays right.
std::atomic<int> keptRate{0};
std::atomic<bool> firstMixSeen{false};
std::atomic<uint64_t> mixedFrames{0};

void SDLCALL countMixed(void*, Uint8*, int len) {
  mixedFrames.fetch_add(static_cast<uint64_t>(len / 4));
  firstMixSeen.store(true);
}

bool openOnThisThread(void) {
  quietAlsaErrors();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  // Only the rate may differ from what we ask; format and layout stay fixed for the hook.
  int kept = keptRate.load();
  if (Mix_OpenAudioDevice(kept ? kept : requestedRate, AUDIO_S16SYS, 2, bufferFrames, nullptr,
                          kept ? 0 : SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  audioRate = rate;
  Mix_AllocateChannels(mixChannels);
  Mix_ReserveChannels(1);
  audioApplyMute();
  mixedFrames.store(0);
  firstMixSeen.store(false);
  Mix_SetPostMix(countMixed, nullptr);
  return true;
}

void closeOnThisThread(void) {
  Mix_HaltChannel(-1);
  // Count until the device stops: every buffer it writes after a stopped
  // count would shift what the frame count says against what was played.
  Mix_CloseAudio();
  Mix_SetPostMix(nullptr, nullptr);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SDLCALL openDevice(void* data) {
  std::unique_ptr<std::shared_ptr<OpenJob>> held(static_cast<std::shared_ptr<OpenJob>*>(data));
  OpenJob& job = **held;
  bool ok = openOnThisThread();
  int expected = 0;
  if (!job.state.compare_exchange_strong(expected, ok ? 1 : 2) && ok) closeOnThisThread();
  openInFlight.store(false);
  return 0;
}

}  // namespace

// ---- device -------------------------------------------------------------

bool audioOpenDevice(void) {
  if (audioDeviceIsOpen.load()) return true;
  // A stalled open from before is still out there; do not pile up another.
  if (openInFlight.exchange(true)) return false;
  auto job = std::make_shared<OpenJob>();
  // Some sound servers hang in the open call; it runs aside so start-up can go
  // on without sound. An SDL thread, so SDL frees its per-thread data on exit.
  auto* held = new std::shared_ptr<OpenJob>(job);
  SDL_Thread* opener = SDL_CreateThread(openDevice, "audio-open", held);
  if (!opener) {
    delete held;
    openInFlight.store(false);
    return false;
  }
  SDL_DetachThread(opener);

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    int state = job->state.load();
    // Opened: also give the first buffers a moment, as some servers are slow to start.
    if ((state == 1 && firstMixSeen.load()) || state == 2) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      int expected = 0;
      job->state.compare_exchange_strong(expected, 3);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (job->state.load() != 1) return false;
  audioDeviceIsOpen.store(true);
  return true;
}

bool audioDeviceOpen(void) { return audioDeviceIsOpen.load(); }

void audioCloseDevice(void) {
  // Effects kept over a pause of the device go too.
  audioFreeEffects();
  keptRate.store(0);
  if (!audioDeviceIsOpen.load()) return;
  Mix_HookMusic(nullptr, nullptr);
  Mix_HaltChannel(-1);
  closeOnThisThread();
  audioDeviceIsOpen.store(false);
  audioRate = 0;
}

void audioPauseDevice(void) {
  if (!audioDeviceIsOpen.load()) return;
  keptRate.store(audioRate);
  Mix_HookMusic(nullptr, nullptr);
  closeOnThisThread();
  audioDeviceIsOpen.store(false);
}

uint64_t audioMixedFrames(void) { return mixedFrames.load(); }
int audioDeviceRate(void) { return audioRate; }
