#pragma once
// The game's colour gradients, which shade 32-bit frames: 256 colours per
// colour of each family, black at red 0 and white at 255. The figures are
// resources/gradients.tsv, embedded when the program is built.
#include <array>
#include <cstddef>
#include <cstdint>

#include "graphics/Bitmap.h"

namespace dyeloom {

using ShadeRamp = std::array<Rgb, 256>;

// Fur, Markings and Wings take Fur's gradients; Vest, Bracers, Cape, Boots,
// Trousers and Accent Clothing's.
enum class GradientFamily : std::uint8_t { Fur, Hair, Eyes, Badge, Clothing };
inline constexpr std::size_t kGradientFamilyCount = 5;

// How many colours the family has.
std::size_t GradientCount(GradientFamily family);
// The gradient of a family's colour index; an index the family does not
// have takes index 0.
ShadeRamp Gradient(GradientFamily family, int index);

}  // namespace dyeloom
