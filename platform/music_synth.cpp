#include "platform/music_synth.h"

#include "platform/midi_programs.h"

fluid_settings_t* musicSynthSettings(double sampleRate) {
  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) return nullptr;
  fluid_settings_setnum(settings, "synth.sample-rate", sampleRate);
  fluid_settings_setnum(settings, "synth.gain", musicSynthGain);
  fluid_settings_setint(settings, "synth.chorus.active", 0);
  fluid_settings_setint(settings, "synth.reverb.active", 0);
  fluid_settings_setint(settings, "synth.polyphony", musicSynthPolyphony);
  fluid_settings_setint(settings, "synth.cpu-cores", 1);
  fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  // Between loops the last notes may ring on into the first bar.
  fluid_settings_setint(settings, "player.reset-synth", 0);
  return settings;
}

bool musicSynthLoadFor(fluid_synth_t* synth, const char* soundfontPath, const unsigned char* midi, size_t size) {
  // No preset on any channel yet: selecting one reads its samples.
  if (fluid_synth_sfload(synth, soundfontPath, 0) == FLUID_FAILED) return false;
  musicSynthSelectPrograms(synth, midi, size);
  return true;
}

void musicSynthSelectPrograms(fluid_synth_t* synth, const unsigned char* midi, size_t size) {
  MidiChannelUse use[midiChannels];
  midiChannelPrograms(midi, size, use);
  for (int c = 0; c < midiChannels; ++c) {
    if (!use[c].notes && use[c].program < 0) continue;
    if (use[c].bankMsb >= 0) fluid_synth_cc(synth, c, 0, use[c].bankMsb);
    if (use[c].bankLsb >= 0) fluid_synth_cc(synth, c, 32, use[c].bankLsb);
    // Program 0 is what a channel plays without a change (the drum kit on the drum channel).
    fluid_synth_program_change(synth, c, use[c].program >= 0 ? use[c].program : 0);
  }
}
