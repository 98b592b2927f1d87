#pragma once
// Small free functions shared across the player: the debug log, the depth
// order of placed objects, the foot of a perpendicular on a line and
// one-dimensional gradient noise.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/Geometry.h"

class KZModelObject;

// A copy of the text that lives as long as the program, the same one for
// every caller with that text: for names that every model of a class
// repeats (class and attribute names), so that equal names share one
// address. Main thread only.
const std::string& sharedText(std::string_view text);

// printf-style debug log line. The text is cut to its first 254 bytes. Never
// pass text from data as the format: use "%s".
void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when a's drawing depth is less than b's.
bool compareZDepth(const KZModelObject* a, const KZModelObject* b);

// Foot of the perpendicular from (px, py) on the line through (x1, y1) and
// (x2, y2). x1 is nudged so that a vertical line does not divide by zero.
engine::Point projectPointOnLine(float x1, float y1, float x2, float y2, float px, float py);

// Fills the noise tables from engine::randomNext. gradientNoise1D runs it on
// its first call; calling it again draws new tables.
void initGradientNoise();
// Gradient noise, roughly within -1 to 1 and 0 at whole numbers.
double gradientNoise1D(double x);

namespace engine {
class Sprite;
}

// A sprite of one flat colour over the given size: a 1 x 1 texture of the
// colour bytes (red, green, blue, alpha), stretched. Autoreleased.
engine::Sprite* createSolidColorSprite(const engine::Size& size, const uint8_t rgba[4]);
