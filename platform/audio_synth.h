// The live synthesizer of the music voice.
#pragma once
#include <cstddef>

#include <fluidsynth.h>

// A synthesizer at the rate with the music's settings and the first
// soundfont that loads, its programs selected for the MIDI file. False when
// no soundfont loads.
bool audioMakeSynth(int rate, const unsigned char* midi, size_t size, fluid_settings_t** settingsOut,
                    fluid_synth_t** synthOut);
