// Renders a MIDI file through FluidSynth the way the game's music voice does,
// into a 16-bit stereo WAV, and prints the level of every 4 bars, so a tune
// can be listened to and checked without the game. The options render with
// other synthesizer settings than the game's, for comparing with nubilo-bands.
// Usage: nubilo-render IN.mid OUT.wav [plays [soundfont]]
//          [--rate HZ] [--reverb on|off] [--polyphony N]
#include <fluidsynth.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/music_synth.h"
#include "wav_file.h"

namespace {

// Notes that found no free voice (too few voices) are lost, not stolen.
long lostNotes = 0;

void countLostNotes(int, const char* message, void*) {
  if (std::strstr(message, "allocate a synthesis process")) ++lostNotes;
}

bool writeWav(const char* path, const std::vector<int16_t>& s, int rate) {
  std::vector<uint8_t> data;
  for (int16_t v : s) put16(data, static_cast<uint16_t>(v));
  return writePcmWav(path, data, 2, rate, 16);
}

int usage(void) {
  std::fprintf(stderr,
               "usage: nubilo-render IN.mid OUT.wav [plays [soundfont]] [--rate HZ] [--reverb on|off] [--polyphony N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* positional[4] = {nullptr, nullptr, nullptr, nullptr};
  int count = 0, rate = 44100, polyphony = 0, reverb = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rate") == 0 && i + 1 < argc) {
      rate = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--polyphony") == 0 && i + 1 < argc) {
      polyphony = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--reverb") == 0 && i + 1 < argc) {
      const char* v = argv[++i];
      if (std::strcmp(v, "on") != 0 && std::strcmp(v, "off") != 0) return usage();
      reverb = std::strcmp(v, "on") == 0;
    } else if (argv[i][0] == '-' || count == 4) {
      return usage();
    } else {
      positional[count++] = argv[i];
    }
  }
  if (count < 2 || rate < 8000 || rate > 96000 || polyphony < 0) return usage();
  int plays = positional[2] ? std::atoi(positional[2]) : 1;
  const char* font = positional[3] ? positional[3] : "/usr/share/sounds/sf2/default-GM.sf2";
  std::ifstream in(positional[0], std::ios::binary);
  std::vector<unsigned char> midi((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return 1;

  fluid_set_log_function(FLUID_WARN, countLostNotes, nullptr);
  fluid_settings_t* settings = musicSynthSettings(rate);
  if (reverb >= 0) fluid_settings_setint(settings, "synth.reverb.active", reverb);
  if (polyphony > 0) fluid_settings_setint(settings, "synth.polyphony", polyphony);
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (!musicSynthLoadFor(synth, font, midi.data(), midi.size())) {
    std::fprintf(stderr, "nubilo-render: cannot load soundfont '%s'\n", font);
    return 1;
  }
  fluid_player_t* player = new_fluid_player(synth);
  if (fluid_player_add_mem(player, midi.data(), midi.size()) != FLUID_OK) return 1;
  fluid_player_set_loop(player, plays);
  fluid_player_play(player);
  std::vector<int16_t> out;
  float left[512], right[512];
  double peak = 0;
  long clipped = 0;
  while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
    fluid_synth_write_float(synth, 512, left, 0, 1, right, 0, 1);
    for (int i = 0; i < 512; ++i) {
      for (float x : {left[i], right[i]}) {
        peak = std::fmax(peak, std::fabs(x));
        if (std::fabs(x) > 1.0f) ++clipped;
        double y = std::fmax(-1.0, std::fmin(1.0, static_cast<double>(x)));
        out.push_back(static_cast<int16_t>(std::lround(y * 32767.0)));
      }
    }
  }
  // Four bars at 80 beats a minute are 12 seconds.
  size_t span = static_cast<size_t>(12 * rate) * 2;
  for (size_t from = 0; from < out.size(); from += span) {
    double sum = 0, p = 0;
    size_t to = std::min(out.size(), from + span);
    for (size_t i = from; i < to; ++i) {
      double v = out[i] / 32768.0;
      sum += v * v;
      p = std::fmax(p, std::fabs(v));
    }
    std::printf("bars %2zu-%2zu  rms %.3f  peak %.3f\n", from / span * 4 + 1, from / span * 4 + 4,
                std::sqrt(sum / static_cast<double>(to - from)), p);
  }
  std::printf("%.2f s, peak %.3f, %ld samples over full scale, %ld notes lost for want of a voice\n",
              out.size() / 2.0 / rate, peak, clipped, lostNotes);
  delete_fluid_player(player);
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return writeWav(positional[1], out, rate) ? 0 : 1;
}
