// The across half of the presentation's averaging: client pixels weighed
// from one row of down sums, kept as three planes of 16-bit red, green and
// blue sums in 128ths, and turned into 0x00RRGGBB texels.
#pragma once
#include <cstddef>
#include <cstdint>

struct AcrossRow {
  const uint16_t* planes;  // red, green, blue, planeLen apart; zeros after the last
  size_t planeLen;
  int srcFrom;              // the source column of each plane's first sum
  const int32_t* first;     // first source column a client column, absolute
  const uint16_t* weights;  // stride weights in 64ths a client column
  int stride;
  bool fields565;  // sums of 5- and 6-bit fields (else of bytes)
};

// Client columns [c0, c1) into out.
void weighAcrossRow(const AcrossRow* row, size_t c0, size_t c1, uint32_t* out);
