// Fixed-width names of the frameworks' basic types.
#pragma once

#include <cstddef>
#include <cstdint>

namespace maxon {

using Int32 = std::int32_t;
using UInt32 = std::uint32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;
using Int = std::ptrdiff_t;
using UInt = std::size_t;
using Bool = bool;
using Float64 = double;
using Char = char;

}  // namespace maxon
