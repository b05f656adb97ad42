#pragma once
// A portrait's own animation program: the steps of a FOX5 portrait shape's
// `K` tag, kept as they were read. Only FOX5 portraits carry one.
#include <cstdint>
#include <vector>

namespace dyeloom {

struct AnimationStep {
  std::uint16_t op = 0;
  std::int16_t a1 = 0;
  std::int16_t a2 = 0;
  friend bool operator==(const AnimationStep&, const AnimationStep&) = default;
};

using AnimationProgram = std::vector<AnimationStep>;

}  // namespace dyeloom
