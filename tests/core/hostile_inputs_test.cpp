// Hostile input for every reader of outside data: absurd sizes, runs that
// leave the picture, wrong magic, files cut short. Each must end in one of
// our errors or in a picture within the bitmap limits: never a crash, a hang,
// a foreign exception (bad_alloc, length_error) or a huge allocation.
//
// The picture cases are written to files and loaded through the picture
// registry, as Load Port does. scripts/memcheck.sh measures the peak memory
// of loading each of them: with DYELOOM_HOSTILE_DIR set, the files are
// written there and kept.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/Trace.h"
#include "formats/Fox5Graphic.h"
#include "formats/FoxGraphic.h"
#include "graphics/ImageReaders.h"
#include "graphics/ImageWriters.h"
#include "graphics/Limits.h"
#include "graphics/PictureRegistry.h"
#include "graphics/Surface32.h"
#include "preview/Sheet.h"
#include "recolor/CodeSources.h"
#include "tables/TQuarnINIv2.h"
#include "tests/core/bmp_fixtures.h"
#include "tests/core/formats_fixtures.h"
#include "tests/support/Fox5Writer.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/LargePictures.h"
#include "tests/support/TempDir.h"

namespace dyeloom {
namespace {

using test::Bytes;
using test::FoxFile;
using test::FshFile;
using test::PutLe;

// --- file builders ----------------------------------------------------------

struct BmpHeader {
  std::int32_t width = 4;
  std::int32_t height = 2;
  std::uint16_t bits = 8;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 2;
  std::int64_t pixelOffset = -1;  // -1: right after the palette
};

// A 40-byte-header BMP with colorsUsed grey entries (two when the count is
// beyond any palette), the pixels right behind them unless pixelOffset says
// otherwise.
std::string Bmp(const BmpHeader& h, const std::string& pixels) {
  std::vector<Rgb> greys(h.colorsUsed > 256 ? 2 : h.colorsUsed);
  for (std::size_t i = 0; i < greys.size(); ++i) {
    const auto grey = static_cast<std::uint8_t>(i);
    greys[i] = {grey, grey, grey};
  }
  const test::BmpFile file{.width = h.width,
                           .height = h.height,
                           .bits = h.bits,
                           .compression = h.compression,
                           .colorsUsed = h.colorsUsed,
                           .palette = std::move(greys),
                           .pixels = pixels,
                           .pixelOffset = h.pixelOffset,
                           .padToOffset = false};
  return file.Bytes();
}

void PutBe32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

std::string PngChunk(const std::string& type, const std::string& data) {
  std::string out;
  PutBe32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = type + data;
  out += body;
  PutBe32(out, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  return out;
}

std::string Deflate(const std::string& raw) {
  uLongf size = compressBound(raw.size());
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9) != Z_OK) {
    throw std::runtime_error("compress2 failed");
  }
  out.resize(size);
  return out;
}

// colorType 3 gets a two-entry palette.
std::string Png(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType,
                const std::string& idat) {
  std::string ihdr;
  PutBe32(ihdr, width);
  PutBe32(ihdr, height);
  ihdr += Bytes({bitDepth, colorType, 0, 0, 0});
  std::string out = "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", ihdr);
  if (colorType == 3) out += PngChunk("PLTE", Bytes({0, 0, 0, 255, 255, 255}));
  return out + PngChunk("IDAT", idat) + PngChunk("IEND", "");
}

// A GIF whose logical screen and first image have the given sizes, over
// the given LZW data (minimum code size 2, two-colour global table).
std::string Gif(std::uint16_t screenW, std::uint16_t screenH, std::uint16_t imageW,
                std::uint16_t imageH, const std::string& lzw) {
  std::string out = "GIF89a";
  PutLe(out, screenW, 2);
  PutLe(out, screenH, 2);
  out += Bytes({0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x2C});
  PutLe(out, 0, 2);
  PutLe(out, 0, 2);
  PutLe(out, imageW, 2);
  PutLe(out, imageH, 2);
  out += Bytes({0, 2});
  for (std::size_t at = 0; at < lzw.size(); at += 255) {
    const std::string block = lzw.substr(at, 255);
    out.push_back(static_cast<char>(block.size()));
    out += block;
  }
  return out + Bytes({0, 0x3B});
}

// A zero-filled indexed picture: the most compressible content there is.
Bitmap ZeroBitmap(int width, int height, PixelFormat format) {
  Bitmap bitmap(width, height, format);
  bitmap.Palette() = {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
  return bitmap;
}

// --- what a case must give --------------------------------------------------

enum class Outcome {
  kError,    // one of our errors
  kEmpty,    // a picture without pixels
  kPicture,  // a picture within the limits
  kAny,      // an error or a picture within the limits
};

struct PictureCase {
  std::string name;       // also the file name, with the extension
  std::string extension;  // chooses the reader
  std::string bytes;
  Outcome outcome;
};

std::vector<PictureCase> PictureCases() {
  const std::string rgbaBombRows(std::size_t{2500} * (1 + 2500 * 4), '\0');
  const std::string indexedRow2x2 = Deflate(std::string(6, '\0'));
  return {
      // BMP
      {"bmp_wrong_magic", "bmp", "BA" + Bmp({}, std::string(8, '\1')).substr(2), Outcome::kError},
      {"bmp_2g_pixels", "bmp", Bmp({.width = 65536, .height = 32768}, std::string(64, '\1')),
       Outcome::kError},
      {"bmp_width_int_max", "bmp", Bmp({.width = INT_MAX}, std::string(64, '\1')), Outcome::kError},
      {"bmp_height_int_min", "bmp", Bmp({.height = INT_MIN}, std::string(64, '\1')),
       Outcome::kError},
      // The palette is what the file holds, whatever the header counts.
      {"bmp_2g_colours_used", "bmp", Bmp({.colorsUsed = 0x80000000u}, std::string(8, '\1')),
       Outcome::kPicture},
      {"bmp_pixels_past_the_end", "bmp", Bmp({.pixelOffset = 0x7FFFFFF0}, std::string(8, '\1')),
       Outcome::kError},
      {"bmp_rle8_run_past_the_row", "bmp", Bmp({.compression = 1}, Bytes({9, 1, 0, 0, 4, 1, 0, 1})),
       Outcome::kError},
      {"bmp_rle8_literal_past_the_row", "bmp",
       Bmp({.compression = 1}, Bytes({0, 6, 1, 1, 1, 1, 1, 1, 0, 1})), Outcome::kError},
      {"bmp_rle8_delta_past_the_picture", "bmp",
       Bmp({.compression = 1}, Bytes({0, 2, 1, 5, 1, 1, 0, 1})), Outcome::kError},
      {"bmp_rle8_rows_past_the_picture", "bmp",
       Bmp({.compression = 1}, Bytes({4, 1, 0, 0, 4, 1, 0, 0, 4, 1, 0, 1})), Outcome::kError},
      {"bmp_rle4_run_past_the_row", "bmp",
       Bmp({.bits = 4, .compression = 2}, Bytes({9, 0x12, 0, 0, 4, 0x12, 0, 1})), Outcome::kError},
      // 16 million pixels from 2 bytes: allowed, and the largest an 8-bit BMP can be.
      {"bmp_rle8_4096x4096_from_an_end_marker", "bmp",
       Bmp({.width = 4096, .height = 4096, .compression = 1}, Bytes({0, 1})), Outcome::kPicture},

      // PNG
      {"png_wrong_magic", "png", "\x89PNX" + Png(2, 2, 8, 3, indexedRow2x2).substr(4),
       Outcome::kError},
      {"png_30000x30000_indexed", "png", Png(30000, 30000, 8, 3, indexedRow2x2), Outcome::kError},
      {"png_30000x30000_rgba", "png", Png(30000, 30000, 8, 6, indexedRow2x2), Outcome::kError},
      {"png_width_int_max", "png", Png(INT_MAX, 1, 8, 3, indexedRow2x2), Outcome::kError},
      {"png_chunk_of_2g_bytes", "png",
       Png(2, 2, 8, 3, indexedRow2x2).substr(0, 33) + "\x7f\xff\xff\xf0tEXtabc", Outcome::kError},
      {"png_bad_header_crc", "png",
       [&] {
         std::string png = Png(2, 2, 8, 3, indexedRow2x2);
         png[29] ^= 0x55;
         return png;
       }(),
       Outcome::kError},
      {"png_pixel_data_missing", "png",
       Png(2, 2, 8, 3, "").substr(0, 33 + 18) + PngChunk("IEND", ""), Outcome::kError},
      {"png_indexed_without_palette", "png",
       [&] {
         std::string ihdr;
         PutBe32(ihdr, 2);
         PutBe32(ihdr, 2);
         ihdr += Bytes({8, 3, 0, 0, 0});
         return "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", ihdr) + PngChunk("IDAT", indexedRow2x2) +
                PngChunk("IEND", "");
       }(),
       Outcome::kError},
      {"png_pixel_data_too_short", "png", Png(95, 95, 8, 3, indexedRow2x2), Outcome::kError},
      // 24 MB of pixels from a 25 kB file: allowed, just inside the limit.
      {"png_rgba_2500x2500_zeros", "png", Png(2500, 2500, 8, 6, Deflate(rgbaBombRows)),
       Outcome::kPicture},
      {"png_rgba_2600x2600_zeros", "png",
       Png(2600, 2600, 8, 6, Deflate(std::string(std::size_t{2600} * (1 + 2600 * 4), '\0'))),
       Outcome::kError},

      // GIF
      {"gif_wrong_magic", "gif", "GIF00a" + Gif(2, 2, 2, 2, Bytes({0x4C, 0x01})).substr(6),
       Outcome::kError},
      // Refused by its size, before any data is looked for.
      {"gif_65535x65535_image_without_data", "gif", Gif(65535, 65535, 65535, 65535, Bytes({0x04})),
       Outcome::kError},
      // Only the image's own size counts, not the screen's.
      {"gif_65535x65535_screen_2x2_image", "gif", Gif(65535, 65535, 2, 2, Bytes({0x8C, 0x2D})),
       Outcome::kPicture},
      // giflib refuses a code beyond its table as a defective image.
      {"gif_codes_out_of_the_table", "gif", Gif(8, 8, 8, 8, std::string(40, '\xff')),
       Outcome::kError},
      {"gif_without_image", "gif", Gif(2, 2, 2, 2, "").substr(0, 19) + ";", Outcome::kError},
      {"gif_4096x4096_zeros", "gif", test::EncodeGif(ZeroBitmap(4096, 4096, PixelFormat::Bpp8)),
       Outcome::kPicture},

      // FSH
      {"fsh_65535_shapes_without_table", "fsh", Bytes({0xFF, 0xFF, 1, 0}), Outcome::kError},
      {"fsh_255x255_cut_short", "fsh", FshFile{.width = 255, .height = 255, .pixels = "ab"}.Bytes(),
       Outcome::kError},
      {"fsh_no_shape", "fsh", Bytes({0, 0}), Outcome::kEmpty},

      // FOX
      {"fox_wrong_magic", "fox", FoxFile{.magic = "fshx"}.Bytes(), Outcome::kEmpty},
      {"fox_encrypted", "fox", FoxFile{.encryption = 1}.Bytes(), Outcome::kEmpty},
      {"fox_65535x65535_frame_with_3_bytes", "fox",
       FoxFile{.width = 65535, .height = 65535, .pixels = "abc"}.Bytes(), Outcome::kError},
      {"fox_data_length_2g_in_a_small_file", "fox",
       FoxFile{.length = INT_MAX, .pixels = "abc"}.Bytes(), Outcome::kError},
      {"fox_65535x65535_frame_data_length_2g", "fox",
       FoxFile{.width = 65535, .height = 65535, .length = INT_MAX, .pixels = "abc"}.Bytes(),
       Outcome::kError},
      {"fox_negative_data_length", "fox", FoxFile{.length = -1, .pixels = "abc"}.Bytes(),
       Outcome::kError},
      {"fox_header_without_shape", "fox", FoxFile{}.Bytes().substr(0, 28), Outcome::kError},
      // 16 million pixels from 3 bytes, the rest repeating the last one: allowed.
      {"fox_4096x4096_frame_with_3_bytes", "fox",
       FoxFile{.width = 4096, .height = 4096, .pixels = "abc"}.Bytes(), Outcome::kPicture},
  };
}

// FOX5 files bent by hand: blocks claiming sizes they cannot hold, lists of
// 2^32 - 1 items, nesting without end.
std::string Fox5With(const std::function<void(test::Fox5File&)>& bend) {
  test::Fox5File file = test::MakeFox5Portrait({test::MakeFox5Image32(95, 95, 1)});
  bend(file);
  return test::EncodeFox5(file);
}

std::string Fox5Tags(const std::string& tags) {
  return Fox5With([&](test::Fox5File& f) { f.commandBlock = std::string(4, '\0') + tags; });
}

std::string Fox5List(int level, std::uint32_t count) {
  std::string out = "L";
  out.push_back(static_cast<char>(level));
  test::PutBe32(out, count);
  return out;
}

std::vector<PictureCase> Fox5Cases() {
  const std::string tinyBlock = test::EncodeLzmaBlock(std::string(37, '\0'));
  const auto zeros = [](int width, int height) {
    test::Fox5Image image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height * 4, '\0');
    return image;
  };
  return {
      {"fox5_50_byte_command_block_claiming_4g", "fox", Fox5With([&](test::Fox5File& f) {
         f.commandBlock = std::string(37, '\0');
         f.commandDecodedSize = 0xFFFFFFF0;
       }),
       Outcome::kError},
      {"fox5_command_header_claiming_16e", "fox",
       Fox5With([](test::Fox5File& f) { f.commandLzma.headerSize = ~std::uint64_t{1}; }),
       Outcome::kError},
      {"fox5_image_block_claiming_65535x65535", "fox", Fox5With([&](test::Fox5File& f) {
         f.images[0].width = f.images[0].height = 65535;
         f.images[0].block = tinyBlock;
       }),
       Outcome::kError},
      {"fox5_image_header_claiming_4g", "fox",
       Fox5With([](test::Fox5File& f) { f.images[0].lzma.headerSize = 0xFFFFFFFFull; }),
       Outcome::kError},
      {"fox5_dictionary_of_4g", "fox",
       Fox5With([](test::Fox5File& f) { f.images[0].lzma.dictionarySize = 0xFFFFFFFF; }),
       Outcome::kPicture},
      {"fox5_image_list_of_2g_entries", "fox", Fox5Tags(Fox5List(0, 1) + "S\xff\xff\xff\xff" + "<"),
       Outcome::kError},
      {"fox5_list_of_4g_items", "fox", Fox5Tags(Fox5List(0, 0xFFFFFFFF) + "<"), Outcome::kError},
      {"fox5_sprite_list_of_4g_items", "fox",
       Fox5Tags(Fox5List(0, 1) + Fox5List(1, 1) + Fox5List(2, 1) + Fox5List(3, 1) +
                Fox5List(4, 0xFFFFFFFF) + "<<<<<"),
       Outcome::kError},
      {"fox5_nested_100000_deep", "fox", Fox5Tags([] {
         std::string tags;
         for (int i = 0; i < 100000; ++i) tags += Fox5List(i % 5, 1);
         return tags + std::string(100000, '<');
       }()),
       Outcome::kError},
      {"fox5_100000_empty_shapes", "fox",
       Fox5Tags(Fox5List(0, 1) + Fox5List(1, 1) + Fox5List(2, 100000) + std::string(100002, '<')),
       Outcome::kError},
      {"fox5_string_of_64k_in_a_small_block", "fox", Fox5Tags(Fox5List(0, 1) + "n\xff\xff<"),
       Outcome::kError},
      // 23 MB of pixels from a small file: allowed, just inside the limit.
      {"fox5_argb_2400x2400_zeros", "fox",
       Fox5With([&](test::Fox5File& f) { f.images[0] = zeros(2400, 2400); }), Outcome::kPicture},
      {"fox5_argb_2600x2600_zeros", "fox", Fox5With([&](test::Fox5File& f) {
         f.images[0].width = f.images[0].height = 2600;
         f.images[0].block = test::EncodeLzmaBlock(std::string(37, '\0'));
       }),
       Outcome::kError},
  };
}

// The program's registry: the standard formats and the game's.
const PictureRegistry& Registry() {
  static const PictureRegistry* registry = [] {
    auto* r = new PictureRegistry;
    RegisterStandardFormats(*r);
    RegisterFoxGraphic(*r);
    return r;
  }();
  return *registry;
}

// Runs load and checks that it ends as outcome says; a foreign exception or
// a picture beyond the limits is a failure whatever the outcome.
void ExpectOutcome(const std::function<std::unique_ptr<Bitmap>()>& load, Outcome outcome) {
  std::unique_ptr<Bitmap> picture;
  try {
    picture = load();
  } catch (const Error& e) {
    EXPECT_TRUE(outcome == Outcome::kError || outcome == Outcome::kAny)
        << "unexpected error: " << e.what();
    return;
  } catch (const std::exception& e) {
    ADD_FAILURE() << "foreign exception: " << e.what();
    return;
  }
  ASSERT_NE(picture, nullptr);
  const std::int64_t pixels = std::int64_t{picture->Width()} * picture->Height();
  EXPECT_LE(pixels, kMaxBitmapPixels);
  EXPECT_LE(picture->Pixels().size(), static_cast<std::size_t>(kMaxBitmapBytes));
  switch (outcome) {
    case Outcome::kError:
      ADD_FAILURE() << "no error; a " << picture->Width() << " x " << picture->Height()
                    << " picture";
      break;
    case Outcome::kEmpty: EXPECT_TRUE(picture->Empty()); break;
    case Outcome::kPicture: EXPECT_FALSE(picture->Empty()); break;
    case Outcome::kAny: break;
  }
}

class HostileInputs : public testing::Test {
 protected:
  // Refused game files write trace lines; they are expected here.
  TraceCapture trace_;
};

TEST_F(HostileInputs, PictureFilesLoadedThroughTheRegistry) {
  const test::TempDir temp;
  const char* keep = std::getenv("DYELOOM_HOSTILE_DIR");
  const std::filesystem::path dir = keep != nullptr && *keep != '\0' ? keep : temp.Path();
  std::filesystem::create_directories(dir);
  std::vector<PictureCase> cases = PictureCases();
  for (PictureCase& c : Fox5Cases()) cases.push_back(std::move(c));
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = (dir / (c.name + "." + c.extension)).string();
    std::ofstream(file, std::ios::binary) << c.bytes;
    ExpectOutcome([&] { return Registry().LoadFromFile(file); }, c.outcome);
  }
  if (keep != nullptr && *keep != '\0') {
    // For the memory check: a watermark far larger than any picture held
    // whole, and how many files it must find here.
    test::WriteLargePng((dir / "watermark_rgba_6000x6000.png").string(), 6000, 6000,
                        PNG_COLOR_TYPE_RGB_ALPHA, false, [](int x, int y, int channel) {
                          const int values[] = {x / 24, y / 24, (x + y) / 48, 96};
                          return static_cast<std::uint8_t>(values[channel]);
                        });
    std::ofstream(dir / "written.count") << cases.size() + 1 << "\n";
  }
}

// The custom watermark path: decode, then convert to a surface.
TEST_F(HostileInputs, CustomWatermarkFiles) {
  const test::TempDir dir;
  for (const PictureCase& c : PictureCases()) {
    if (c.extension != "png") continue;
    SCOPED_TRACE(c.name);
    const std::string file = dir.Write("mark.png", c.bytes);
    // Too large to hold whole as a portrait, but a watermark of that size is
    // read row by row and reduced.
    const bool readRowByRow = c.name == "png_rgba_2600x2600_zeros";
    try {
      const Surface32 mark = LoadWatermark(file);
      EXPECT_TRUE(c.outcome != Outcome::kError || readRowByRow) << "no error";
      if (readRowByRow) {
        EXPECT_EQ(mark.Width(), 190);
      }
      EXPECT_LE(std::int64_t{mark.Width()} * mark.Height() * 4, kMaxBitmapBytes);
    } catch (const Error& e) {
      EXPECT_TRUE(c.outcome == Outcome::kError && !readRowByRow) << e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << "foreign exception: " << e.what();
    }
  }
}

// A chunk before the pixel data is refused when the file cannot hold it,
// before libpng sets aside the memory its header asks for. Files whose
// chunks fit, and files cut after their pixel data, still load.
TEST_F(HostileInputs, PngChunkLongerThanTheFileIsRefusedUnread) {
  const std::string idat = Deflate(std::string(6, '\0'));
  const std::string head = Png(2, 2, 8, 3, idat).substr(0, 33);  // signature and IHDR
  for (const char* type : {"tEXt", "zTXt", "iCCP", "sPLT", "prVt"}) {
    SCOPED_TRACE(type);
    try {
      ReadPng(head + "\x7f\xff\xff\xf0" + type + "abc");
      ADD_FAILURE() << "no error";
    } catch (const GraphicsError& e) {
      EXPECT_STREQ(e.what(), "Invalid PNG file: a chunk is longer than the file");
    }
  }
  const std::string withText = head + PngChunk("tEXt", std::string("Title\0x", 7)) +
                               PngChunk("PLTE", Bytes({0, 0, 0, 255, 255, 255})) +
                               PngChunk("IDAT", idat);
  EXPECT_EQ(ReadPng(withText + PngChunk("IEND", "")).Width(), 2);
  EXPECT_EQ(ReadPng(withText + PngChunk("tEXt", "Comment").substr(0, 9)).Width(), 2);
}

// --- files cut short --------------------------------------------------------

// Decodes bytes with the reader of an extension, without a file.
std::unique_ptr<Bitmap> DecodeAs(const std::string& extension, std::string_view bytes) {
  if (extension == "bmp") return std::make_unique<Bitmap>(ReadBmp(bytes));
  if (extension == "png") return std::make_unique<Bitmap>(ReadPng(bytes));
  if (extension == "gif") return std::make_unique<Bitmap>(ReadGif(bytes));
  if (extension == "fsh") {
    auto picture = std::make_unique<TFSHGraphic>();
    picture->LoadFromBytes(bytes);
    return picture;
  }
  if (extension == "fox5") {
    auto picture = std::make_unique<TFox5Graphic>();
    picture->LoadFromBytes(bytes);
    return picture;
  }
  auto picture = std::make_unique<TFoxGraphic>();
  picture->LoadFromBytes(bytes);
  return picture;
}

TEST_F(HostileInputs, EveryFormatCutShortAnywhere) {
  const Bitmap portrait = test::MakeIndexedBitmap(95, 95);
  const BmpHeader rle{.width = 5, .height = 3, .compression = 1, .colorsUsed = 8};
  test::GifOptions interlaced;
  interlaced.interlace = true;
  const struct {
    std::string extension;
    std::string bytes;
  } files[] = {
      {"bmp", WriteBmp(portrait)},
      {"bmp", WriteBmp(test::MakeTrueColorBitmap(9, 7, true))},
      {"bmp", Bmp(rle, Bytes({3, 7, 0, 0, 0, 3, 1, 2, 3, 0, 0, 0, 5, 1, 0, 1}))},
      {"png", test::EncodePng(portrait)},
      {"png", test::EncodePng(test::MakeTrueColorBitmap(9, 7, true), true)},
      {"gif", test::EncodeGif(portrait)},
      {"gif", test::EncodeGif(test::MakeIndexedBitmap(9, 7), interlaced)},
      {"fsh", FshFile{}.Bytes()},
      {"fox", FoxFile{}.Bytes()},
      {"fox5", test::EncodeFox5(test::MakeFox5Portrait(
                   {test::MakeFox5Image32(95, 95, 1), test::MakeFox5Image8(95, 95, 2)}))},
  };
  for (const auto& f : files) {
    // Every byte of the headers, then every few bytes of the pixels.
    for (std::size_t cut = 0; cut < f.bytes.size(); cut += cut < 128 ? 1 : 7) {
      SCOPED_TRACE(f.extension + " cut at " + std::to_string(cut) + " of " +
                   std::to_string(f.bytes.size()));
      ExpectOutcome([&] { return DecodeAs(f.extension, f.bytes.substr(0, cut)); }, Outcome::kAny);
    }
  }
}

// --- the table reader and character files -----------------------------------

std::string Repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST_F(HostileInputs, TablesOfAbsurdShape) {
  const struct {
    const char* name;
    std::string text;
    std::size_t keys;      // in section S
    std::size_t valueOfK;  // the length of S's value k
  } cases[] = {
      {"a quarter of a million headers", Repeat("[S]\n", 1 << 18), 0, 0},
      {"one megabyte line", "[S]\nk=" + std::string(1 << 20, 'v'), 1, 1 << 20},
      {"a hundred thousand keys", "[S]\n" + Repeat("key=value\r\n", 100000) + "k=1", 100001, 1},
      {"only line ends", Repeat("\n\r", 1 << 19), 0, 0},
      {"NUL first", std::string("\0[S]\nk=1\n", 9), 0, 0},
      {"bytes of every value",
       [] {
         std::string all;
         for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
         return Repeat(all, 64);
       }(),
       0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TQuarnINIv2 table;
    ASSERT_NO_THROW(table.LoadFromBytes(c.text));
    std::vector<std::string> keys;
    table.ReadSection("S", keys);
    EXPECT_EQ(keys.size(), c.keys);
    EXPECT_EQ(table.ReadString("S", "k", "").size(), c.valueOfK);
    EXPECT_EQ(table.ReadInteger("S", "missing", -7), -7);
  }
}

TEST_F(HostileInputs, CharacterFilesOfAbsurdShape) {
  const test::TempDir dir;
  const struct {
    const char* name;
    std::string text;
    std::optional<std::string> colors;  // nullopt: refused with an error
  } cases[] = {
      {"a megabyte without a line end", "Colors=t" + std::string((1 << 20) - 16, '#'),
       "t" + std::string((1 << 20) - 16, '#')},
      {"only line ends", Repeat("\r\n\n\r", 1 << 18), ""},
      {"a hundred thousand equals signs", Repeat("=", 100000) + "\nColors=t#", "t#"},
      {"larger than any character file", std::string(kMaxCharacterFileBytes + 1, '\n'),
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir.Write("character.ini", c.text);
    if (c.colors) {
      EXPECT_EQ(ReadCharacterColors(file), *c.colors);
    } else {
      EXPECT_THROW(ReadCharacterColors(file), Error);
    }
  }
}

}  // namespace
}  // namespace dyeloom
