#pragma once
// PNG encoding through libpng: 8 bits per sample, red, green, blue and, when
// asked, alpha; no interlacing and no optional chunks, so the same pixels
// always give the same bytes.
#include <cstdint>
#include <functional>
#include <string>

namespace dyeloom {

// Fills the row (0 at the top) of width x 3 (RGB) or width x 4 (RGBA) bytes.
using PngRowSource = std::function<void(int row, std::uint8_t* samples)>;

enum class PngChannels { Rgb, Rgba };

// Encodes width x height pixels, asked for one row at a time, top row first.
// Throws GraphicsError with libpng's message on failure.
std::string CompressRowsToPng(const PngRowSource& rows, int width, int height,
                              PngChannels channels);

}  // namespace dyeloom
