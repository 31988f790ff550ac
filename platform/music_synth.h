// FluidSynth set up the way the music voice plays, shared with the tool that
// renders the tune offline so both sound the same.
#pragma once
#include <cstddef>

#include <fluidsynth.h>

// The synthesizer's master gain; our tune peaks well under half scale with it.
constexpr double musicSynthGain = 0.35;

// The cheapest settings whose rendering of our tune stays within 1 dB of the
// full ones (reverb on, 256 voices) in every third-octave band and loses no
// note: no reverb and fourteen voices, 46 % of the full ones' synthesis.
// Twelve voices would pass the band test but drop drum hits.
constexpr int musicSynthPolyphony = 14;

// Settings for a synthesizer at the given sample rate. Samples are read from
// the soundfont only for the presets selected on a channel, so a 150 MB
// General MIDI font costs a few megabytes, and no sample-loading threads start.
fluid_settings_t* musicSynthSettings(double sampleRate);

// Loads the soundfont and selects, on each channel the MIDI file plays, the
// program it asks for first (with the bank chosen before it), so those
// samples are in memory before the file plays rather than read by the player
// on the audio thread. Channels the file never uses get no preset. False when
// the soundfont does not load.
bool musicSynthLoadFor(fluid_synth_t* synth, const char* soundfontPath, const unsigned char* midi, size_t size);
// The same selection on a synthesizer whose soundfont is loaded already.
void musicSynthSelectPrograms(fluid_synth_t* synth, const unsigned char* midi, size_t size);
