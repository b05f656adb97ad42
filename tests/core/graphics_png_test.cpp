/*
 * Checks ReadPng against PNG files encoded on the spot. For the table of colour types and depths,
 * MakeRows produces the packed file rows and the expected palette, indices or colours side by
 * side, and each file is read back both plain and interlaced. Smaller tests cover what must
 * survive reading untouched, such as stored indices next to gamma and transparency chunks. The
 * hostile tests damage a good file, mostly through EditChunk, which renews the checksum so that
 * the reader gets as far as the intended fault, and expect a GraphicsError.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "graphics/ImageReaders.h"
#include "tests/support/ImageFixtures.h"

namespace dyeloom {
namespace {

// Spreads the greys evenly from 0 to 255, as a reader must scale low-depth samples: 4 entries give
// 0, 85, 170, 255. It needs at least two entries, because it divides by entries - 1.
std::vector<Rgb> Ramp(int entries) {
  std::vector<Rgb> ramp;
  for (int i = 0; i < entries; ++i) {
    const auto v = static_cast<std::uint8_t>(i * 255 / (entries - 1));
    ramp.push_back({v, v, v});
  }
  return ramp;
}

// Packs samples of `depth` bits (1, 2, 4, 8) into a row, most significant first.
void PackRow(const std::vector<int>& samples, int depth, std::vector<std::uint8_t>& out) {
  if (depth == 8) {
    for (int s : samples) out.push_back(static_cast<std::uint8_t>(s));
    return;
  }
  const std::size_t start = out.size();
  // Rounds up to whole bytes, so each row starts on a byte of its own: 11 samples of 1 bit take 2
  // bytes, of 4 bits take 6. Unused bits stay zero.
  out.resize(start + (samples.size() * depth + 7) / 8, 0);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const std::size_t bit = i * depth;
    // Depths 1, 2 and 4 divide 8, so no sample crosses a byte. At depth 2, sample 1 starts at bit
    // 2 and is shifted left by 8 - 2 - 2 = 4. A sample must be below 2^depth or it would spill
    // into its neighbour.
    out[start + bit / 8] |= static_cast<std::uint8_t>(samples[i] << (8 - depth - bit % 8));
  }
}

constexpr int kWidth = 11;  // odd, so packed rows end part-way through a byte
constexpr int kHeight = 9;  // more than one interlace block high

int IndexSample(int x, int y, int depth) { return (x * 3 + y * 5) % (1 << depth); }
// Wraps modulo 256. The channel step of 67 is odd, so the channels used here differ at any one
// pixel, and swapped channels or a low byte taken for a high one are noticed.
std::uint8_t Sample(int x, int y, int channel) {
  return static_cast<std::uint8_t>(x * 23 + y * 41 + channel * 67);
}

// One PNG kind: how its rows are made and what each pixel must read as.
struct DepthCase {
  const char* name;
  int colorType;
  int depth;
  PixelFormat format;
};

// MakeRows fills either indices or colors, never both; the test uses the empty one to tell which
// kind of result it is looking at.
struct Made {
  std::vector<std::uint8_t> rows;
  std::vector<Rgb> palette;          // written to the file (indexed kinds)
  std::vector<Rgb> expectedPalette;  // what the bitmap must carry
  std::vector<int> indices;          // expected, indexed results
  std::vector<Rgba> colors;          // expected, truecolour results
};

// Builds file and expectation in the same pass. Sixteen-bit samples go in as two bytes, high then
// low, and only the high byte is expected back. Grey with alpha writes its alpha to the file but
// records no expectation for it, since the result is indexed.
Made MakeRows(const DepthCase& c) {
  Made m;
  const bool indexedFile = c.colorType == PNG_COLOR_TYPE_PALETTE;
  const bool grey = c.colorType == PNG_COLOR_TYPE_GRAY || c.colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
  if (indexedFile) {
    m.palette = test::MakePalette(1 << c.depth, 5);
    m.expectedPalette = m.palette;
  } else if (grey) {
    // Sixteen-bit grey is expected as 8-bit indices, so its ramp has 256 entries like that of
    // 8-bit grey.
    m.expectedPalette = Ramp(c.depth >= 8 ? 256 : 1 << c.depth);
  }
  for (int y = 0; y < kHeight; ++y) {
    std::vector<int> samples;
    for (int x = 0; x < kWidth; ++x) {
      if (indexedFile || grey) {
        const int v = IndexSample(x, y, std::min(c.depth, 8));
        m.indices.push_back(v);
        samples.push_back(v);
        if (c.depth == 16) samples.push_back(Sample(x, y, 9));  // low byte, dropped
        if (c.colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
          samples.push_back(Sample(x, y, 3));
          if (c.depth == 16) samples.push_back(Sample(x, y, 4));
        }
        continue;
      }
      const int channels = c.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
      Rgba expected;
      for (int ch = 0; ch < channels; ++ch) {
        const std::uint8_t high = Sample(x, y, ch);
        samples.push_back(high);
        if (c.depth == 16) samples.push_back(Sample(x, y, ch + 5));
        (&expected.r)[ch] = high;
      }
      m.colors.push_back(expected);
    }
    // Sixteen-bit samples are already split into bytes, hence the cap at 8. Packing once per row
    // gives the byte alignment that PNG rows require.
    PackRow(samples, std::min(c.depth, 8), m.rows);
  }
  return m;
}

TEST(PngDepthTable, EveryKindGivesItsFormatPaletteAndPixels) {
  // Two-bit samples are expected in a 4-bit bitmap, yet the palette keeps its four entries. Both
  // kinds of grey with alpha come out as plain 8-bit indexed.
  const DepthCase cases[] = {
      {"indexed 1", PNG_COLOR_TYPE_PALETTE, 1, PixelFormat::Bpp1},
      {"indexed 2", PNG_COLOR_TYPE_PALETTE, 2, PixelFormat::Bpp4},
      {"indexed 4", PNG_COLOR_TYPE_PALETTE, 4, PixelFormat::Bpp4},
      {"indexed 8", PNG_COLOR_TYPE_PALETTE, 8, PixelFormat::Bpp8},
      {"grey 1", PNG_COLOR_TYPE_GRAY, 1, PixelFormat::Bpp1},
      {"grey 2", PNG_COLOR_TYPE_GRAY, 2, PixelFormat::Bpp4},
      {"grey 4", PNG_COLOR_TYPE_GRAY, 4, PixelFormat::Bpp4},
      {"grey 8", PNG_COLOR_TYPE_GRAY, 8, PixelFormat::Bpp8},
      {"grey 16", PNG_COLOR_TYPE_GRAY, 16, PixelFormat::Bpp8},
      {"grey + alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, PixelFormat::Bpp8},
      {"grey + alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, PixelFormat::Bpp8},
      {"truecolour 8", PNG_COLOR_TYPE_RGB, 8, PixelFormat::Bpp24},
      {"truecolour 16", PNG_COLOR_TYPE_RGB, 16, PixelFormat::Bpp24},
      {"truecolour + alpha 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, PixelFormat::Bpp32},
      {"truecolour + alpha 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, PixelFormat::Bpp32},
  };
  for (const DepthCase& c : cases) {
    for (bool interlace : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (interlace ? ", interlaced" : ""));
      // The rows are always made top to bottom; interlacing is left to the encoder, so both
      // variants must read as the same picture.
      const Made m = MakeRows(c);
      const Bitmap b = ReadPng(
          test::EncodePngRaw(kWidth, kHeight, c.colorType, c.depth, m.rows, m.palette, interlace));
      // Format and size are asserted before any pixel is read, because the loops below index by
      // the expected width and height.
      ASSERT_EQ(b.Format(), c.format);
      ASSERT_EQ(b.Width(), kWidth);
      ASSERT_EQ(b.Height(), kHeight);
      EXPECT_EQ(b.Palette(), m.expectedPalette);
      std::vector<int> indices;
      std::vector<Rgba> colors;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          // Only the kind that MakeRows filled is collected. The other list stays empty on both
          // sides and compares equal.
          if (!m.indices.empty()) indices.push_back(b.IndexAt(x, y));
          if (!m.colors.empty()) colors.push_back(b.ColorAt(x, y));
        }
      }
      EXPECT_EQ(indices, m.indices);
      EXPECT_EQ(colors, m.colors);
    }
  }
}

TEST(PngReader, GreyOneBitHasABlackAndWhitePalette) {
  // 0x0F is four zero bits and then four ones, so the change falls between x = 3 and x = 4 and
  // shows that the highest bit is the leftmost pixel.
  const Bitmap b = ReadPng(test::EncodePngRaw(8, 1, PNG_COLOR_TYPE_GRAY, 1, {0x0F}));
  EXPECT_EQ(b.Palette(), (std::vector<Rgb>{{0, 0, 0}, {255, 255, 255}}));
  EXPECT_EQ(b.IndexAt(3, 0), 0);
  EXPECT_EQ(b.IndexAt(4, 0), 1);
}

// Neither a gamma chunk nor a transparency chunk may alter what is stored.
TEST(PngReader, PaletteAndIndicesIgnoreGammaAndTransparency) {
  const Bitmap source = test::MakeIndexedBitmap(95, 95);
  test::PngExtras extras;
  extras.gamma = 0.2;
  extras.paletteAlpha = std::vector<std::uint8_t>(256, 7);
  const Bitmap b = ReadPng(test::EncodePngRaw(95, 95, PNG_COLOR_TYPE_PALETTE, 8, source.Pixels(),
                                              source.Palette(), false, extras));
  EXPECT_EQ(b.Format(), PixelFormat::Bpp8);
  EXPECT_EQ(b.Palette(), source.Palette());
  EXPECT_EQ(b.Pixels(), source.Pixels());

  test::PngExtras grey;
  // The transparent value equals the first sample in the row, so a reader that applied the chunk
  // would have something to change.
  grey.transparentGrey = 3;
  grey.gamma = 2.5;
  const std::vector<std::uint8_t> rows = {3, 200, 0, 255};
  const Bitmap g = ReadPng(test::EncodePngRaw(4, 1, PNG_COLOR_TYPE_GRAY, 8, rows, {}, false, grey));
  EXPECT_EQ(g.Format(), PixelFormat::Bpp8);
  EXPECT_EQ(g.Pixels(), rows);
  EXPECT_EQ(g.Palette(), Ramp(256));
}

TEST(PngReader, IndicesBeyondThePaletteAreKept) {
  // Two entries cover only indices 0 and 1; 200 and 255 must come back as stored, neither clamped
  // nor refused.
  const std::vector<std::uint8_t> rows = {0, 1, 200, 255};
  const Bitmap b =
      ReadPng(test::EncodePngRaw(4, 1, PNG_COLOR_TYPE_PALETTE, 8, rows, test::MakePalette(2)));
  EXPECT_EQ(b.Pixels(), rows);
  EXPECT_EQ(b.Palette().size(), 2u);
}

TEST(PngFixtures, EncodePngRoundTripsEveryFormat) {
  // Widths 7 and 13 leave unused bits at the end of each row (7 * 4 = 28 bits in 4 bytes), and the
  // fill below writes to those bits too. The comparison therefore goes pixel by pixel instead of
  // over the raw bytes.
  Bitmap fourBit(7, 3, PixelFormat::Bpp4);
  Bitmap oneBit(13, 2, PixelFormat::Bpp1);
  for (std::size_t i = 0; i < fourBit.Pixels().size(); ++i) fourBit.Pixels()[i] = 0x5A ^ i;
  for (std::size_t i = 0; i < oneBit.Pixels().size(); ++i) oneBit.Pixels()[i] = 0xC3 ^ i;
  fourBit.Palette() = test::MakePalette(16);
  oneBit.Palette() = test::MakePalette(2);
  const Bitmap bitmaps[] = {test::MakeIndexedBitmap(95, 95), fourBit, oneBit,
                            test::MakeTrueColorBitmap(9, 5, false),
                            test::MakeTrueColorBitmap(9, 5, true)};
  for (const Bitmap& source : bitmaps) {
    for (bool interlace : {false, true}) {
      SCOPED_TRACE(source.BitsPerPixel());
      const Bitmap b = ReadPng(test::EncodePng(source, interlace));
      EXPECT_EQ(b.Format(), source.Format());
      EXPECT_EQ(b.Palette(), source.Palette());
      for (int y = 0; y < source.Height(); ++y) {
        for (int x = 0; x < source.Width(); ++x) {
          ASSERT_EQ(b.ColorAt(x, y), source.ColorAt(x, y)) << x << "," << y;
          ASSERT_EQ(b.IndexAt(x, y), source.IndexAt(x, y)) << x << "," << y;
        }
      }
    }
  }
}

// --- hostile files ----------------------------------------------------------

void PutBe32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// Rewrites the data of the first chunk of the given type and fixes its CRC,
// so that only the change itself is wrong with the file.
std::string EditChunk(std::string png, const std::string& type,
                      const std::function<void(std::string&)>& edit) {
  // Starts after the 8-byte signature. Each chunk takes 12 bytes besides its data: length, type
  // and CRC, four bytes each. IHDR has 13 data bytes, so the next chunk starts at 8 + 12 + 13 =
  // 33.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = test::GetBe32(png, at);
    if (png.compare(at + 4, 4, type) == 0) {
      // The edit works on a copy and may change its length, even to nothing; the length field is
      // written afresh from the result.
      std::string data = png.substr(at + 8, length);
      edit(data);
      // The CRC covers the type and the data but not the length, so those two are joined first.
      std::string chunk = type + data;
      std::string rebuilt(4, '\0');
      PutBe32(rebuilt, 0, static_cast<std::uint32_t>(data.size()));
      rebuilt += chunk;
      rebuilt.resize(rebuilt.size() + 4);
      PutBe32(rebuilt, rebuilt.size() - 4,
              static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()),
                                               static_cast<uInt>(chunk.size()))));
      return png.substr(0, at) + rebuilt + png.substr(at + 12 + length);
    }
    at += 12 + length;
  }
  // Records a failure without stopping, and the caller gets the file back unedited.
  ADD_FAILURE() << "no " << type << " chunk";
  return png;
}

// IHDR data begins with the width and then the height. The pixel data stays as it was, so the
// header claims a size that the data was not made for.
std::string WithSize(const std::string& png, std::uint32_t width, std::uint32_t height) {
  return EditChunk(png, "IHDR", [&](std::string& d) {
    PutBe32(d, 0, width);
    PutBe32(d, 4, height);
  });
}

TEST(PngHostile, RefusedFiles) {
  const std::string good = test::EncodePng(test::MakeIndexedBitmap(16, 16));
  const std::string rgba = test::EncodePng(test::MakeTrueColorBitmap(16, 16, true));
  struct Case {
    const char* name;
    std::string file;
  };
  std::string badCrc = good;
  // Changes the third byte of the data directly, not through EditChunk, so that the stored CRC no
  // longer matches.
  badCrc[good.find("IDAT") + 6] ^= 0x55;
  const Case cases[] = {
      {"empty", ""},
      {"not a PNG", "GIF89a and then some more bytes"},
      {"signature only", good.substr(0, 8)},
      {"30000 x 30000", WithSize(good, 30000, 30000)},
      {"beyond the dimension limit", WithSize(good, 70000, 1)},
      {"2^31 wide", WithSize(good, 0x80000000u, 1)},
      {"zero width", WithSize(good, 0, 16)},
      {"RGBA too many bytes for the limits", WithSize(rgba, 4000, 4000)},
      {"large header, tiny data", WithSize(good, 4000, 4000)},
      {"bad colour type and depth", EditChunk(good, "IHDR",
                                              [](std::string& d) {
                                                // Byte 8 is the bit depth and byte 9 the colour
                                                // type. Depth 3 does not exist in PNG, and type 2 is
                                                // truecolour, which takes only 8 or 16.
                                                d[8] = 3;
                                                d[9] = 2;
                                              })},
      {"bad CRC in the pixel data", badCrc},
      {"compressed data garbled", EditChunk(good, "IDAT",
                                            [](std::string& d) {
                                              // Skips the two-byte zlib header, so the stream
                                              // still opens normally and the error arises while
                                              // decompressing. The CRC is renewed and does not
                                              // give the damage away earlier.
                                              for (std::size_t i = 2; i < d.size(); i += 3) {
                                                d[i] ^= 0x5A;
                                              }
                                            })},
      {"palette missing", EditChunk(good, "PLTE", [](std::string& d) { d.clear(); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(ReadPng(c.file), GraphicsError);
  }
}

// A picture is allocated only when the compressed data could fill it; the
// best-compressing legitimate file (all one value) still loads.
TEST(PngHostile, PixelDataMustBeAbleToFillThePicture) {
  // Nine million equal bytes come close to deflate's limit of roughly 1000 to 1, so a stricter
  // size test in the reader would wrongly refuse this file.
  const std::string blank = test::EncodePngRaw(3000, 3000, PNG_COLOR_TYPE_GRAY, 8,
                                               std::vector<std::uint8_t>(3000 * 3000, 0));
  const Bitmap b = ReadPng(blank);
  EXPECT_EQ(b.Width(), 3000);
  EXPECT_EQ(b.Height(), 3000);

  const std::string claimed =
      WithSize(test::EncodePng(test::MakeIndexedBitmap(16, 16)), 4000, 4000);
  // The message is checked as well as the type: a decoder that allocated the picture first and
  // then ran out of data could also throw GraphicsError, and EXPECT_THROW would not tell the two
  // apart.
  try {
    ReadPng(claimed);
    ADD_FAILURE() << "no error";
  } catch (const GraphicsError& e) {
    EXPECT_NE(std::string(e.what()).find("too short"), std::string::npos) << e.what();
  }
}

TEST(PngHostile, TruncatedAnywhereBeforeTheEnd) {
  const std::string files[] = {test::EncodePng(test::MakeIndexedBitmap(20, 20)),
                               test::EncodePng(test::MakeTrueColorBitmap(20, 20, true), true)};
  for (const std::string& file : files) {
    // What follows the image data (the end chunk) is not needed.
    const std::size_t end = file.size() - 12;
    // The end chunk has no data and takes 12 bytes. The longest prefix tried is one byte shorter
    // than the file without it, so it breaks off inside the CRC of the last image data chunk.
    for (std::size_t cut = 0; cut < end; ++cut) {
      SCOPED_TRACE(cut);
      EXPECT_THROW(ReadPng(file.substr(0, cut)), GraphicsError);
    }
  }
}

}  // namespace
}  // namespace dyeloom
