// Compares two renderings of the tune by their level in every third-octave
// band (25 Hz to 20 kHz) over the whole file, averaged power spectra of
// Hann-windowed stretches, so renderings at different sample rates compare
// too. Prints both levels and their difference per band, then the largest
// difference over the bands the first file has any sound in.
// Usage: nubilo-bands REFERENCE.wav OTHER.wav
#include <SDL.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;
// A band quieter than this in the reference holds nothing to compare.
constexpr double floorDb = -100.0;

struct Pcm {
  std::vector<double> mono;  // channels averaged, full scale 1
  int rate = 0;
};

bool readWav(const char* path, Pcm* out) {
  SDL_AudioSpec wave;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path, &wave, &buffer, &length)) return false;
  bool ok = wave.format == AUDIO_S16LSB && wave.channels >= 1;
  if (ok) {
    const auto* s = reinterpret_cast<const int16_t*>(buffer);
    size_t frames = length / 2 / wave.channels;
    out->mono.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
      double sum = 0;
      for (int c = 0; c < wave.channels; ++c) sum += s[i * wave.channels + c];
      out->mono[i] = sum / wave.channels / 32768.0;
    }
    out->rate = wave.freq;
  }
  SDL_FreeWAV(buffer);
  return ok;
}

void fft(std::vector<std::complex<double>>& a) {
  size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    std::complex<double> step = std::polar(1.0, -2 * pi / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (size_t k = 0; k < len / 2; ++k, w *= step) {
        std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

double bandCentre(int n) { return std::pow(10.0, n / 10.0); }
constexpr int firstBand = 14, lastBand = 43;  // 25 Hz .. 20 kHz

// Mean-square level per band in dB full scale, from stretches of about 0.37 s
// (bins a little under 3 Hz wide) overlapping by half.
std::vector<double> bandLevels(const Pcm& pcm) {
  size_t n = 1;
  while (n < static_cast<size_t>(pcm.rate * 0.37)) n <<= 1;
  std::vector<double> window(n), power(n / 2 + 1, 0.0);
  double windowSquares = 0;
  for (size_t i = 0; i < n; ++i) {
    window[i] = 0.5 - 0.5 * std::cos(2 * pi * static_cast<double>(i) / static_cast<double>(n));
    windowSquares += window[i] * window[i];
  }
  size_t stretches = 0;
  std::vector<std::complex<double>> a(n);
  for (size_t from = 0; from + n <= pcm.mono.size(); from += n / 2, ++stretches) {
    for (size_t i = 0; i < n; ++i) a[i] = pcm.mono[from + i] * window[i];
    fft(a);
    for (size_t k = 1; k <= n / 2; ++k) power[k] += 2 * std::norm(a[k]) / (static_cast<double>(n) * windowSquares);
  }
  std::vector<double> levels;
  double binHz = static_cast<double>(pcm.rate) / static_cast<double>(n);
  for (int b = firstBand; b <= lastBand; ++b) {
    double low = bandCentre(b) * std::pow(10.0, -0.05), high = bandCentre(b) * std::pow(10.0, 0.05);
    double sum = 0;
    for (size_t k = 1; k <= n / 2; ++k) {
      double f = static_cast<double>(k) * binHz;
      if (f >= low && f < high) sum += power[k];
    }
    sum /= stretches ? static_cast<double>(stretches) : 1.0;
    levels.push_back(sum > 0 ? 10 * std::log10(sum) : -300.0);
  }
  return levels;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: nubilo-bands REFERENCE.wav OTHER.wav\n");
    return 2;
  }
  Pcm ref, other;
  if (!readWav(argv[1], &ref) || !readWav(argv[2], &other)) {
    std::fprintf(stderr, "nubilo-bands: cannot read a 16-bit WAV file\n");
    return 1;
  }
  std::vector<double> a = bandLevels(ref), b = bandLevels(other);
  double worst = 0;
  std::printf("  band Hz   ref dB  other dB   diff\n");
  for (size_t i = 0; i < a.size(); ++i) {
    double diff = b[i] - a[i];
    if (a[i] > floorDb && std::fabs(diff) > std::fabs(worst)) worst = diff;
    std::printf("%8.0f  %7.2f  %8.2f  %+6.3f\n", bandCentre(firstBand + static_cast<int>(i)), a[i], b[i], diff);
  }
  std::printf("largest difference %+.3f dB\n", worst);
  return 0;
}
