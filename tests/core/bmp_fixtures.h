#pragma once
// Builders of BMP files for the reader's tests: field by field, so a test can
// state exactly what a file holds, odd and hostile headers included.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "graphics/Bitmap.h"
#include "tests/support/ImageFixtures.h"

namespace dyeloom::test {

inline void Put16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// Assembles a BMP file field by field, so a test can state exactly what the
// file holds, odd headers included.
struct BmpFile {
  std::uint32_t headerSize = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;  // negative: top-down
  int bits = 8;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::array<std::uint32_t, 4> masks{};  // in the header (>= 52) or after a 40-byte one
  int maskCount = 0;                     // how many masks follow a 40-byte header
  std::vector<Rgb> palette;
  std::string pixels;             // as stored in the file
  std::int64_t pixelOffset = -1;  // -1: right after the palette
  bool padToOffset = true;        // fill any gap before the pixel offset

  std::string Bytes() const {
    std::string info;
    if (headerSize == 12) {
      Put16(info, static_cast<std::uint32_t>(width));
      Put16(info, static_cast<std::uint32_t>(height));
      Put16(info, 1);
      Put16(info, static_cast<std::uint32_t>(bits));
    } else {
      Put32(info, static_cast<std::uint32_t>(width));
      Put32(info, static_cast<std::uint32_t>(height));
      Put16(info, 1);
      Put16(info, static_cast<std::uint32_t>(bits));
      Put32(info, compression);
      Put32(info, static_cast<std::uint32_t>(pixels.size()));
      Put32(info, 2835);
      Put32(info, 2835);
      Put32(info, colorsUsed);
      Put32(info, 0);
      if (headerSize >= 52) {
        for (int i = 0; i < 3; ++i) Put32(info, masks[i]);
      }
      if (headerSize >= 56) Put32(info, masks[3]);
      info.resize(headerSize - 4, '\0');
    }
    if (headerSize == 40) {
      for (int i = 0; i < maskCount; ++i) Put32(info, masks[i]);
    }
    for (const Rgb& c : palette) {
      info.push_back(static_cast<char>(c.b));
      info.push_back(static_cast<char>(c.g));
      info.push_back(static_cast<char>(c.r));
      if (headerSize != 12) info.push_back(0);
    }
    const std::uint32_t offset = pixelOffset >= 0
                                     ? static_cast<std::uint32_t>(pixelOffset)
                                     : static_cast<std::uint32_t>(14 + 4 + info.size());
    std::string out = "BM";
    Put32(out, static_cast<std::uint32_t>(offset + pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, headerSize);
    out += info;
    if (padToOffset) out.resize(std::max<std::size_t>(out.size(), offset), '\0');
    return out + pixels;
  }
};

inline std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// An 8-bit BMP with a full palette whose header claims width x height and
// which holds no pixels at all: only a decision made from the header refuses it.
inline std::string BmpHeaderClaiming(std::int32_t width, std::int32_t height) {
  BmpFile file;
  file.width = width;
  file.height = height;
  file.palette = MakePalette(256);
  return file.Bytes();
}

}  // namespace dyeloom::test
