// A free-standing triangle or quad of world points with texture coordinates, the shape that
// debris particles and beams are drawn with.
#pragma once
#include <cstdint>

#include "obj3d/color_rgba.h"

struct QuadPoint {
  float x = 0, y = 0, z = 0, u = 0, v = 0;
};

// Halfway between two points, texture coordinates included.
QuadPoint PointMidpoint(const QuadPoint& a, const QuadPoint& b);
// The same midpoint under the name the unit AI's helpers give it.
inline QuadPoint VertexMidpoint(const QuadPoint& a, const QuadPoint& b) { return PointMidpoint(a, b); }

struct EffectQuad {
  QuadPoint points[4];
  uint8_t fourPoints = 0;
  int32_t texture = -1;        // texture id, or -1 for none
  const ColorRGBA* colours = nullptr;  // one record per corner; null draws in white

  void Set(const QuadPoint* corners, int count);
  int Count() const { return fourPoints ? 4 : 3; }
  // The mean of the first three points.
  QuadPoint Centroid() const;
  // Every point moved by minus the vector.
  void Subtract(float x, float y, float z);
  // Each point of `from` turned about an axis by a 12-bit angle (0 turns x and y, 1 turns z
  // and y, 2 turns x and z), then moved to the position.
  void RotateFrom(const EffectQuad& from, int axis, int32_t angle, float px, float py, float pz);
  // Through the polygon pipeline under the current object matrix, in a draw mode; false when
  // nothing of it was drawn.
  bool Draw(int32_t mode) const;
};

// Four corner colours all (255, 255, 255) with alpha 0.
const ColorRGBA* SharedWhiteColours();
