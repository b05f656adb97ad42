#include "recolor/Gradients.h"

#include <vector>

#include "core/Error.h"
#include "resources/Resources.h"

namespace dyeloom {
namespace {

struct GradientTable {
  std::array<std::size_t, kGradientFamilyCount> first{};  // each family's first gradient
  std::array<std::size_t, kGradientFamilyCount> count{};
  std::vector<ShadeRamp> gradients;
};

// The embedded bytes: five counts, then each gradient as 768 differences from
// the step before, per channel, modulo 256 (see cmake/embed_gradients.cmake).
GradientTable DecodeGradients(std::span<const std::uint8_t> bytes) {
  GradientTable table;
  if (bytes.size() < kGradientFamilyCount) throw Error("The embedded gradients are damaged");
  std::size_t total = 0;
  for (std::size_t f = 0; f < kGradientFamilyCount; ++f) {
    table.first[f] = total;
    table.count[f] = bytes[f];
    total += bytes[f];
  }
  constexpr std::size_t kGradientBytes = sizeof(ShadeRamp);
  static_assert(kGradientBytes == 768, "a gradient is 256 colours of three bytes");
  if (bytes.size() != kGradientFamilyCount + total * kGradientBytes) {
    throw Error("The embedded gradients are damaged");
  }
  for (std::size_t c : table.count) {
    if (c == 0) throw Error("The embedded gradients are damaged");
  }
  table.gradients.resize(total);
  const std::uint8_t* in = bytes.data() + kGradientFamilyCount;
  for (ShadeRamp& gradient : table.gradients) {
    std::uint8_t r = 0, g = 0, b = 0;
    for (Rgb& step : gradient) {
      r = static_cast<std::uint8_t>(r + in[0]);
      g = static_cast<std::uint8_t>(g + in[1]);
      b = static_cast<std::uint8_t>(b + in[2]);
      step = {r, g, b};
      in += 3;
    }
  }
  return table;
}

const GradientTable& Gradients() {
  static const GradientTable table = DecodeGradients(resources::Gradients());
  return table;
}

}  // namespace

std::size_t GradientCount(GradientFamily family) {
  return Gradients().count[static_cast<std::size_t>(family)];
}

const ShadeRamp& Gradient(GradientFamily family, int index) {
  const GradientTable& table = Gradients();
  const auto f = static_cast<std::size_t>(family);
  const auto i = static_cast<std::size_t>(index);
  return table.gradients[table.first[f] + (index >= 0 && i < table.count[f] ? i : 0)];
}

}  // namespace dyeloom
