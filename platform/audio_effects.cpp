// Fire-and-forget effects: WAV files from the current directory, read once
// and kept in the device's format until the device closes.
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "platform/audio_internal.h"
#include "platform/outside_file.h"

namespace {

// Effects sit a little under full scale so two of them over the music stay clear of clipping.
constexpr int effectVolume = 96;
constexpr int maxEffects = 16;

struct Effect {
  std::string name;
  Mix_Chunk* chunk;  // null: the file was missing or unreadable
};

Effect effects[maxEffects];
int effectCount = 0;

// A longer effect is no effect: refused like a broken file.
constexpr size_t maxEffectBytes = 16u << 20;

// Null when missing, broken or refused; a refusal says why on standard error.
Mix_Chunk* loadEffectFile(const char* fileName) {
  std::vector<unsigned char> bytes;
  int error = 0;
  OutsideFileStatus status = readOutsideFile(fileName, maxEffectBytes, &bytes, &error);
  if (status == OUTSIDE_FILE_NOT_REGULAR || status == OUTSIDE_FILE_TOO_BIG)
    reportOutsideFile(fileName, status, error, "the effect stays silent");
  if (status != OUTSIDE_FILE_OK) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
}

}  // namespace

void audioFreeEffects(void) {
  for (int i = 0; i < effectCount; ++i) {
    if (effects[i].chunk) Mix_FreeChunk(effects[i].chunk);
    effects[i] = Effect{};
  }
  effectCount = 0;
}

void audioPlayEffect(const char* fileName) {
  if (!fileName || !audioDeviceIsOpen.load()) return;
  Effect* found = nullptr;
  for (int i = 0; i < effectCount; ++i)
    if (effects[i].name == fileName) found = &effects[i];
  if (!found) {
    if (effectCount == maxEffects) return;
    found = &effects[effectCount++];
    found->name = fileName;
    found->chunk = loadEffectFile(fileName);
    if (found->chunk) Mix_VolumeChunk(found->chunk, effectVolume);
  }
  if (found->chunk) Mix_PlayChannel(-1, found->chunk, 0);
}
