#pragma once
// Builders for FSH and FOX files made byte by byte in the tests, and the
// checks every game-format picture shares.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/FoxGraphic.h"

namespace dyeloom::test {

inline void PutLe(std::string& out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Pixel data whose bytes differ from row to row and column to column, so a
// row taken from the wrong place shows.
inline std::string PatternPixels(std::size_t count) {
  std::string pixels(count, '\0');
  for (std::size_t k = 0; k < count; ++k) pixels[k] = static_cast<char>((k * 7 + k / 95) & 0xFF);
  return pixels;
}

struct FshFile {
  std::uint16_t shapeCount = 1;
  std::vector<std::uint16_t> lengths{};  // one per shape; filled with W*H+4 when empty
  std::uint8_t width = 95;
  std::uint8_t height = 95;
  std::uint8_t headerValue1 = 0;
  std::uint8_t headerValue2 = 0;
  std::string pixels = PatternPixels(95 * 95);
  std::string rest{};  // bytes after shape 1's pixel data

  std::string Bytes() const {
    std::string out;
    PutLe(out, shapeCount, 2);
    for (std::size_t i = 0; i < shapeCount; ++i) {
      PutLe(out, i < lengths.size() ? lengths[i] : width * height + 4u, 2);
    }
    if (shapeCount == 0) return out + rest;
    out.push_back(static_cast<char>(width));
    out.push_back(static_cast<char>(height));
    out.push_back(static_cast<char>(headerValue1));
    out.push_back(static_cast<char>(headerValue2));
    return out + pixels + rest;
  }
};

struct FoxFile {
  std::string magic = "FSHX";
  std::uint32_t version = 1;
  std::int32_t shapeCount = 1;
  std::uint32_t encryption = 0;
  std::uint16_t frameCount = 1;
  std::int16_t format = 1;
  std::uint16_t width = 95;
  std::uint16_t height = 95;
  std::int16_t headerValues[4] = {0, 0, 0, 0};
  std::optional<std::int32_t> length{};  // the size of pixels when absent
  std::string pixels = PatternPixels(95 * 95);
  std::string rest{};  // further frames and shapes

  std::string Bytes() const {
    std::string out = magic;
    PutLe(out, version, 4);
    PutLe(out, static_cast<std::uint32_t>(shapeCount), 4);
    PutLe(out, 0xDEADBEEF, 4);
    PutLe(out, encryption, 4);
    PutLe(out, 0x12345678, 4);
    PutLe(out, 0x9ABCDEF0, 4);
    PutLe(out, 0xAAAA, 2);
    PutLe(out, 0xBBBB, 2);
    PutLe(out, frameCount, 2);
    PutLe(out, 0xCCCC, 2);
    PutLe(out, static_cast<std::uint16_t>(format), 2);
    PutLe(out, width, 2);
    PutLe(out, height, 2);
    for (std::int16_t value : headerValues) PutLe(out, static_cast<std::uint16_t>(value), 2);
    PutLe(out,
          static_cast<std::uint32_t>(length.value_or(static_cast<std::int32_t>(pixels.size()))), 4);
    return out + pixels + rest;
  }
};

// Offset of frame 1's pixel data in a FOX file.
inline constexpr std::size_t kFoxPixelOffset = 54;

// The picture is 8-bit, carries the whole game palette, and its pixels are
// the data rows from the bottom up.
inline void ExpectGamePicture(const Bitmap& picture, int width, int height,
                              const std::string& pixels) {
  ASSERT_EQ(picture.Format(), PixelFormat::Bpp8);
  ASSERT_EQ(picture.Width(), width);
  ASSERT_EQ(picture.Height(), height);
  TLogPalette palette;
  LoadGamePalette(palette);
  EXPECT_EQ(picture.Palette(), GamePaletteColors(palette));
  for (std::size_t k = 0; k < static_cast<std::size_t>(width) * height; ++k) {
    const int x = static_cast<int>(k % width);
    const int y = height - 1 - static_cast<int>(k / width);
    ASSERT_EQ(picture.IndexAt(x, y), static_cast<std::uint8_t>(pixels[k]))
        << "data byte " << k << " at (" << x << ", " << y << ")";
  }
}

inline void ExpectEmptyGamePicture(const Bitmap& picture) { ExpectGamePicture(picture, 0, 0, ""); }

}  // namespace dyeloom::test
