#pragma once
// Pictures whose header claims a size the program must refuse at once: the
// file holds the header and little else, so only a decision made from the
// header (not a decoding of the pixels) gives the size refusal.
#include <zlib.h>

#include <cstdint>
#include <string>

#include "tests/support/ImageFixtures.h"

namespace dyeloom::test {

// An 8-bit indexed PNG claiming width x height: the signature, IHDR (with a
// correct checksum), PLTE and the start of the image data, then cut off.
inline std::string PngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
  std::string png = EncodePng(MakeIndexedBitmap(120, 120));
  const auto put32be = [&png](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  // IHDR: length at 8, type at 12, data 16..28, checksum 29..32.
  put32be(16, width);
  put32be(20, height);
  const auto* ihdr = reinterpret_cast<const Bytef*>(png.data() + 12);
  put32be(29, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), ihdr, 17)));
  return png.substr(0, 1200);
}

// A GIF whose first image claims width x height, cut off inside its pixels.
inline std::string GifHeaderClaiming(int width, int height) {
  std::string gif = EncodeGif(MakeIndexedBitmap(120, 120));
  // Logical screen at 6..9 and its flags at 10; the image descriptor follows
  // the global colour table.
  const auto flags = static_cast<unsigned char>(gif[10]);
  const std::size_t table = (flags & 0x80) != 0 ? 3u << ((flags & 7) + 1) : 0;
  const auto put16 = [&gif](std::size_t at, int v) {
    gif[at] = static_cast<char>(v & 0xFF);
    gif[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  put16(6, width);
  put16(8, height);
  const std::size_t descriptor = gif.find('\x2C', 13 + table);
  put16(descriptor + 5, width);
  put16(descriptor + 7, height);
  return gif.substr(0, descriptor + 200);
}

}  // namespace dyeloom::test

namespace dyeloom::test {

// Writes a width x height PNG of the colour type (PNG_COLOR_TYPE_RGB_ALPHA or
// PNG_COLOR_TYPE_GRAY_ALPHA, 8 bits) row by row, so a picture far larger
// than memory should hold costs one row. sample(x, y, channel) gives each
// channel's value.
void WriteLargePng(const std::string& fileName, int width, int height, int colorType,
                   bool interlace, std::uint8_t (*sample)(int x, int y, int channel));

}  // namespace dyeloom::test
