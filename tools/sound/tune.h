// Our game tune in G major, 52 bars at 80 beats a minute:
//   Intro 4 | A 8 | A' 8 | B 8 | C 8 | A'' 8 | D 8, then back to the intro.
// Chords are given per half bar; melodies as "note length" pairs in sixteenths.
#pragma once

struct Section {
  const char* name;
  int bars;
  const char* chords;  // two per bar, e.g. "G G Em Em"
  const char* melody;  // e.g. "d5 2 b4 2 r 4"; bars are checked to add up
  int style;           // 0 intro, 1 A, 2 B, 3 C, 4 D: picks the accompaniment patterns
  int variation;       // 0 plain, 1 busier, 2 fullest
};

inline const Section tuneSections[] = {
    {"Intro", 4, "G G C C G G D D",
     "r 8 d5 2 e5 2 g5 4 | e5 4 d5 2 c5 2 r 8 | r 8 d5 2 e5 2 g5 2 b5 2 | a5 8 r 8", 0, 0},
    {"A", 8, "G G Em Em C C D D G G Em Em C D G G",
     "d5 2 b4 2 d5 2 e5 2 d5 4 b4 4 | g5 2 e5 2 d5 2 b4 2 e5 6 r 2 | e5 2 g5 2 e5 2 d5 2 c5 4 e5 4 |"
     " d5 2 e5 2 f#5 2 a5 2 d5 8 | d5 2 b4 2 d5 2 e5 2 g5 4 d5 4 | e5 2 g5 2 b5 4 a5 2 g5 2 e5 4 |"
     " e5 2 g5 2 e5 2 c5 2 d5 2 e5 2 f#5 2 a5 2 | g5 6 d5 2 b4 4 r 4",
     1, 0},
    {"A'", 8, "G G Em Em C C D D G G Em Em C D7 G G",
     "d5 1 e5 1 d5 2 b4 2 d5 2 e5 2 g5 2 e5 4 | g5 2 e5 2 d5 2 b4 2 e5 2 g5 2 b5 4 |"
     " c6 2 b5 2 g5 2 e5 2 g5 4 e5 4 | f#5 2 e5 2 d5 2 e5 2 f#5 2 a5 2 d6 4 |"
     " b5 2 a5 2 g5 2 d5 2 b5 4 a5 2 g5 2 | e5 2 g5 2 b5 2 d6 2 b5 4 g5 4 |"
     " c6 2 b5 2 g5 2 e5 2 d5 2 f#5 2 a5 2 c6 2 | b5 4 g5 4 d5 4 r 4",
     1, 1},
    {"B", 8, "C C D D Bm Bm Em Em C C D D Em A D D",
     "e5 4 g5 4 e5 2 d5 2 c5 4 | d5 4 f#5 4 a5 6 r 2 | b5 4 a5 2 f#5 2 d5 4 f#5 4 |"
     " g5 6 e5 2 b4 4 e5 4 | e5 4 g5 4 c6 4 b5 2 a5 2 | a5 4 f#5 4 d5 4 e5 2 f#5 2 |"
     " g5 4 e5 4 c#5 2 e5 2 a5 2 c#6 2 | d6 6 c#6 2 a5 4 f#5 4",
     2, 0},
    {"C", 8, "Em Em C C G G D D Em Em C C Am Am D D",
     "b4 1 b4 1 e5 2 b4 1 b4 1 e5 2 g5 4 r 4 | c5 1 c5 1 e5 2 c5 1 c5 1 e5 2 g5 4 r 4 |"
     " d5 1 d5 1 g5 2 d5 1 d5 1 g5 2 b5 2 a5 2 g5 4 | f#5 2 a5 2 f#5 2 d5 2 e5 4 f#5 4 |"
     " b5 1 b5 1 g5 2 b5 1 b5 1 g5 2 e5 4 r 4 | c6 1 c6 1 g5 2 c6 1 c6 1 g5 2 e5 4 r 4 |"
     " a5 2 c6 2 b5 2 a5 2 e5 4 a5 4 | f#5 4 e5 2 d5 2 a4 4 r 4",
     3, 0},
    {"A''", 8, "G G Em Em C C D D G G Em Em C D G G",
     "d5 2 b4 2 d5 2 e5 2 d5 4 b4 4 | g5 2 e5 2 d5 2 b4 2 e5 6 r 2 | e5 2 g5 2 e5 2 d5 2 c5 4 e5 4 |"
     " d5 2 e5 2 f#5 2 a5 2 d5 8 | d5 2 b4 2 d5 2 e5 2 g5 4 d5 4 | e5 2 g5 2 b5 4 a5 2 g5 2 e5 4 |"
     " e5 2 g5 2 e5 2 c5 2 d5 2 e5 2 f#5 2 a5 2 | g5 4 a5 4 b5 4 d6 4",
     1, 2},
    {"D", 8, "Am7 Am7 D D G G Em Em Am Am D D C C D7 D7",
     "e5 2 a5 2 c6 2 a5 2 b5 4 a5 4 | f#5 2 a5 2 d6 4 c6 2 a5 2 f#5 4 | g5 2 b5 2 d6 4 b5 2 g5 2 d5 4 |"
     " e5 2 g5 2 b5 4 a5 2 g5 2 e5 4 | c6 4 b5 2 a5 2 e5 4 a5 4 | d6 4 c6 2 a5 2 f#5 4 d5 4 |"
     " e5 2 g5 2 c6 2 g5 2 e5 2 g5 2 c6 4 | d6 4 a5 4 f#5 4 r 4",
     4, 0},
};
