// The music voice's synthesizer: FluidSynth with the chosen settings and the
// first soundfont that loads, made off to the side so that the audio thread
// sees it only once the caller hands it over.
#include "platform/audio_synth.h"

#include "platform/music_synth.h"
#include "platform/soundfonts.h"

namespace {

void quietFluidLog(void) {
  static bool done = false;
  if (done) return;
  done = true;
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
}

}  // namespace

bool audioMakeSynth(int rate, const unsigned char* midi, size_t size, fluid_settings_t** settingsOut,
                    fluid_synth_t** synthOut) {
  quietFluidLog();
  fluid_settings_t* settings = musicSynthSettings(rate);
  if (!settings) return false;
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (!synth) {
    delete_fluid_settings(settings);
    return false;
  }
  bool loaded = false;
  for (const std::string& path : soundfontCandidates()) {
    if (!usableSoundfont(path, false)) continue;
    if (musicSynthLoadFor(synth, path.c_str(), midi, size)) {
      loaded = true;
      break;
    }
  }
  if (!loaded) {
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return false;
  }
  *settingsOut = settings;
  *synthOut = synth;
  return true;
}
