// The one palette every generated bitmap shares, by name. The sprite sheet
// keys on pure blue, so only Key (and the ground strip's dither blue) may be it.
#pragma once
#include <cstdint>

struct Rgb {
  uint8_t r, g, b;
};

enum Colour : uint8_t {
  Key,         // pure blue: transparent on the sprite sheet
  Ink,         // outline of every sprite
  Skin,
  SkinShade,
  Hair,
  HairLight,
  Shirt,
  ShirtShade,
  Shorts,
  ShortsShade,
  Shoe,
  ShoeSole,
  White,
  CloudLight,  // soft edge between white and the shade
  CloudShade,  // the grey (160, 160, 128) under every cloud
  CloudInk,
  PanelGreen,
  PanelDark,
  Red,
  GaugeBlue,
  LightGreen,
  TitleSky,
  HoleSky,
  Crow,
  CrowLight,
  Beak,
  Metal,
  MetalLight,
  MetalDark,
  Cow,
  CowPatch,
  CowPink,
  CowPinkShade,
  Horn,
  BallYellow,
  BallGreen,
  GroundBlue,  // the ground strip dithers this with Key
  Hill,
  HillLight,
  HillDark,
  Saddle,
  Sweat,
  Cheek,
  ColourCount
};

const Rgb& colourOf(int index);
