#pragma once
// Where objects leave the field: behind its back edge, or beyond its bottom
// or top edge, each the window's half size plus the world settings'
// deletion threshold away from the window's centre, turned with the
// gameplay direction. Nothing leaves ahead of the field.
#include "platform/base/Geometry.h"

// A threshold of this value turns its edges off; the other edges still
// take the threshold's stand-in value.
constexpr float kDeletionThresholdOff = -1;
constexpr float kBackThresholdWhenOff = 300;
constexpr float kSidesThresholdWhenOff = 550;

// Whether the bounds (game-layer coordinates) lie wholly beyond one of the
// edges that are on. The game layer sits at layerPosition in the window;
// the gameplay angle is the world settings' angle of the gameplay
// direction (clockwise), in radians.
bool isBeyondFieldEdges(const engine::Rect& bounds, const engine::Size& window, const engine::Point& layerPosition,
                        float gameplayAngle, float backThreshold, float sidesThreshold);

// Where the lines through a-b and c-d meet, as parameters along a-b (s) and
// c-d (t); false for parallel lines. Collinear lines meet, with the
// parameters left unscaled.
bool lineIntersection(const engine::Point& a, const engine::Point& b, const engine::Point& c, const engine::Point& d,
                      float* s, float* t);
