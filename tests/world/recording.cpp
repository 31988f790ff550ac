/*
 * Turns drawing calls, effect names and game endings into globals that a test can read back, in
 * call order for the two lists. Entries pile up from one use to the next until clearRecordings
 * empties the lists and resets the counter.
 */
#include "tests/world/recording.h"

#include "audio/effects.h"
#include "shell/tick.h"

std::vector<DrawCall> drawCalls;
std::vector<std::string> effectsPlayed;
int finishGameCalls = 0;

void clearRecordings(void) {
  drawCalls.clear();
  effectsPlayed.clear();
  finishGameCalls = 0;
}

void fillFrame(Colour colour) {
  DrawCall c{DrawCall::Fill};
  // A fill has one colour, stored in the text field; background keeps its default zeros.
  c.text = colour;
  drawCalls.push_back(c);
}

void drawGroundStrip(Rect source) {
  DrawCall c{DrawCall::Ground};
  c.rect = source;
  drawCalls.push_back(c);
}

void drawSprite(int32_t x, int32_t y, Rect frame) {
  DrawCall c{DrawCall::Sprite};
  c.x = x;
  c.y = y;
  c.rect = frame;
  drawCalls.push_back(c);
}

void drawTitle(Rect source) {
  DrawCall c{DrawCall::Title};
  c.rect = source;
  drawCalls.push_back(c);
}

void drawNumber(int32_t x, int32_t y, int32_t value, Colour text, Colour background) {
  DrawCall c{DrawCall::Number};
  c.x = x;
  c.y = y;
  c.value = value;
  c.text = text;
  c.background = background;
  drawCalls.push_back(c);
}

void presentFrame(void) { drawCalls.push_back(DrawCall{DrawCall::Present}); }

void playEffect(const char* fileName) { effectsPlayed.push_back(fileName); }

void finishGame(void) { ++finishGameCalls; }
