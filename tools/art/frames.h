// Where every picture of the sprite sheet lies (left, top, right, bottom;
// right and bottom exclusive). The game blits exactly these rectangles.
#pragma once

struct Frame {
  int left, top, right, bottom;
};

namespace frames {

// Boy: columns stand / crouch / arms up; rows side, front (looking down), back (looking up).
constexpr Frame standSide{1, 1, 40, 55}, standFront{1, 57, 40, 115}, standBack{1, 115, 40, 170};
constexpr Frame crouchSide{55, 1, 95, 55}, crouchFront{55, 57, 95, 115}, crouchBack{55, 115, 95, 170};
constexpr Frame flySide{105, 1, 145, 55}, flyFront{105, 60, 145, 118}, flyBack{105, 115, 145, 170};
constexpr Frame tumble1{10, 300, 55, 350}, tumble2{10, 350, 55, 400};
constexpr Frame fall1{1, 216, 60, 250}, fall2{1, 250, 60, 290};

constexpr Frame cloudSmall{170, 1, 240, 60}, cloudMedium{170, 65, 260, 130};
constexpr Frame cloudLarge{170, 140, 300, 240}, cloudHuge{170, 240, 360, 360};

constexpr Frame ball{400, 1, 450, 50}, crowUp{400, 60, 450, 100}, crowDown{470, 60, 520, 100};
constexpr Frame kettle{400, 120, 450, 170};
constexpr Frame cow{380, 170, 470, 240}, cowRidden{480, 170, 570, 240};
constexpr Frame hole{410, 250, 460, 290};

constexpr Frame panel{574, 0, 640, 480};
constexpr Frame marker{1, 180, 50, 220};

}  // namespace frames
