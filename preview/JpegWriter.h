#pragma once
// Baseline JPEG encoding through libjpeg's version 6 interface.
#include <cstdint>
#include <vector>

namespace dyeloom {

// Encodes width x height pixels of red, green, blue bytes (top row first) with
// libjpeg's default settings and the given quality, tables limited to
// baseline values. Throws GraphicsError with libjpeg's message on failure.
std::vector<std::uint8_t> CompressRgbToJpeg(const std::uint8_t* rgb, int width, int height,
                                            int quality);

}  // namespace dyeloom
