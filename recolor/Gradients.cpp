#include "recolor/Gradients.h"

#include "core/Error.h"
#include "resources/Resources.h"

namespace dyeloom {
namespace {

constexpr std::size_t kGradientBytes = sizeof(ShadeRamp);
static_assert(kGradientBytes == 768, "a gradient is 256 colours of three bytes");

// Where each family's gradients start in the embedded bytes, and how many it
// has: five counts, then each gradient as 768 differences from the step
// before, per channel, modulo 256 (see cmake/embed_gradients.cmake). Only
// the gradients a code asks for are decoded, each when it is asked for.
struct GradientLayout {
  std::array<std::size_t, kGradientFamilyCount> first{};
  std::array<std::size_t, kGradientFamilyCount> count{};
};

GradientLayout Layout(std::span<const std::uint8_t> bytes) {
  GradientLayout layout;
  if (bytes.size() < kGradientFamilyCount) throw Error("The embedded gradients are damaged");
  std::size_t total = 0;
  for (std::size_t f = 0; f < kGradientFamilyCount; ++f) {
    if (bytes[f] == 0) throw Error("The embedded gradients are damaged");
    layout.first[f] = total;
    layout.count[f] = bytes[f];
    total += bytes[f];
  }
  if (bytes.size() != kGradientFamilyCount + total * kGradientBytes) {
    throw Error("The embedded gradients are damaged");
  }
  return layout;
}

}  // namespace

std::size_t GradientCount(GradientFamily family) {
  return Layout(resources::Gradients()).count[static_cast<std::size_t>(family)];
}

ShadeRamp Gradient(GradientFamily family, int index) {
  const std::span<const std::uint8_t> bytes = resources::Gradients();
  const GradientLayout layout = Layout(bytes);
  const auto f = static_cast<std::size_t>(family);
  const auto i = static_cast<std::size_t>(index);
  const std::size_t which = layout.first[f] + (index >= 0 && i < layout.count[f] ? i : 0);
  const std::uint8_t* in = bytes.data() + kGradientFamilyCount + which * kGradientBytes;
  ShadeRamp gradient;
  std::uint8_t r = 0, g = 0, b = 0;
  for (Rgb& step : gradient) {
    r = static_cast<std::uint8_t>(r + in[0]);
    g = static_cast<std::uint8_t>(g + in[1]);
    b = static_cast<std::uint8_t>(b + in[2]);
    step = {r, g, b};
    in += 3;
  }
  return gradient;
}

}  // namespace dyeloom
