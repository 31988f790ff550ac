// Renders a MIDI file through FluidSynth the way the game's music voice does,
// into a 16-bit stereo WAV, and prints the level of every 4 bars, so a tune
// can be listened to and checked without the game.
// Usage: nubilo-render IN.mid OUT.wav [plays [soundfont]]
#include <fluidsynth.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "wav_file.h"

namespace {

constexpr int rate = 44100;

bool writeWav(const char* path, const std::vector<int16_t>& s) {
  std::vector<uint8_t> data;
  for (int16_t v : s) put16(data, static_cast<uint16_t>(v));
  return writePcmWav(path, data, 2, rate, 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: nubilo-render IN.mid OUT.wav [plays [soundfont]]\n");
    return 2;
  }
  int plays = argc > 3 ? std::atoi(argv[3]) : 1;
  const char* font = argc > 4 ? argv[4] : "/usr/share/sounds/sf2/default-GM.sf2";
  fluid_settings_t* settings = new_fluid_settings();
  fluid_settings_setnum(settings, "synth.sample-rate", rate);
  fluid_settings_setnum(settings, "synth.gain", 0.35);
  fluid_settings_setint(settings, "synth.chorus.active", 0);
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setint(settings, "player.reset-synth", 0);
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (fluid_synth_sfload(synth, font, 1) == FLUID_FAILED) {
    std::fprintf(stderr, "nubilo-render: cannot load soundfont '%s'\n", font);
    return 1;
  }
  fluid_player_t* player = new_fluid_player(synth);
  if (fluid_player_add(player, argv[1]) != FLUID_OK) return 1;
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
  std::printf("%.2f s, peak %.3f, %ld samples over full scale\n", out.size() / 2.0 / rate, peak, clipped);
  delete_fluid_player(player);
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return writeWav(argv[2], out) ? 0 : 1;
}
