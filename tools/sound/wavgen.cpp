// Writes our own sound files: the start jingle (8-bit mono 22050 Hz, exactly
// 37760 sample bytes) and the three default effects (16-bit mono 22050 Hz).
// Usage: nubilo-wavgen start|jump|ball|kettle OUT.wav
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "wav_file.h"

namespace {

constexpr int rate = 22050;
constexpr double pi = 3.14159265358979323846;
constexpr size_t startSamples = 37760;

uint32_t noiseState = 0x1234567u;
double noise() {
  noiseState = noiseState * 1664525u + 1013904223u;
  return (static_cast<double>(noiseState >> 8) / 8388608.0) - 1.0;
}

bool writeWav(const char* path, const std::vector<double>& samples, int bits, double peak) {
  double max = 0;
  for (double s : samples) max = std::fmax(max, std::fabs(s));
  double scale = max > 0 ? peak / max : 0;
  std::vector<uint8_t> data;
  for (double s : samples) {
    double v = s * scale;
    if (bits == 8) {
      data.push_back(static_cast<uint8_t>(std::lround(128.0 + v * 127.0)));
    } else {
      put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0))));
    }
  }
  return writePcmWav(path, data, 1, rate, bits);
}

// A bright plucked tone: a few harmonics, quick attack, exponential decay.
void addTone(std::vector<double>& out, double startSec, double lengthSec, double freq, double gain,
             double decay, double vibratoDepth = 0) {
  size_t from = static_cast<size_t>(startSec * rate);
  size_t n = static_cast<size_t>(lengthSec * rate);
  double phase = 0;
  for (size_t i = 0; i < n && from + i < out.size(); ++i) {
    double t = static_cast<double>(i) / rate;
    double f = freq * (1.0 + vibratoDepth * std::sin(2 * pi * 6.0 * t) * std::fmin(1.0, t / 0.15));
    phase += 2 * pi * f / rate;
    double env = std::fmin(1.0, t / 0.004) * std::exp(-t / decay);
    double tail = lengthSec - t;
    if (tail < 0.01) env *= tail / 0.01;  // no click where the tone ends
    double v = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase) + 0.15 * std::sin(4 * phase);
    out[from + i] += gain * env * v;
  }
}

// Rising "go!": G5 B5 D6 G6 in quick steps, then a ringing G6/D7 with vibrato.
// The game cuts it after half a second, so the rise and the first ring come first.
std::vector<double> startJingle() {
  std::vector<double> s(startSamples, 0.0);
  const double steps[] = {783.99, 987.77, 1174.66};
  for (int i = 0; i < 3; ++i) addTone(s, 0.075 * i, 0.11, steps[i], 0.8, 0.08);
  double ring = 0.225, length = static_cast<double>(startSamples) / rate - ring;
  addTone(s, ring, length, 1567.98, 1.0, 0.45, 0.006);
  addTone(s, ring, length, 2349.32, 0.35, 0.35, 0.006);
  addTone(s, ring + 0.01, length - 0.01, 783.99, 0.4, 0.5);
  return s;
}

// A spring: a rising wobbly sine.
std::vector<double> jump() {
  size_t n = static_cast<size_t>(0.32 * rate);
  std::vector<double> s(n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / rate;
    double f = 220.0 + 700.0 * (t / 0.32);
    f *= 1.0 + 0.12 * std::sin(2 * pi * 28.0 * t);
    phase += 2 * pi * f / rate;
    double env = std::fmin(1.0, t / 0.005) * std::exp(-t / 0.14);
    s[i] = env * (std::sin(phase) + 0.25 * std::sin(2 * phase));
  }
  return s;
}

// A ball hitting: a dropping low tone with a short soft slap.
std::vector<double> ball() {
  size_t n = static_cast<size_t>(0.3 * rate);
  std::vector<double> s(n);
  double phase = 0, lp = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / rate;
    double f = 55.0 + 150.0 * std::exp(-t / 0.03);
    phase += 2 * pi * f / rate;
    double body = std::fmin(1.0, t / 0.002) * std::exp(-t / 0.07) * std::sin(phase);
    lp += 0.25 * (noise() - lp);
    double slap = lp * std::exp(-t / 0.008);
    s[i] = body + 0.8 * slap;
  }
  return s;
}

// A kettle: inharmonic metal partials, each slightly doubled so they beat.
std::vector<double> kettle() {
  size_t n = static_cast<size_t>(1.2 * rate);
  std::vector<double> s(n, 0.0);
  const double ratio[] = {1.0, 2.41, 3.87, 5.43, 7.12};
  const double amp[] = {1.0, 0.8, 0.6, 0.4, 0.3};
  const double decay[] = {0.5, 0.35, 0.25, 0.16, 0.1};
  for (int k = 0; k < 5; ++k) {
    for (double detune : {1.0, 1.0035}) {
      double f = 480.0 * ratio[k] * detune;
      for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / rate;
        s[i] += 0.5 * amp[k] * std::exp(-t / decay[k]) * std::sin(2 * pi * f * t);
      }
    }
  }
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / rate;
    s[i] = s[i] * std::fmin(1.0, t / 0.001) + 1.2 * noise() * std::exp(-t / 0.004);
    double tail = 1.2 - t;
    if (tail < 0.02) s[i] *= tail / 0.02;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: nubilo-wavgen start|jump|ball|kettle OUT.wav\n");
    return 2;
  }
  const char* what = argv[1];
  bool ok;
  if (std::strcmp(what, "start") == 0) ok = writeWav(argv[2], startJingle(), 8, 0.7);
  else if (std::strcmp(what, "jump") == 0) ok = writeWav(argv[2], jump(), 16, 0.5);
  else if (std::strcmp(what, "ball") == 0) ok = writeWav(argv[2], ball(), 16, 0.55);
  else if (std::strcmp(what, "kettle") == 0) ok = writeWav(argv[2], kettle(), 16, 0.5);
  else {
    std::fprintf(stderr, "nubilo-wavgen: unknown sound '%s'\n", what);
    return 2;
  }
  if (!ok) {
    std::fprintf(stderr, "nubilo-wavgen: cannot write '%s'\n", argv[2]);
    return 1;
  }
  return 0;
}
