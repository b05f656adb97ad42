#pragma once
// Baseline JPEG encoding through libjpeg's version 6 interface.
#include <cstdint>
#include <functional>
#include <vector>

namespace dyeloom {

// Fills the row (0 at the top) of width x 3 red, green, blue bytes.
using RgbRowSource = std::function<void(int row, std::uint8_t* rgb)>;

// Encodes width x height pixels, asked for one row at a time, top row first,
// with libjpeg's default settings and the given quality, tables limited to
// baseline values. Throws GraphicsError with libjpeg's message on failure.
std::vector<std::uint8_t> CompressRgbToJpeg(const RgbRowSource& rows, int width, int height,
                                            int quality);

}  // namespace dyeloom
