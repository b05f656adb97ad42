#pragma once
// Size limits for every picture the program decodes or creates. Portraits are
// about 95 x 95 and watermarks a few hundred pixels, so these are generous;
// they exist so a hostile header cannot make the program allocate gigabytes.
#include <cstddef>
#include <cstdint>

namespace dyeloom {

inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 24;  // 16.7 million
// A custom watermark is held twice while it is loaded (the decoded picture
// and its surface); both together must stay well inside 64 MB.
inline constexpr std::int64_t kMaxBitmapBytes = std::int64_t{24} << 20;  // 24 MiB of pixels
inline constexpr int kMaxBitmapDimension = 65535;
inline constexpr int kMaxPaletteEntries = 256;
// A FOX5 file's decoded command block: a portrait file's takes a few hundred
// bytes, a file of many objects some hundred kilobytes.
inline constexpr std::int64_t kMaxFox5CommandBytes = std::int64_t{4} << 20;  // 4 MiB

}  // namespace dyeloom
