#pragma once
// The data the program carries inside its executable. Nothing here is read
// from disk at run time.
#include <cstdint>
#include <span>
#include <string_view>

namespace dyeloom::resources {

// The remap data table: categories, their colour names and index mappings.
std::span<const std::uint8_t> RemapTable();
// The game's 256-colour palette: 768 bytes, red, green, blue per entry.
std::span<const std::uint8_t> GamePalette();
// The colour gradients that shade 32-bit frames, from resources/gradients.tsv
// (recolor/Gradients reads them).
std::span<const std::uint8_t> Gradients();
// The built-in watermark: a 190 x 190 RGBA PNG.
std::span<const std::uint8_t> Watermark();
// The application icon, 64 x 64 and 256 x 256 RGBA PNGs.
std::span<const std::uint8_t> AppIcon64();
std::span<const std::uint8_t> AppIcon256();

inline std::string_view AsText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace dyeloom::resources
