// The rendering's file: RIFF WAVE with a chunk of our own ("nbmu") before the
// samples that says where the second play begins and holds a checksum of the
// samples, so a truncated or damaged file is told apart from a whole one.
#include "platform/music_render.h"

#include <fcntl.h>
#include <fluidsynth.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/music_synth.h"
#include "platform/temporary.h"

namespace {

// Part of both the header and the file name's key, so a new number leaves older files unused.
constexpr uint32_t formatVersion = 1;
constexpr int block = 64;  // the synthesizer's own block: the player moves between them
constexpr int tailSeconds = 4;
// 76 bytes in all, which is also where the samples begin.
constexpr size_t headerBytes = 12 + 24 + 32 + 8;  // RIFF, fmt, nbmu with its fields, data header

// Takes eight bytes at a time, then the rest singly, so the result depends on how the data is
// divided. Pieces of one stream must be multiples of 8 bytes, except the last, for writer and
// reader to agree.
struct Hash {
  uint64_t value = 1469598103934665603ull;
  void add(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      value = (value ^ w) * 1099511628211ull;
    }
    for (; i < n; ++i) value = (value ^ p[i]) * 1099511628211ull;
  }
};

void put16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
// Lowest byte first on any machine, as RIFF wants: 44100 is stored as 44 AC 00 00 in hex.
void put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
void put64(uint8_t* at, uint64_t v) {
  put32(at, static_cast<uint32_t>(v));
  put32(at + 4, static_cast<uint32_t>(v >> 32));
}
uint32_t get32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24; }
uint64_t get64(const uint8_t* at) { return get32(at) | static_cast<uint64_t>(get32(at + 4)) << 32; }

// Fills all headerBytes from its arguments alone. musicRenderingOpen builds the same header again
// and compares, so a change of layout here changes what is accepted there.
void header(uint8_t* h, int rate, uint32_t frames, uint32_t playFrames, uint32_t tailFrames, uint64_t checksum) {
  const uint32_t dataBytes = frames * 4;
  std::memcpy(h, "RIFF", 4);
  // RIFF sizes leave out the tag and the size field themselves, hence the 8 bytes less.
  put32(h + 4, static_cast<uint32_t>(headerBytes - 8 + dataBytes));
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 16);
  put16(h + 20, 1);  // PCM
  put16(h + 22, 2);
  put32(h + 24, static_cast<uint32_t>(rate));
  // A frame is two 16-bit samples, 4 bytes, so 44100 frames a second make 176400 bytes.
  put32(h + 28, static_cast<uint32_t>(rate) * 4);
  put16(h + 32, 4);
  put16(h + 34, 16);
  std::memcpy(h + 36, "nbmu", 4);
  // Four 32-bit fields and the 64-bit checksum.
  put32(h + 40, 24);
  put32(h + 44, formatVersion);
  put32(h + 48, playFrames);
  put32(h + 52, tailFrames);
  put32(h + 56, frames);
  put64(h + 60, checksum);
  std::memcpy(h + 68, "data", 4);
  put32(h + 72, dataBytes);
}

// write may take only part of the data; the loop goes on from there and gives up on an error or
// when nothing was taken.
bool writeAll(int fd, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    ssize_t done = write(fd, p, n);
    if (done <= 0) return false;
    p += done;
    n -= static_cast<size_t>(done);
  }
  return true;
}

// As the music voice turns the synthesizer's floats into samples.
int16_t toSample(float x) {
  // Clamped before the cast, since converting a float outside the range of int16_t is undefined.
  // The cast drops the fraction: 0.5 becomes 16383.
  float y = x * 32767.0f;
  if (y > 32767.0f) y = 32767.0f;
  if (y < -32768.0f) y = -32768.0f;
  return static_cast<int16_t>(y);
}

// Where countLostNotes adds up; set by musicRenderFile for the length of a rendering and null
// otherwise.
long* lostNoteCount = nullptr;

// The synthesizer reports a note without a voice only as a warning, so it is recognised by the
// message's wording.
void countLostNotes(int, const char* message, void*) {
  if (lostNoteCount && std::strstr(message, "allocate a synthesis process")) ++*lostNoteCount;
}

// Makes each leading part in turn: for /a/b/c it tries /a, /a/b and /a/b/c. Starting at 1 skips
// the root, and folders already there are fine.
bool makeFolders(const std::string& path) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

// An empty answer reaches musicRenderingPath, which then gives no path, so nothing is looked up or
// rendered.
std::string musicCacheFolder(void) {
  const char* off = std::getenv("NUBILO_MUSIC_CACHE");
  if (off && std::strcmp(off, "off") == 0) return "";
  // Only an absolute XDG_CACHE_HOME counts; a relative one is to be ignored.
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/nubilo-mini";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/nubilo-mini";
  return "";
}

std::string musicRenderingPath(const char* soundfontPath, const unsigned char* midi, size_t size, int rate) {
  std::string folder = musicCacheFolder();
  // Resolving links first gives one soundfont the same key by whatever link it is reached.
  char* real = realpath(soundfontPath, nullptr);
  if (folder.empty() || !real) {
    std::free(real);
    return "";
  }
  Hash key;
  key.add("nubilo-music", 12);
  key.add(&formatVersion, sizeof formatVersion);
  // The terminating zero is hashed too, so the path's end is marked off from what follows.
  key.add(real, std::strlen(real) + 1);
  std::free(real);
  struct stat st;
  // O_NONBLOCK keeps the open from hanging on a named pipe, which the S_ISREG test then turns
  // down.
  int fd = open(soundfontPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) close(fd);
    return "";
  }
  int64_t identity[3] = {static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
                         static_cast<int64_t>(st.st_mtim.tv_nsec)};
  key.add(identity, sizeof identity);
  // Only the first 64 KiB are hashed, so a large soundfont need not be read whole; size and time
  // stand for the rest.
  std::vector<uint8_t> first(65536);
  ssize_t got = read(fd, first.data(), first.size());
  close(fd);
  if (got > 0) key.add(first.data(), static_cast<size_t>(got));
  key.add(midi, size);
  // These shape the sound, so changing one leads to a new file name instead of an old rendering.
  const double settings[] = {static_cast<double>(rate), musicSynthGain, static_cast<double>(musicSynthPolyphony),
                             static_cast<double>(tailSeconds)};
  key.add(settings, sizeof settings);
  char name[40];
  std::snprintf(name, sizeof name, "/music-%016llx.wav", static_cast<unsigned long long>(key.value));
  return folder + name;
}

// Plays the tune through the synthesizer as fast as it will go, writing samples after a blank
// header that is filled in last. Each step runs only while ok holds, and all paths past the
// settings check share the clean-up at the end.
bool musicRenderFile(const char* soundfontPath, const unsigned char* midi, size_t size, int rate, const char* path,
                     const std::atomic<bool>* stop, long* lostNotes) {
  std::string target = path;
  size_t slash = target.rfind('/');
  if (slash == std::string::npos || !makeFolders(target.substr(0, slash))) return false;
  fluid_settings_t* settings = musicSynthSettings(rate);
  if (!settings) return false;
  lostNoteCount = lostNotes;
  fluid_set_log_function(FLUID_WARN, countLostNotes, nullptr);
  fluid_synth_t* synth = new_fluid_synth(settings);
  fluid_player_t* player = nullptr;
  bool ok = synth && musicSynthLoadFor(synth, soundfontPath, midi, size);
  if (ok) {
    player = new_fluid_player(synth);
    ok = player && fluid_player_add_mem(player, midi, size) == FLUID_OK;
  }
  // A new file of our own, locked while it is written: a rendering cut short
  // by a kill leaves one that the next start sees abandoned and removes.
  std::string temporary;
  int fd = ok ? createTemporary(target, &temporary) : -1;
  ok = fd >= 0;
  // Frame counts and checksum are known only at the end, so zeros hold the place;
  // musicRenderingOpen would refuse a file left in this state.
  uint8_t head[headerBytes] = {};
  ok = ok && writeAll(fd, head, sizeof head);
  uint32_t frames = 0, playFrames = 0;
  const uint32_t tailFrames = static_cast<uint32_t>(tailSeconds * rate);
  Hash sum;
  if (ok) {
    // Two plays: the first whole, the second for its opening, where notes of the first still ring.
    fluid_player_set_loop(player, 2);
    fluid_player_play(player);
    std::vector<int16_t> out;
    float left[block], right[block];
    int lastTick = -1;
    while (ok && fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
      // The current block is still finished; the loop then ends and the temporary file is removed.
      if (stop && stop->load()) ok = false;
      fluid_synth_write_float(synth, block, left, 0, 1, right, 0, 1);
      // The player went back to the start before this block: the second play begins here.
      int tick = fluid_player_get_current_tick(player);
      // A falling tick marks the return to the start. frames does not count this block yet, so
      // with 6400 frames before it playFrames becomes 6400. Only the first return counts.
      if (playFrames == 0 && tick < lastTick) playFrames = frames;
      lastTick = tick;
      for (int i = 0; i < block; ++i) {
        out.push_back(toSample(left[i]));
        out.push_back(toSample(right[i]));
      }
      frames += block;
      // Checked once per block, so the tail can run a little over: at 44100 Hz the 176400 frames
      // wanted become 176448, the next multiple of 64. What is still in out is written after the
      // loop.
      if (playFrames && frames >= playFrames + tailFrames) break;
      // Reached after 512 blocks, 131072 bytes; whole blocks keep every piece a multiple of 8
      // bytes for Hash.
      if (out.size() >= 65536) {
        sum.add(out.data(), out.size() * 2);
        ok = ok && writeAll(fd, out.data(), out.size() * 2);
        out.clear();
      }
      // Gives up past 268435455 frames, about 101 minutes at 44100 Hz, which keeps the byte counts
      // well within 32 bits.
      if (frames > INT32_MAX / 8) ok = false;
    }
    if (playFrames == 0) playFrames = frames;  // never came round: no second play to keep
    sum.add(out.data(), out.size() * 2);
    ok = ok && writeAll(fd, out.data(), out.size() * 2);
  }
  header(head, rate, frames, playFrames, frames - playFrames, sum.value);
  // pwrite puts the real header over the blank one. fsync comes before the rename, so the final
  // name is not given to data that has yet to reach the disk.
  ok = ok && pwrite(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) && fsync(fd) == 0;
  // Renamed or removed while still locked, so no clean-up takes it meanwhile.
  ok = ok && rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok && fd >= 0) unlink(temporary.c_str());
  if (fd >= 0) close(fd);
  // The player drives the synthesizer and the synthesizer uses the settings, so they go in this
  // order.
  if (player) delete_fluid_player(player);
  if (synth) delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  lostNoteCount = nullptr;
  return ok;
}

// On success the caller owns the descriptor; out is filled only then.
int musicRenderingOpen(const char* path, int rate, MusicRendering* out) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  uint8_t h[headerBytes];
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= static_cast<off_t>(headerBytes) &&
            pread(fd, h, sizeof h, 0) == static_cast<ssize_t>(sizeof h);
  uint32_t frames = ok ? get32(h + 56) : 0, playFrames = ok ? get32(h + 48) : 0, tailFrames = ok ? get32(h + 52) : 0;
  if (ok) {
    uint8_t expected[headerBytes];
    // One comparison covers tags, version, rate and sizes. The frame counts and checksum were
    // copied from the file itself, so they are tested separately below.
    header(expected, rate, frames, playFrames, tailFrames, get64(h + 60));
    ok = std::memcmp(h, expected, sizeof h) == 0 && playFrames > 0 && playFrames + tailFrames == frames &&
         static_cast<uint64_t>(st.st_size) == headerBytes + static_cast<uint64_t>(frames) * 4;
  }
  if (ok) {
    // Every sample is read once here, so a damaged file is never played.
    Hash sum;
    // 64 KiB is a multiple of 8, so the sum matches the writer's although its pieces were larger.
    std::vector<uint8_t> buffer(1 << 16);
    uint64_t left = static_cast<uint64_t>(frames) * 4, at = headerBytes;
    while (ok && left > 0) {
      size_t n = left < buffer.size() ? static_cast<size_t>(left) : buffer.size();
      ok = pread(fd, buffer.data(), n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
      sum.add(buffer.data(), n);
      left -= n;
      at += n;
    }
    ok = ok && sum.value == get64(h + 60);
  }
  if (!ok) {
    close(fd);
    return -1;
  }
  // Clears O_NONBLOCK, which was wanted only for the open.
  fcntl(fd, F_SETFL, 0);
  out->dataOffset = headerBytes;
  out->playFrames = playFrames;
  out->tailFrames = tailFrames;
  out->rate = rate;
  return fd;
}

// With playFrames 1000 and a tail of 200, the first play reads file frames 0 to 999 and each later
// one 1000 to 1199, then 200 to 999. playFrames must be above 0, as musicRenderingOpen ensures, or
// the loop would not advance.
bool musicStreamRead(int fd, const MusicRendering& r, MusicStreamPosition* at, int16_t* out, int frames) {
  // A tail longer than a play is cut to it, so offset never passes the end of a play.
  const uint32_t tail = r.tailFrames < r.playFrames ? r.tailFrames : r.playFrames;
  int done = 0;
  bool going = true;
  while (done < frames && going) {
    // Later plays begin with the second play's start, which holds the tails of the play before.
    const bool fromTail = at->play > 0 && at->offset < tail;
    const uint32_t from = fromTail ? r.playFrames + at->offset : at->offset;
    // A run ends where the source changes, at the tail's end or the play's end, or when out is
    // full.
    uint32_t n = (fromTail ? tail : r.playFrames) - at->offset;
    if (n > static_cast<uint32_t>(frames - done)) n = static_cast<uint32_t>(frames - done);
    const size_t bytes = static_cast<size_t>(n) * 4;
    // pread leaves the descriptor's own position alone; the place in the music is kept in at.
    if (pread(fd, out + 2 * done, bytes, static_cast<off_t>(r.dataOffset + static_cast<uint64_t>(from) * 4)) !=
        static_cast<ssize_t>(bytes))
      going = false;
    done += static_cast<int>(n);
    at->offset += n;
    if (at->offset >= r.playFrames) {
      at->offset = 0;
      ++at->play;
      // The call that delivers the last play's final frames is the one that answers false, so its
      // samples are still to be heard.
      if (at->plays >= 0 && at->play >= static_cast<uint32_t>(at->plays)) going = false;
    }
  }
  if (done < frames) std::memset(out + 2 * done, 0, static_cast<size_t>(frames - done) * 4);
  return going;
}
