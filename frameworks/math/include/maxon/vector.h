// The frameworks' vector of three 64-bit floating-point components.
#pragma once

#include "maxon/types.h"

namespace maxon {

struct Vector {
  Float64 x = 0.0;
  Float64 y = 0.0;
  Float64 z = 0.0;

  constexpr Vector() = default;
  // All three components set to value.
  constexpr explicit Vector(Float64 value) : x(value), y(value), z(value) {}
  constexpr Vector(Float64 xValue, Float64 yValue, Float64 zValue)
      : x(xValue), y(yValue), z(zValue) {}
};

}  // namespace maxon
