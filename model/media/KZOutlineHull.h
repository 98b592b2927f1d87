#pragma once
// What b2PolygonShape::Set needs, checked before it is called: Debian builds
// Box2D with its asserts on, so a broken precondition aborts the player. Set
// takes at most b2_maxPolygonVertices points, welds points closer than half
// the linear slop, wraps the rest into a convex hull by gift wrapping and
// needs a hull of at least 3 points with a positive area. The same steps run
// here, so a bad outline becomes "no shape" instead of an abort.
#include <box2d/b2_math.h>

// Writes the hull of the first min(count, b2_maxPolygonVertices) points into
// hull (room for b2_maxPolygonVertices) and returns its size; 0 when Box2D
// would refuse the points, or when a point is not finite.
int outlineHull(const b2Vec2* points, int count, b2Vec2* hull);
