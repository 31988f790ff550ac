#include "tools/art/palette.h"

namespace {

// Entries past ColourCount are black; none of them may be another pure blue.
const Rgb colours[] = {
    {0, 0, 255},      // Key
    {48, 28, 36},     // Ink
    {255, 208, 168},  // Skin
    {232, 156, 116},  // SkinShade
    {128, 68, 28},    // Hair
    {184, 108, 48},   // HairLight
    {232, 52, 40},    // Shirt
    {164, 28, 32},    // ShirtShade
    {56, 64, 136},    // Shorts: navy kept well away from the key blue
    {36, 40, 96},     // ShortsShade
    {248, 248, 240},  // Shoe
    {120, 80, 60},    // ShoeSole
    {255, 255, 255},  // White
    {224, 224, 204},  // CloudLight
    {160, 160, 128},  // CloudShade
    {112, 112, 88},   // CloudInk
    {0, 255, 0},      // PanelGreen
    {0, 160, 0},      // PanelDark
    {255, 0, 0},      // Red
    {0, 160, 255},    // GaugeBlue
    {160, 255, 128},  // LightGreen
    {0, 192, 255},    // TitleSky
    {64, 192, 255},   // HoleSky
    {40, 36, 48},     // Crow
    {96, 92, 112},    // CrowLight
    {255, 196, 0},    // Beak
    {184, 184, 192},  // Metal
    {236, 236, 240},  // MetalLight
    {104, 104, 120},  // MetalDark
    {252, 252, 248},  // Cow
    {44, 40, 44},     // CowPatch
    {255, 160, 176},  // CowPink
    {216, 112, 128},  // CowPinkShade
    {232, 216, 160},  // Horn
    {255, 232, 32},   // BallYellow
    {40, 200, 72},    // BallGreen
    {0, 128, 255},    // GroundBlue
    {32, 176, 48},    // Hill
    {112, 224, 80},   // HillLight
    {16, 112, 40},    // HillDark
    {176, 96, 40},    // Saddle
    {176, 232, 255},  // Sweat
    {255, 144, 136},  // Cheek
};

static_assert(sizeof colours / sizeof *colours == ColourCount, "one colour per name");

const Rgb black = {0, 0, 0};

}  // namespace

const Rgb& colourOf(int index) {
  if (index < 0 || index >= ColourCount) return black;
  return colours[index];
}
